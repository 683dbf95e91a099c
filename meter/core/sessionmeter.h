#pragma once

#include "meter/core/meterstate.h"

#include <QString>

#include <cstdint>

namespace taksivo {

// The money and online time of the meter: counting, charging, the fold of a session's amount
// into its provider's total, and what the settings file does not hold yet. It works on the
// main window's MeterState and is given the steady clocks' readings; it knows no window, no
// file and no clock of its own.
//
// Amounts are single precision, and every step is computed in double and stored as single, so
// that a second costs the same whichever way it is charged.
class SessionMeter {
public:
    explicit SessionMeter(MeterState& state) : m(state) {}

    // One second of online time at `minutePrice`, as one tick charges it.
    static float chargeSecond(float amount, float minutePrice);
    // `a` + `b`, stored as single precision.
    static float sum(float a, float b);

    // A fresh session's amount: the start price.
    void startPrice(float price) { m.SessionAmount = price; }
    // Money charged beside the seconds (a session's data volume): the amount as it now is.
    void chargeBeside(float amount) { m.SessionAmount = amount; }
    // One second at once, charged by a manual start.
    void chargeStart(float minutePrice);
    // The call time before the carrier came on: charged, not counted.
    void chargeDelay(float minutePrice, std::int32_t seconds);
    // DisplayedTotal := DisplayedTotal + SessionAmount, as a start shows it.
    void addSessionToDisplayedTotal();
    // DisplayedTotal := ProviderTotal, as a fresh session shows it.
    void showFoldedTotal() { m.DisplayedTotal = m.ProviderTotal; }
    // DisplayedTotal := ProviderTotal + SessionAmount, as a running tick shows it.
    void showRunningTotal();

    // The session counters at zero and the price-limit notice armed again.
    void clearSession();
    // The session's amount goes into its provider's total.
    void fold();

    // Counting starts (or starts again after a pause) at these readings.
    void startCounting(std::int64_t monotonicMs, std::int64_t bootMs);
    // The tick that saw the carrier come on charges the session's first second.
    void firstSecondNow() { m_countFrom -= 1000; }
    // A manual session stopped by hand at this reading of the boot clock (a sleep while it
    // stands is part of the pause).
    void pause(std::int64_t bootMs);
    // Whole seconds the session stood paused; the pause is over.
    std::int64_t takePausedSeconds(std::int64_t bootMs);
    // Takes the readings of a tick: a sleep since the last one is counted for a running
    // session (the caller stops a session whose line went down before it charges).
    void sample(std::int64_t monotonicMs, std::int64_t bootMs);
    // Whole seconds of online time that have passed and are not charged yet. Rounded to the
    // nearest second, so that a tick a little early or late charges one all the same.
    std::uint32_t secondsDue(std::int64_t monotonicMs) const;
    // One second charged and counted, in the tick's order: charge, carry, count. The tick
    // itself runs the steps one by one, with its displays between them.
    void chargeWholeSecond(float minutePrice);
    void chargeRunningSecond(float minutePrice);
    void carry();
    void countSecond();
    // The seconds counted since counting started, as the session log has them.
    std::int64_t countedSeconds() const { return m_counted; }

    // The section of the settings file whose profile is loaded.
    const QString& section() const { return m_section; }
    bool loaded() const { return m_loaded; }
    bool holdsSection(const QString& name) const;
    // The provider's total as every save writes it, with the session amount not folded yet:
    // what the main window shows.
    float totalToSave() const { return sum(m.ProviderTotal, m.SessionAmount); }
    // The totals a save writes into `section`, from the working copy's: for the loaded section
    // the total the window shows, so that a crash after a stop keeps the session's money; for a
    // section the file does not hold yet, a provider named for the first time, none at all.
    void totalsToSave(const QString& section, bool sectionStored, float& total,
                      std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds) const;
    // The section has been saved with totalToSave() and the online-time counters.
    void saved();
    // A reload of `section`: the stored figures with what is not saved added, less the part of
    // the session amount that the stored total already holds (the fold that follows adds it).
    // A total still stored as the last save wrote it (`storedTotalText`) is taken as it was
    // before the money text rounded it.
    void reloaded(const QString& section, const QString& storedTotalText, float& total,
                  std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds);
    // Money and seconds that the loaded section's stored totals lack.
    double unsavedMoney() const;
    std::uint32_t unsavedSeconds() const { return m_unsavedSeconds; }
    // The unsaved money and seconds have been written into the loaded section; the session
    // is over.
    void credited();

private:
    MeterState& m;
    QString m_section;
    bool m_loaded = false;
    // Money folded into ProviderTotal and seconds counted since the last save.
    float m_unsavedFolds = 0.0f;
    std::uint32_t m_unsavedSeconds = 0;
    // The part of SessionAmount that the last save already wrote into the total.
    float m_savedSession = 0.0f;
    // The total the last save wrote, unrounded.
    float m_savedTotal = 0.0f;
    bool m_saved = false;
    // Counting: the reading it started from, the time slept since, the seconds charged.
    std::int64_t m_countFrom = 0;
    std::int64_t m_slept = 0;
    std::int64_t m_counted = 0;
    std::int64_t m_sleepOffset = 0;
    bool m_sampled = false;
    std::int64_t m_pausedAt = 0;
    bool m_paused = false;
};

} // namespace taksivo
