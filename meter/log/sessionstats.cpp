#include "meter/log/sessionstats.h"

#include "platform/text.h"

#include <charconv>
#include <map>

namespace taksivo {

namespace {
// An amount as its row shows it, to the cent: sums of rows then agree with the rows.
double shownAmount(float amount) {
    return decimalNumber(moneyText(amount));
}
} // namespace

std::vector<ProviderTotal> providerTotals(const std::vector<SessionRecord>& records) {
    std::map<QString, ProviderTotal> byName;
    for (const SessionRecord& r : records) {
        ProviderTotal& total = byName[r.provider];
        total.provider = r.provider;
        total.currency = r.currency;
        ++total.sessions;
        total.seconds += r.seconds;
        total.amount += shownAmount(r.amount);
    }
    std::vector<ProviderTotal> list;
    list.reserve(byName.size());
    for (auto& entry : byName)
        list.push_back(std::move(entry.second));
    return list;
}

DayAmounts dayAmounts(const std::vector<SessionRecord>& records, Month month) {
    DayAmounts chart;
    chart.days = month.first().daysInMonth();
    std::map<QString, std::vector<double>> byName;
    for (const SessionRecord& r : records) {
        const QDate day = r.start.date();
        if (Month::of(day) != month)
            continue;
        std::vector<double>& values = byName[r.provider];
        values.resize(std::size_t(chart.days), 0.0);
        values[std::size_t(day.day() - 1)] += shownAmount(r.amount);
    }
    for (auto& entry : byName) {
        chart.providers.append(entry.first);
        chart.amounts.push_back(std::move(entry.second));
    }
    return chart;
}

QString durationText(std::int64_t seconds) {
    return elapsedText(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
}

QString priceText(float price) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, price);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

namespace {
QByteArray csvField(const QString& text) {
    QByteArray bytes = text.toUtf8();
    if (bytes.contains(',') || bytes.contains('"') || bytes.contains('\n') || bytes.contains('\r'))
        bytes = '"' + bytes.replace('"', "\"\"") + '"';
    return bytes;
}

const QString IsoTime = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
} // namespace

QByteArray sessionsCsv(const std::vector<SessionRecord>& records) {
    QByteArray csv = "provider,start,end,seconds,start_price,minute_price,amount,currency,"
                     "started_by,ended_by,paused_seconds\r\n";
    for (const SessionRecord& r : records) {
        const QStringList fields = {r.provider,
                                    r.start.toString(IsoTime),
                                    r.end.toString(IsoTime),
                                    QString::number(r.seconds),
                                    priceText(r.startPrice),
                                    priceText(r.minutePrice),
                                    moneyText(r.amount),
                                    r.currency,
                                    r.startedBy,
                                    r.endedBy,
                                    QString::number(r.pausedSeconds)};
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                csv += ',';
            csv += csvField(fields[i]);
        }
        csv += "\r\n";
    }
    return csv;
}

} // namespace taksivo
