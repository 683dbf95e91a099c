/*
 * Keeps a session's money and online time in the shared MeterState, along with how much of both
 * the last save covers. startCounting sets the base readings; after that a tick calls sample, then
 * secondsDue, and charges, carries and counts each second due. fold moves the session amount into
 * the provider total, while saved, reloaded and credited keep track of the unsaved part, so that a
 * reload does not add the same money twice.
 */
#include "meter/core/sessionmeter.h"

#include "meter/settings/providerprofile.h"
#include "platform/text.h"

namespace taksivo {

float SessionMeter::chargeSecond(float amount, float minutePrice) {
    return charged(amount, minutePrice, 1);
}

float SessionMeter::sum(float a, float b) {
    return toSingle(double(a) + double(b));
}

void SessionMeter::chargeStart(float minutePrice) {
    m.SessionAmount = chargeSecond(m.SessionAmount, minutePrice);
}

void SessionMeter::chargeDelay(float minutePrice, std::int32_t seconds) {
    m.SessionAmount = charged(m.SessionAmount, minutePrice, seconds);
}

void SessionMeter::addSessionToDisplayedTotal() {
    m.DisplayedTotal = sum(m.DisplayedTotal, m.SessionAmount);
}

void SessionMeter::showRunningTotal() {
    m.DisplayedTotal = sum(m.ProviderTotal, m.SessionAmount);
}

void SessionMeter::clearSession() {
    m.LimitNoticeArmed = true;
    m.SessionHours = 0;
    m.SessionMinutes = 0;
    m.SessionSeconds = 0;
    m.ElapsedText = QStringLiteral("00:00.00");
}

// Order matters: the unsaved part is worked out before both amounts are cleared. With 5.00 in the
// session and 3.00 of it saved, 2.00 joins m_unsavedFolds and 5.00 the provider total.
void SessionMeter::fold() {
    // Only the part a save has not written yet is money the file lacks.
    m_unsavedFolds =
        toSingle(double(m_unsavedFolds) + double(m.SessionAmount) - double(m_savedSession));
    m_savedSession = 0.0f;
    m.ProviderTotal = sum(m.ProviderTotal, m.SessionAmount);
    m.SessionAmount = 0.0f;
}

void SessionMeter::startCounting(std::int64_t monotonicMs, std::int64_t bootMs) {
    m_countFrom = monotonicMs;
    m_slept = 0;
    m_counted = 0;
    m_sleepOffset = bootMs - monotonicMs;
    m_sampled = true;
    m_paused = false;
}

void SessionMeter::pause(std::int64_t bootMs) {
    m_pausedAt = bootMs;
    m_paused = true;
}

std::int64_t SessionMeter::takePausedSeconds(std::int64_t bootMs) {
    if (!m_paused)
        return 0;
    // Cleared on reading, so a second call gives 0 and a pause is taken once.
    m_paused = false;
    return bootMs > m_pausedAt ? (bootMs - m_pausedAt + 500) / 1000 : 0;
}

void SessionMeter::sample(std::int64_t monotonicMs, std::int64_t bootMs) {
    const std::int64_t offset = bootMs - monotonicMs;
    // The boot clock ran ahead of the monotonic one: the machine slept. The line was held
    // while it slept if it is still up now, and a manual session was not stopped.
    if (m_sampled && m.Running && offset > m_sleepOffset)
        m_slept += offset - m_sleepOffset;
    // Updated even when no session runs, so that a sleep in that time is not charged by a later
    // sample.
    m_sleepOffset = offset;
    m_sampled = true;
}

std::uint32_t SessionMeter::secondsDue(std::int64_t monotonicMs) const {
    const std::int64_t elapsed = monotonicMs - m_countFrom + m_slept;
    if (elapsed < 0)
        return 0;
    // With 1600 ms elapsed and 1 second counted, 2100 / 1000 gives 2, so 1 is due; at 1400 ms none
    // is.
    const std::int64_t due = (elapsed + 500) / 1000 - m_counted;
    return due > 0 ? std::uint32_t(due) : 0;
}

void SessionMeter::chargeWholeSecond(float minutePrice) {
    chargeRunningSecond(minutePrice);
    carry();
    countSecond();
}

void SessionMeter::chargeRunningSecond(float minutePrice) {
    m.SessionAmount = chargeSecond(m.SessionAmount, minutePrice);
}

void SessionMeter::carry() {
    carryTime(m.SessionHours, m.SessionMinutes, m.SessionSeconds);
    carryTime(m.TotalHours, m.TotalMinutes, m.TotalSeconds);
}

void SessionMeter::countSecond() {
    taksivo::countSecond(m.SessionHours, m.SessionMinutes, m.SessionSeconds);
    taksivo::countSecond(m.TotalHours, m.TotalMinutes, m.TotalSeconds);
    ++m_unsavedSeconds;
    // secondsDue subtracts this; without it the same second would be due again at the next tick.
    ++m_counted;
}

bool SessionMeter::holdsSection(const QString& name) const {
    return m_loaded && sameSectionName(name, m_section);
}

void SessionMeter::totalsToSave(const QString& section, bool sectionStored, float& total,
                                std::uint16_t& hours, std::uint16_t& minutes,
                                std::uint16_t& seconds) const {
    if (holdsSection(section)) {
        total = totalToSave();
    } else if (m_loaded && !sectionStored) {
        total = 0.0f;
        hours = minutes = seconds = 0;
    }
}

void SessionMeter::saved() {
    m_savedTotal = totalToSave();
    m_saved = true;
    m_unsavedFolds = 0.0f;
    m_unsavedSeconds = 0;
    m_savedSession = m.SessionAmount;
}

// With a provider total of 10.00 and a session of 5.00 of which 3.00 is saved, the file holds
// 13.00; this gives 10.00, and the fold brings it to 15.00.
void SessionMeter::reloaded(const QString& section, const QString& storedTotalText, float& total,
                            std::uint16_t& hours, std::uint16_t& minutes, std::uint16_t& seconds) {
    if (m_saved && holdsSection(section) && storedTotalText == moneyText(m_savedTotal))
        total = m_savedTotal;
    // The fold that follows every load adds the whole session amount and counts its saved
    // part as saved.
    total = toSingle(double(total) + double(m_unsavedFolds) - double(m_savedSession));
    // The unsaved count is kept, since the file still lacks those seconds until saved or credited
    // runs.
    countSeconds(hours, minutes, seconds, m_unsavedSeconds);
    m_section = section;
    m_loaded = true;
}

double SessionMeter::unsavedMoney() const {
    return double(m_unsavedFolds) + double(m.SessionAmount) - double(m_savedSession);
}

void SessionMeter::credited() {
    // The next reload then takes the file's own total instead of the one remembered here.
    m_saved = false;
    m_unsavedFolds = 0.0f;
    m_unsavedSeconds = 0;
    m_savedSession = 0.0f;
    m.SessionAmount = 0.0f;
}

} // namespace taksivo
