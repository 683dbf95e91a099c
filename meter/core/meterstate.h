#pragma once

#include <QString>

#include <cstdint>

namespace taksivo {

// The main window's meter fields.
struct MeterState {
    bool Running = false;       // a session is being metered
    bool SessionPaused = false; // stopped by hand; a manual start resumes it
    bool CarrierControl = true; // the carrier line may start and stop sessions
    bool LimitNoticeArmed = true;
    bool LimitNoticeShown = false;
    bool BlinkPhase = false;
    std::uint8_t CarrierState = 0; // 0 or 0x80

    std::uint16_t SessionSeconds = 0;
    std::uint16_t SessionMinutes = 0;
    std::uint16_t SessionHours = 0;
    std::uint16_t TotalSeconds = 0;
    std::uint16_t TotalMinutes = 0;
    std::uint16_t TotalHours = 0;

    QString ElapsedText = QStringLiteral("00:00.00");
    float SessionAmount = 0.0f;
    float ProviderTotal = 0.0f; // without the session amount not folded in yet
    float DisplayedTotal = 0.0f;
    QString ClockHour;
    QString ClockMinute;
};

// The amount after `seconds` of online time at `minutePrice`: computed in double, stored as
// single precision.
float charged(float amount, float minutePrice, double seconds);

// Carries a seconds or minutes counter that has reached exactly 60 into the next unit. No
// counter wraps: at 65535 hours the time stays at 65535:59.59, and 65535 minutes stay.
void carryTime(std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds);

// Counts one second; a counter never passes 65535 and a full time stays where it is.
void countSecond(std::uint16_t hours, std::uint16_t minutes, std::uint16_t& seconds);

// Counts `count` seconds as that many ticks would.
void countSeconds(std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds,
                  std::uint32_t count);

} // namespace taksivo
