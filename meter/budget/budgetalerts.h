#pragma once

#include "meter/budget/billingperiod.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace taksivo {

// Alert levels in percent of the budget, ascending, each 1 to 1000.
using AlertLevels = std::vector<int>;
inline const AlertLevels DefaultAlertLevels = {80, 100};
inline constexpr int HighestAlertLevel = 1000;

// "80,100", ascending, each once. Read back by alertLevels: the numbers in any order, blanks around
// them allowed, a number given twice counts once; an empty text, or one with anything else in it,
// gives the default levels.
QString alertLevelsText(const AlertLevels& levels);
AlertLevels alertLevels(const QString& text);

// A provider's budget for one billing period. A limit of 0 is not set.
struct Budget {
    float amount = 0.0f;
    std::int64_t seconds = 0;
    std::uint64_t bytes = 0;
    AlertLevels levels = DefaultAlertLevels;

    bool isSet() const { return amount > 0.0f || seconds > 0 || bytes > 0; }
};

// What the period has used so far.
struct PeriodUsage {
    float amount = 0.0f;
    std::int64_t seconds = 0;
    std::uint64_t bytes = 0;
};

// A level is reached when any of the set limits has been used to that percent or more.
bool levelReached(const Budget& budget, const PeriodUsage& usage, int level);

// Which levels have been shown in which period. Small enough to be stored beside the budget,
// so that a restart of the meter does not show them again.
struct AlertState {
    QDate period;       // first day of the period they were shown in
    AlertLevels raised; // ascending

    bool operator==(const AlertState& other) const {
        return period == other.period && raised == other.raised;
    }
};

// "2026-12-15 80 100", or empty for nothing shown. Anything that does not read back whole
// gives the empty state: at worst an alert is shown once more.
QString alertStateText(const AlertState& state);
AlertState alertState(const QString& text);

// The levels to show now, ascending, each once per period; the state remembers them. A new
// period shows them again. A level no longer reached, because the budget was raised past the
// use, may be shown again when it is reached anew.
AlertLevels raiseAlerts(AlertState& state, const BillingPeriod& period, const Budget& budget,
                        const PeriodUsage& usage);

// Beside the limit: the period's spend, what remains of the budget (negative when spent past
// it) and the spend at the period's end at the pace so far, counted in days with today as a
// whole day. No forecast on the period's first day, nor before the period; after it, its spend.
struct BudgetFigures {
    float spend = 0.0f;
    float remaining = 0.0f;
    std::optional<float> forecast;
};

BudgetFigures budgetFigures(float budget, float spend, const BillingPeriod& period,
                            const QDate& today);

} // namespace taksivo
