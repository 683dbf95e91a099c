/*
 * Finds the minute price in force by joining hours and minutes into plain numbers and comparing
 * them. selectTariffPrice goes through the three periods in order, asking periodApplies about the
 * weekday and periodMatches about the time. The functions keep no state.
 */
#include "meter/settings/tariffperiod.h"

#include "platform/text.h"

namespace taksivo {

namespace {
// The first four characters of a time text as a whole number; text that is no whole number
// (a stray sign inside it) gives nothing.
int timeNumber(const QString& text, bool* ok) {
    // The cut comes after joining: hour 24 with minute 100 gives "24100", which counts as 2410.
    const auto value = strictInteger(text.left(4));
    *ok = value.has_value();
    return value.value_or(0);
}
} // namespace

int boundaryNumber(int hour, int minute, bool* ok) {
    // Only the minute is padded. Without the zero, 7:05 would become 75 instead of 705.
    const QString text = QString::number(hour) + (minute < 10 ? QStringLiteral("0") : QString()) +
                         QString::number(minute);
    return timeNumber(text, ok);
}

int clockNumber(const QString& clockHour, const QString& clockMinute, bool* ok) {
    return timeNumber(clockHour + clockMinute, ok);
}

bool periodMatches(const TariffPeriod& period, const QString& clockHour,
                   const QString& clockMinute) {
    bool nowOk = false, fromOk = false, toOk = false;
    const int now = clockNumber(clockHour, clockMinute, &nowOk);
    const int from = boundaryNumber(period.FromHour, period.FromMinute, &fromOk);
    const int to = boundaryNumber(period.ToHour, period.ToMinute, &toOk);
    // The "or" suits a period across midnight: with 19:30 to 7:30, both 2300 and 600 match, while
    // 1200 and exactly 1930 do not.
    return nowOk && fromOk && toOk && (now > from || now < to);
}

bool periodApplies(const TariffPeriods& periods, int index, int weekday) {
    const TariffPeriod& period = periods[std::size_t(index)];
    if (!period.Enabled)
        return false;
    if (index < 2)
        return period.Weekday == weekday;
    // The days of the first two periods are left out even while those periods are switched off.
    return weekday != periods[0].Weekday && weekday != periods[1].Weekday;
}

float selectTariffPrice(const TariffPeriods& periods, int weekday, const QString& clockHour,
                        const QString& clockMinute, float fallback) {
    float price = fallback;
    for (int i = 0; i < 3; ++i) {
        // An applying period that does not match sets the fallback again, which discards a price
        // found by an earlier period.
        if (periodApplies(periods, i, weekday))
            price = periodMatches(periods[std::size_t(i)], clockHour, clockMinute)
                        ? periods[std::size_t(i)].Price
                        : fallback;
    }
    return price;
}

} // namespace taksivo
