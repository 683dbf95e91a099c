/*
 * Feeds interface readings to a counter and charges the session's amount only for the megabytes
 * started since the previous read.
 */
#include "meter/budget/sessionvolume.h"

namespace taksivo {

void SessionVolume::start(const QString& interfaceName, const QString& directory,
                          const VolumePrice& price, std::uint64_t periodBytesBefore) {
    *this = SessionVolume();
    m_interface = interfaceName;
    m_directory = directory;
    m_price = price;
    m_periodBefore = periodBytesBefore;
    if (counting())
        m_counter.add(readInterfaceCounters(m_interface, m_directory));
}

void SessionVolume::resume() {
    if (!counting())
        return;
    // Both totals are saved before the counter is replaced, because received() and sent() still
    // read it.
    m_before.received = received();
    m_before.sent = sent();
    m_counter = VolumeCounter();
    m_counter.add(readInterfaceCounters(m_interface, m_directory));
}

float SessionVolume::read(float amount) {
    if (!counting())
        return amount;
    m_counter.add(readInterfaceCounters(m_interface, m_directory));
    const std::uint64_t now = bytes();
    // Without an allowance, going from 1200000 charged bytes to 1900000 adds nothing, since both
    // count as 2 MB.
    amount = withVolume(amount, m_price, m_periodBefore + m_charged, m_periodBefore + now);
    m_charged = now;
    return amount;
}

} // namespace taksivo
