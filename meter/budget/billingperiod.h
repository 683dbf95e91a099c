#pragma once

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace taksivo {

// A provider's billing period: the local dates [first, next). Periods are computed from
// the start day whenever they are needed, never stored, so a changed start day applies to
// the past as well.
//
// The start day is 1 to 31; in a month shorter than that, the period starts on the month's
// last day (start day 31 gives 28 or 29 February, 30 April). Day 1 is the calendar month.
// Periods go by the local date alone: a period begins at the start of its first day, whatever
// a change to or from summer time does to that day's hours, and an instant belongs to the
// period of the date the local clock shows at it.
struct BillingPeriod {
    QDate first;
    QDate next;       // the first day of the following period
    int startDay = 1; // the rule its neighbours follow

    bool contains(const QDate& date) const { return date >= first && date < next; }
    int days() const { return int(first.daysTo(next)); }
    // The first instant of the first day, and of the next period, in a time zone: local
    // midnight, or the first time the clock shows on a day that summer time begins at
    // midnight. A day that turns the clock back keeps all its hours.
    QDateTime beginsAt(const QTimeZone& zone) const { return first.startOfDay(zone); }
    QDateTime endsAt(const QTimeZone& zone) const { return next.startOfDay(zone); }
    BillingPeriod following() const;
    BillingPeriod preceding() const;
    // Same dates; the start day of 28 and of 31 give the same February.
    bool operator==(const BillingPeriod& other) const {
        return first == other.first && next == other.next;
    }
    bool operator!=(const BillingPeriod& other) const { return !(*this == other); }
};

inline constexpr int FirstStartDay = 1;
inline constexpr int LastStartDay = 31;

// A start day outside 1 to 31 is the calendar month's.
int validStartDay(int startDay);

// The day the period that begins in this month begins on.
QDate periodStartIn(int year, int month, int startDay);

// The period holding a date, or the date an instant shows in its own time zone (the meter's
// times are local). A session belongs to the period of its start, also when it runs past the
// next period's start. An invalid date gives an invalid period.
BillingPeriod billingPeriodOf(const QDate& date, int startDay);
BillingPeriod billingPeriodOf(const QDateTime& when, int startDay);

} // namespace taksivo
