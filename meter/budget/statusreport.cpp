/*
 * Builds one report from the settings file and the session log, then prints it as a line of text
 * or as JSON. runStatus() drives this: it gathers the data, picks the format and turns the outcome
 * into an exit code. The order of the gathering matters: the provider's name selects its profile
 * and budget, the budget's start day fixes the period, and the period selects the log records from
 * which the usage and the running session are taken.
 */
#include "meter/budget/statusreport.h"

#include "meter/budget/budgetsettings.h"
#include "meter/budget/periodusage.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"
#include "meter/settings/providerprofile.h"
#include "platform/inifile.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace taksivo {

namespace {
// A money figure as the meter shows it, as a number.
double money(float amount) {
    return moneyText(amount).toDouble();
}

QString dateText(const QDate& date) {
    return date.toString(Qt::ISODate);
}
} // namespace

std::optional<StatusReport> readStatusReport(const QString& settingsPath, const QDateTime& now,
                                             QString& error) {
    if (!QFileInfo(settingsPath).isFile()) {
        error = QStringLiteral("there is no settings file at %1").arg(settingsPath);
        return std::nullopt;
    }
    // Read only: nothing of the file is written back.
    IniFile settings(settingsPath);
    StatusReport report;
    report.provider = storedProviderName(settings);
    report.currency = readProviderProfile(settings, report.provider).valuta;
    const BudgetSettings budget = readBudgetSettings(settings, report.provider);
    report.budget = budget.budget;
    report.period = billingPeriodOf(now, budget.periodday);

    const QString logPath = SessionLog::pathBeside(settingsPath);
    std::vector<SessionRecord> records;
    // Tested first so that a missing log leaves the records empty, while a log that exists but
    // does not open is an error.
    if (QFileInfo::exists(logPath)) {
        SessionLog log;
        if (!log.openReadOnly(logPath)) {
            error = QStringLiteral("cannot open the session log: %1").arg(log.error());
            return std::nullopt;
        }
        auto read = periodRecords(log, report.period);
        if (!read) {
            error = QStringLiteral("cannot read the session log: %1").arg(log.error());
            return std::nullopt;
        }
        records = std::move(*read);
    }
    // The records hold the sessions of every provider, so both the sum here and the search below
    // match the provider's name.
    report.usage = periodUsage(records, report.provider, report.period);
    for (const SessionRecord& r : records) {
        // Should several records be marked as running, the last one in the list fills the
        // session's fields.
        if (r.endedBy != EndedBy::Running || !sameSectionName(r.provider, report.provider))
            continue;
        report.running = true;
        report.sessionAmount = r.amount;
        report.sessionSeconds = r.seconds;
        report.sessionReceived = std::uint64_t(r.receivedBytes);
        report.sessionSent = std::uint64_t(r.sentBytes);
    }
    report.figures = budgetFigures(report.budget, report.usage.amount, report.period, now.date());
    return report;
}

QString statusLine(const StatusReport& r) {
    // The space belongs to the currency, so that an empty currency leaves no gap between the
    // amount and the comma after it.
    const QString currency = r.currency.isEmpty() ? QString() : QStringLiteral(" ") + r.currency;
    QString line = r.provider + QStringLiteral(": ");
    if (r.running) {
        // The values go into one arg() call, which replaces all markers in a single pass: a
        // percent sign in the currency is not taken for a marker.
        line += QStringLiteral("online %1, %2%3")
                    .arg(durationText(r.sessionSeconds), moneyText(r.sessionAmount), currency);
        if (r.sessionReceived + r.sessionSent > 0)
            line += QStringLiteral(", %1").arg(volumeText(r.sessionReceived + r.sessionSent));
    } else {
        line += QStringLiteral("offline");
    }
    // The period's end is exclusive, so a period from 1 May to 1 June is printed as ending on 31
    // May.
    line += QStringLiteral("; period %1 to %2: %3%4")
                .arg(dateText(r.period.first), dateText(r.period.next.addDays(-1)),
                     moneyText(r.usage.amount), currency);
    if (r.budget > 0.0f)
        line += QStringLiteral(" of %1, %2 left")
                    .arg(moneyText(r.budget), moneyText(r.figures.remaining));
    else
        line += QStringLiteral(", no budget");
    if (r.figures.forecast)
        line += QStringLiteral(", forecast %1").arg(moneyText(*r.figures.forecast));
    if (r.usage.bytes > 0)
        line += QStringLiteral(", volume %1").arg(volumeText(r.usage.bytes));
    return line;
}

QByteArray statusJson(const StatusReport& r) {
    // When no session runs, the keys stay and carry the report's defaults, false and zeros, so a
    // script finds the same fields each time. The byte counts are cast because QJsonValue has no
    // unsigned 64-bit integer; they must stay below 2^63.
    QJsonObject session{
        {QStringLiteral("running"), r.running},
        {QStringLiteral("amount"), money(r.sessionAmount)},
        {QStringLiteral("seconds"), qint64(r.sessionSeconds)},
        {QStringLiteral("rx_bytes"), qint64(r.sessionReceived)},
        {QStringLiteral("tx_bytes"), qint64(r.sessionSent)},
    };
    QJsonObject period{
        {QStringLiteral("first"), dateText(r.period.first)},
        {QStringLiteral("last"), dateText(r.period.next.addDays(-1))},
        {QStringLiteral("amount"), money(r.usage.amount)},
        {QStringLiteral("seconds"), qint64(r.usage.seconds)},
        {QStringLiteral("bytes"), qint64(r.usage.bytes)},
    };
    // A default QJsonValue is null, so the budget, remaining and forecast keys are present even
    // without a figure, and a missing budget cannot be mistaken for an amount of 0.
    const bool hasBudget = r.budget > 0.0f;
    QJsonObject object{
        {QStringLiteral("provider"), r.provider},
        {QStringLiteral("currency"), r.currency},
        {QStringLiteral("session"), session},
        {QStringLiteral("period"), period},
        {QStringLiteral("budget"), hasBudget ? QJsonValue(money(r.budget)) : QJsonValue()},
        {QStringLiteral("remaining"),
         hasBudget ? QJsonValue(money(r.figures.remaining)) : QJsonValue()},
        {QStringLiteral("forecast"),
         r.figures.forecast ? QJsonValue(money(*r.figures.forecast)) : QJsonValue()},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

int runStatus(bool json, const QString& settingsPath) {
    QString error;
    const std::optional<StatusReport> report =
        readStatusReport(settingsPath, QDateTime::currentDateTime(), error);
    if (!report) {
        // The message goes to standard error, so a script reading standard output gets either a
        // whole report or nothing.
        std::fprintf(stderr, "taksivo: %s\n", qPrintable(error));
        return 1;
    }
    const QByteArray text = json ? statusJson(*report) : statusLine(*report).toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fputc('\n', stdout);
    // The text may still be in the stream's buffer; flushing here lets a failure to write it, such
    // as a full disk, reach the exit code.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace taksivo
