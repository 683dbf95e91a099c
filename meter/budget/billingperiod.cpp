/*
 * Turns a date into the billing period that holds it, building both ends with periodStartIn and
 * stepping to a neighbour by looking up a date inside it.
 */
#include "meter/budget/billingperiod.h"

namespace taksivo {

int validStartDay(int startDay) {
    return startDay >= FirstStartDay && startDay <= LastStartDay ? startDay : FirstStartDay;
}

QDate periodStartIn(int year, int month, int startDay) {
    const QDate first(year, month, 1);
    // Start day 31 in April: min(31, 30) - 1 = 29 days after the 1st, so 30 April.
    return first.addDays(qMin(validStartDay(startDay), first.daysInMonth()) - 1);
}

BillingPeriod billingPeriodOf(const QDate& date, int startDay) {
    const int day = validStartDay(startDay);
    const QDate here = periodStartIn(date.year(), date.month(), day);
    // Before this month's start day the date is still in the period begun the month before.
    const QDate month = QDate(date.year(), date.month(), 1).addMonths(date < here ? -1 : 1);
    const QDate there = periodStartIn(month.year(), month.month(), day);
    // With start day 15, 10 March gives 15 February to 15 March, and 15 March itself gives 15
    // March to 15 April.
    return date < here ? BillingPeriod{there, here, day} : BillingPeriod{here, there, day};
}

BillingPeriod billingPeriodOf(const QDateTime& when, int startDay) {
    return billingPeriodOf(when.date(), startDay);
}

BillingPeriod BillingPeriod::following() const {
    return billingPeriodOf(next, startDay);
}

BillingPeriod BillingPeriod::preceding() const {
    return billingPeriodOf(first.addDays(-1), startDay);
}

} // namespace taksivo
