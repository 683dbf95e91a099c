/*
 * Adds up the differences between successive readings, the previous reading or zero serving as the
 * base.
 */
#include "meter/budget/volumecounter.h"

namespace taksivo {

namespace {
std::uint64_t movedBy(std::uint64_t before, std::uint64_t now) {
    // From 900 to 1000 gives 100; from 900 back to 50 gives 50.
    return now >= before ? now - before : now;
}
} // namespace

void VolumeCounter::add(const std::optional<InterfaceCounters>& reading) {
    const bool first = !m_started;
    m_started = true;
    if (!reading) {
        // Only the first call can set this; a later gap leaves the last reading in place as the
        // base.
        m_missingAtStart = m_missingAtStart || first;
        return;
    }
    // Counters of a new interface started at zero.
    const bool fresh = m_last ? m_last->index != reading->index : m_missingAtStart;
    if (m_last || fresh) {
        const InterfaceCounters base = fresh ? InterfaceCounters{} : *m_last;
        m_received += movedBy(base.received, reading->received);
        m_sent += movedBy(base.sent, reading->sent);
    }
    m_last = reading;
}

} // namespace taksivo
