/*
 * Turns session records into what is shown and exported: totals per provider, amounts per day,
 * short texts and CSV rows. Both summaries group through a map keyed by provider name, which also
 * gives their order, and add amounts already rounded as shown. The CSV functions append to a
 * buffer the caller owns, so an export can go row by row, while sessionsCsv() builds the whole
 * text from the same pieces. Nothing is kept between calls.
 */
#include "meter/log/sessionstats.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace taksivo {

namespace {
// An amount as its row shows it, to the cent: sums of rows then agree with the rows.
double shownAmount(float amount) {
    // Three amounts of 0.334 show as 0.33 each and add up to 0.99, not 1.00.
    return decimalNumber(moneyText(amount));
}
} // namespace

std::vector<ProviderTotal> providerTotals(const std::vector<SessionRecord>& records) {
    std::map<QString, ProviderTotal> byName;
    for (const SessionRecord& r : records) {
        ProviderTotal& total = byName[r.provider];
        total.provider = r.provider;
        // Each record overwrites this, so the last one given decides: the records must come oldest
        // first for it to be the latest session's currency.
        total.currency = r.currency;
        ++total.sessions;
        total.seconds += r.seconds;
        total.amount += shownAmount(r.amount);
        total.bytes += r.receivedBytes + r.sentBytes;
    }
    std::vector<ProviderTotal> list;
    list.reserve(byName.size());
    for (auto& entry : byName)
        list.push_back(std::move(entry.second));
    return list;
}

DayAmounts dayAmounts(const std::vector<SessionRecord>& records, Month month) {
    DayAmounts chart = dayAmounts(records, month.days());
    // Empty labels tell the chart to number the days from 1, which fits a whole month.
    chart.labels.clear();
    return chart;
}

DayAmounts dayAmounts(const std::vector<SessionRecord>& records, const DateRange& days) {
    DayAmounts chart;
    // A range that ends before it starts counts as 0 days, so the size used below is never
    // negative.
    chart.days = int(std::max<qint64>(0, days.first.daysTo(days.next)));
    for (QDate d = days.first; d < days.next; d = d.addDays(1)) {
        QString label = QString::number(d.day());
        // A period of 31 days may hold the same day of two months: the chart's categories
        // must differ, and an invisible mark tells them apart.
        while (chart.labels.contains(label))
            label += QChar(0x200B);
        chart.labels.append(label);
    }
    std::map<QString, std::vector<double>> byName;
    for (const SessionRecord& r : records) {
        const QDate day = r.start.date();
        // This check also guards the index below: a day outside the range would fall outside
        // `values`. A provider with sessions only outside it gets no row.
        if (day < days.first || day >= days.next)
            continue;
        std::vector<double>& values = byName[r.provider];
        // Only a provider's first record changes the size; days without sessions stay at 0.
        values.resize(std::size_t(chart.days), 0.0);
        // With a period from 15 January, a session on 1 February goes to index 17.
        values[std::size_t(days.first.daysTo(day))] += shownAmount(r.amount);
    }
    for (auto& entry : byName) {
        // Both lists grow together, so a provider's name and its amounts share one index.
        chart.providers.append(entry.first);
        chart.amounts.push_back(std::move(entry.second));
    }
    return chart;
}

QString durationText(std::int64_t seconds) {
    // 3725 seconds give 1 hour, 2 minutes and 5 seconds.
    return elapsedText(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

QString volumeText(std::uint64_t bytes) {
    const double megabytes = double(bytes) / 1e6;
    // From 999.995 on, two decimals would round up to "1000.00 MB"; 999,995,000 bytes therefore
    // show as "1.00 GB".
    return megabytes < 999.995
               ? QString::number(megabytes, 'f', 2) + QStringLiteral(" MB")
               : QString::number(megabytes / 1000.0, 'f', 2) + QStringLiteral(" GB");
}

QString priceText(float price) {
    char buffer[32];
    // Without a format or precision, to_chars gives the shortest text that reads back the same,
    // whatever the locale. It may pick an exponent: 100000 becomes "1e+05". It writes no ending
    // zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, price);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

namespace {
void appendField(QByteArray& csv, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Searching the UTF-8 bytes is enough, since these ASCII characters never occur inside a
    // longer sequence. A "B", C becomes "A ""B"", C".
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') ||
        bytes.contains('\r')) {
        csv += '"';
        csv += QByteArray(bytes).replace('"', "\"\"");
        csv += '"';
    } else {
        csv += bytes;
    }
}

const QString IsoTime = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

void appendDigits(QByteArray& csv, int value, int digits) {
    char text[4];
    // Fills from the right with leading zeros: 7 in two digits gives "07". `digits` must not
    // exceed the 4 bytes of `text`, and higher digits that do not fit are dropped.
    for (int i = digits - 1; i >= 0; --i, value /= 10)
        text[i] = char('0' + value % 10);
    csv.append(text, digits);
}

// As QDateTime::toString(IsoTime) writes it, by position where that is plain: the export
// writes two times in each of a million rows.
void appendTime(QByteArray& csv, const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    // An invalid time has no digits to write and gives an empty field; other years would not fill
    // exactly four digits.
    if (!time.isValid() || d.year() < 1000 || d.year() > 9999) {
        csv += time.toString(IsoTime).toUtf8();
        return;
    }
    appendDigits(csv, d.year(), 4);
    csv += '-';
    appendDigits(csv, d.month(), 2);
    csv += '-';
    appendDigits(csv, d.day(), 2);
    csv += 'T';
    appendDigits(csv, t.hour(), 2);
    csv += ':';
    appendDigits(csv, t.minute(), 2);
    csv += ':';
    appendDigits(csv, t.second(), 2);
}
} // namespace

QByteArray sessionsCsvHeader() {
    // The names must stay in the order in which appendCsvRow() writes its fields.
    return "provider,start,end,seconds,start_price,minute_price,amount,currency,"
           "started_by,ended_by,paused_seconds,rx_bytes,tx_bytes\r\n";
}

void appendCsvRow(QByteArray& csv, const SessionRecord& record) {
    // Default StoredTimes are not plain, so the times are formatted from the record.
    appendCsvRow(csv, record, StoredTimes());
}

void appendCsvRow(QByteArray& csv, const SessionRecord& r, const StoredTimes& times) {
    appendField(csv, r.provider);
    csv += ',';
    // Plain times hold no comma or quote, so they are copied without going through appendField().
    if (times.plain) {
        csv += times.start;
        csv += ',';
        csv += times.end;
    } else {
        appendTime(csv, r.start);
        csv += ',';
        appendTime(csv, r.end);
    }
    csv += ',';
    csv += QByteArray::number(qlonglong(r.seconds));
    csv += ',';
    csv += priceText(r.startPrice).toLatin1();
    csv += ',';
    csv += priceText(r.minutePrice).toLatin1();
    csv += ',';
    appendField(csv, moneyText(r.amount));
    csv += ',';
    appendField(csv, r.currency);
    csv += ',';
    appendField(csv, r.startedBy);
    csv += ',';
    appendField(csv, r.endedBy);
    csv += ',';
    csv += QByteArray::number(qlonglong(r.pausedSeconds));
    csv += ',';
    csv += QByteArray::number(qlonglong(r.receivedBytes));
    csv += ',';
    csv += QByteArray::number(qlonglong(r.sentBytes));
    csv += "\r\n";
}

QByteArray sessionsCsv(const std::vector<SessionRecord>& records) {
    // Without records the result is the header row alone.
    QByteArray csv = sessionsCsvHeader();
    for (const SessionRecord& r : records)
        appendCsvRow(csv, r);
    return csv;
}

} // namespace taksivo
