#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace taksivo {

// The byte counters of one network interface at one moment. The index tells an interface made
// anew under the same name (ppp0 at each dial) from the one before it, whose counters it does
// not continue.
struct InterfaceCounters {
    int index = 0;
    std::uint64_t received = 0;
    std::uint64_t sent = 0;

    bool operator==(const InterfaceCounters& other) const {
        return index == other.index && received == other.received && sent == other.sent;
    }
};

inline const QString SystemInterfaceDirectory = QStringLiteral("/sys/class/net");

// Reads "ifindex" and "statistics/rx_bytes" and "tx_bytes" of the interface's entry in
// `directory`. Nothing when the interface is not there, a value is not a whole number, the
// name is not a plain interface name (it is then never looked up), or the interface was made
// anew while it was read. Never blocks on anything but the files.
std::optional<InterfaceCounters>
readInterfaceCounters(const QString& name, const QString& directory = SystemInterfaceDirectory);

} // namespace taksivo
