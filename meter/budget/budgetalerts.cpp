/*
 * Decides which percent levels of a budget to announce, and turns levels and alert state into text
 * and back. raiseAlerts measures the use against the limits through levelReached and updates the
 * caller's AlertState in place, so what it returns is already recorded there. Storing that state,
 * by way of alertStateText and alertState, is up to the caller. budgetFigures stands apart and
 * works out the remaining amount and the forecast from the money spend alone.
 */
#include "meter/budget/budgetalerts.h"

#include "platform/text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace taksivo {

namespace {
// Ascending, once each, only 1 to HighestAlertLevel; nothing when a part is not such a number.
std::optional<AlertLevels> levelList(const QStringList& parts) {
    // An empty part, as in "80,,100", fails the whole list, while no parts at all give an empty
    // list; alertState needs that for a period with nothing raised yet.
    AlertLevels levels;
    for (const QString& part : parts) {
        bool ok = false;
        const int level = part.trimmed().toInt(&ok, 10);
        if (!ok || level < 1 || level > HighestAlertLevel)
            return std::nullopt;
        levels.push_back(level);
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

QStringList numbers(const AlertLevels& levels) {
    QStringList parts;
    for (const int level : levels)
        parts.append(QString::number(level));
    return parts;
}

// Multiplying both sides avoids a division: 24 of 30 at level 80 compares 2400 with 2400 and is
// reached. A limit of 0 is not set and reaches nothing.
bool reached(double used, double limit, int level) {
    return limit > 0.0 && used * 100.0 >= limit * level;
}

// Amounts compare as the hundredths their money text shows, so that a spend shown as 0.24 is
// 80 % of a budget shown as 0.30, whatever the single-precision values hold beyond that. Exact:
// a float times 100 is exact in double, and round takes halves away from zero.
double hundredths(float amount) {
    return std::round(double(amount) * 100.0);
}
} // namespace

QString alertLevelsText(const AlertLevels& levels) {
    AlertLevels ordered = levels;
    std::sort(ordered.begin(), ordered.end());
    ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
    return numbers(ordered).join(QLatin1Char(','));
}

AlertLevels alertLevels(const QString& text) {
    if (text.trimmed().isEmpty())
        return DefaultAlertLevels;
    return levelList(text.split(QLatin1Char(','))).value_or(DefaultAlertLevels);
}

bool levelReached(const Budget& budget, const PeriodUsage& usage, int level) {
    return reached(hundredths(usage.amount), hundredths(budget.amount), level) ||
           reached(double(usage.seconds), double(budget.seconds), level) ||
           reached(double(usage.bytes), double(budget.bytes), level);
}

QString alertStateText(const AlertState& state) {
    if (!state.period.isValid())
        return {};
    return (QStringList{state.period.toString(Qt::ISODate)} + numbers(state.raised))
        .join(QLatin1Char(' '));
}

AlertState alertState(const QString& text) {
    QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QDate period = QDate::fromString(parts.takeFirst(), Qt::ISODate);
    const std::optional<AlertLevels> raised = levelList(parts);
    if (!period.isValid() || !raised)
        return {};
    return {period, *raised};
}

AlertLevels raiseAlerts(AlertState& state, const BillingPeriod& period, const Budget& budget,
                        const PeriodUsage& usage) {
    if (state.period != period.first)
        state = {period.first, {}};
    const auto unreached = [&](int level) { return !levelReached(budget, usage, level); };
    // A level removed from budget.levels stays in raised while the use still reaches it, so adding
    // it back in the same period does not announce it twice.
    state.raised.erase(std::remove_if(state.raised.begin(), state.raised.end(), unreached),
                       state.raised.end());
    // With levels 80 and 100, a use of 85 % gives {80}; a later call at 101 % finds 80 raised and
    // gives {100}.
    AlertLevels now;
    for (const int level : budget.levels) {
        if (levelReached(budget, usage, level) &&
            std::find(state.raised.begin(), state.raised.end(), level) == state.raised.end())
            now.push_back(level);
    }
    std::sort(now.begin(), now.end());
    state.raised.insert(state.raised.end(), now.begin(), now.end());
    std::sort(state.raised.begin(), state.raised.end());
    return now;
}

BudgetFigures budgetFigures(float budget, float spend, const BillingPeriod& period,
                            const QDate& today) {
    BudgetFigures figures;
    figures.spend = spend;
    figures.remaining = toSingle(double(budget) - double(spend));
    // On the 10th day of a 30-day period daysTo gives 9, plus 1 for today: a spend of 50 forecasts
    // 50 * 30 / 10 = 150.
    if (today >= period.next)
        figures.forecast = spend;
    else if (today > period.first)
        figures.forecast =
            toSingle(double(spend) * period.days() / double(period.first.daysTo(today) + 1));
    return figures;
}

} // namespace taksivo
