#pragma once

#include "meter/budget/billingperiod.h"
#include "meter/budget/budgetalerts.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace taksivo {

// The meter's figures for a panel or a script, read from the settings file and the session
// log without writing either: the provider chosen in the settings, its session being metered
// (as the log last has it, a minute ago at most), its billing period's use so far, its budget
// and the forecast to the period's end.
struct StatusReport {
    QString provider;
    QString currency;
    bool running = false;
    float sessionAmount = 0.0f;
    std::int64_t sessionSeconds = 0;
    std::uint64_t sessionReceived = 0;
    std::uint64_t sessionSent = 0;
    BillingPeriod period;
    PeriodUsage usage;
    float budget = 0.0f; // 0: none
    BudgetFigures figures;
};

// The report at `now` for the settings file at `settingsPath` and the log beside it. Nothing,
// with `error`, when either cannot be read. A log not made yet reads as one without sessions.
std::optional<StatusReport> readStatusReport(const QString& settingsPath, const QDateTime& now,
                                             QString& error);

// One line of text, and the same as a JSON object.
QString statusLine(const StatusReport& report);
QByteArray statusJson(const StatusReport& report);

// Prints the report for `settingsPath` on standard output: 0, or 1 with a message.
int runStatus(bool json, const QString& settingsPath);

} // namespace taksivo
