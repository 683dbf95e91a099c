#pragma once

#include "platform/netcounters.h"

#include <cstdint>
#include <optional>

namespace taksivo {

// A session's data volume, from readings of its interface's counters: at the start, every
// minute and at the end. The first reading is the base. After that:
// - a counter that went back (the interface was made anew, or a 32-bit counter wrapped)
//   counts from zero: what it shows now is new, so the volume never goes back nor jumps by
//   the 4 GiB a wrap would make of it;
// - an interface made anew under the same name counts from zero, also when its counters are
//   already past the old ones;
// - a missing reading (the interface is gone) keeps what was counted; an interface missing
//   at the start is counted from zero once it appears, since it is new.
class VolumeCounter {
public:
    void add(const std::optional<InterfaceCounters>& reading);

    std::uint64_t received() const { return m_received; }
    std::uint64_t sent() const { return m_sent; }

private:
    std::optional<InterfaceCounters> m_last;
    bool m_missingAtStart = false;
    bool m_started = false;
    std::uint64_t m_received = 0;
    std::uint64_t m_sent = 0;
};

} // namespace taksivo
