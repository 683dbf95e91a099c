/*
 * Turns three small text files of an interface's entry into one snapshot, and gives nothing at all
 * as soon as one of them cannot be read as a number, so a caller never gets a half-filled result.
 */
#include "platform/netcounters.h"

#include "platform/carrier.h"

#include <QByteArray>
#include <QFile>

namespace taksivo {

namespace {
// A whole decimal number, the file's line end allowed; 64 bits.
std::optional<std::uint64_t> readNumber(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // 32 bytes are enough for the 20 digits of the largest 64-bit value and the line end.
    const QByteArray text = file.read(32).trimmed();
    // The first character must be a digit because the conversion alone would also take a sign, as
    // in "+5".
    bool ok = !text.isEmpty() && text.front() >= '0' && text.front() <= '9';
    const qulonglong value = ok ? text.toULongLong(&ok, 10) : 0;
    return ok ? std::optional<std::uint64_t>(value) : std::nullopt;
}
} // namespace

std::optional<InterfaceCounters> readInterfaceCounters(const QString& name,
                                                       const QString& directory) {
    // The name becomes part of a path below, so it is checked before any file is opened.
    if (!isPlainInterfaceName(name))
        return std::nullopt;
    const QString entry = directory + QLatin1Char('/') + name + QLatin1Char('/');
    const auto index = readNumber(entry + QStringLiteral("ifindex"));
    const auto received = readNumber(entry + QStringLiteral("statistics/rx_bytes"));
    const auto sent = readNumber(entry + QStringLiteral("statistics/tx_bytes"));
    // The same index after the counters: they all belong to one interface.
    if (!index || !received || !sent || *index > INT32_MAX ||
        readNumber(entry + QStringLiteral("ifindex")) != index)
        return std::nullopt;
    return InterfaceCounters{int(*index), *received, *sent};
}

} // namespace taksivo
