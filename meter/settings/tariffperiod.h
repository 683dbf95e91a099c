#pragma once

#include <QString>

#include <array>

namespace taksivo {

// One weekday and time-of-day price rule. Hours run 1 to 24, 24 meaning midnight.
struct TariffPeriod {
    bool Enabled = false;
    int Weekday = 1; // 1 = Sunday ... 7 = Saturday; unused by the third period
    int FromHour = 24;
    int FromMinute = 0;
    int ToHour = 24;
    int ToMinute = 0;
    float Price = 0.0f; // replaces the provider's minute price while the period matches
};

using TariffPeriods = std::array<TariffPeriod, 3>;

// A period boundary as a time number, hours * 100 + minutes, built as text: 7:30 gives 730,
// hour 24 minute 0 gives 2400. A boundary that joins into no whole number (a negative
// minute: 8 and -5 give "80-5") gives nothing.
int boundaryNumber(int hour, int minute, bool* ok);

// The current time number from the clock's hour and minute texts: "14" "05" gives 1405.
int clockNumber(const QString& clockHour, const QString& clockMinute, bool* ok);

// Strict "or": later than the start, or earlier than the end.
bool periodMatches(const TariffPeriod& period, const QString& clockHour,
                   const QString& clockMinute);

// The third period applies to the days that are neither the first's nor the second's.
bool periodApplies(const TariffPeriods& periods, int index, int weekday);

// The minute price in force on `weekday` at the given clock time: the second period's outcome
// replaces the first's where both apply; with no applying period the fallback stands.
float selectTariffPrice(const TariffPeriods& periods, int weekday, const QString& clockHour,
                        const QString& clockMinute, float fallback);

} // namespace taksivo
