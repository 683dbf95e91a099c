/*
 * Money and time arithmetic on plain values for the meter's state. A second is counted without
 * being carried, so a counter may stand at 60 until the next carryTime turns it into a minute.
 */
#include "meter/core/meterstate.h"

#include "platform/text.h"

#include <limits>

namespace taksivo {

namespace {
constexpr std::uint16_t CounterMax = std::numeric_limits<std::uint16_t>::max();
}

float charged(float amount, float minutePrice, double seconds) {
    return toSingle(double(amount) + double(minutePrice) * (1.0 / 60.0) * seconds);
}

void carryTime(std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds) {
    if (seconds == 60) {
        seconds = 0;
        // A minutes counter set to its largest value by hand stays there.
        if (minutes != CounterMax)
            ++minutes;
    }
    // Seconds go first, so 59 minutes 60 seconds becomes a full hour in one call.
    if (minutes == 60) {
        if (hours == CounterMax) {
            minutes = 59;
            seconds = 59;
        } else {
            minutes = 0;
            ++hours;
        }
    }
}

void countSecond(std::uint16_t hours, std::uint16_t minutes, std::uint16_t& seconds) {
    // Stopping at 59 seconds here keeps a full time from reaching the 60 that carryTime looks for.
    const bool full = hours == CounterMax && minutes >= 59 && seconds >= 59;
    if (!full && seconds < CounterMax)
        ++seconds;
}

void countSeconds(std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds,
                  std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) {
        carryTime(hours, minutes, seconds);
        countSecond(hours, minutes, seconds);
    }
}

} // namespace taksivo
