#pragma once

#include "meter/budget/volumecounter.h"
#include "meter/budget/volumeprice.h"

#include <QString>

#include <cstdint>

namespace taksivo {

// The data volume of the session being metered on a port mapped to a network interface, and
// the price it adds to the session's amount. The counters are read when the session starts or
// is resumed, every minute and when it stops. Traffic while a session stands stopped by hand
// is not the session's: a resume takes a new base and keeps what was counted.
class SessionVolume {
public:
    // A fresh session on `interfaceName` (empty: the port is no interface and nothing is
    // counted), whose provider's period already holds `periodBytesBefore` of earlier sessions.
    void start(const QString& interfaceName, const QString& directory, const VolumePrice& price,
               std::uint64_t periodBytesBefore);
    void resume();
    // Reads the counters and gives `amount` with the megabytes they start charged; `amount`
    // bit for bit when none is started.
    float read(float amount);

    bool counting() const { return !m_interface.isEmpty(); }
    std::uint64_t received() const { return m_before.received + m_counter.received(); }
    std::uint64_t sent() const { return m_before.sent + m_counter.sent(); }
    std::uint64_t bytes() const { return received() + sent(); }

private:
    QString m_interface;
    QString m_directory;
    VolumePrice m_price;
    VolumeCounter m_counter;
    InterfaceCounters m_before; // counted before the last resume
    std::uint64_t m_periodBefore = 0;
    std::uint64_t m_charged = 0; // the session's bytes already charged
};

} // namespace taksivo
