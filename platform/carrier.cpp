/*
 * Answers whether a numbered port has a carrier. PortMap turns the number into a device text, and
 * MappedCarrierLine sends that either to the serial devices or, with the "net:" prefix, to the
 * network interfaces. Each step that finds nothing usable answers false, so callers get no
 * separate error.
 */
#include "platform/carrier.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <QByteArray>
#include <QFile>

#ifdef Q_OS_LINUX
#include <net/if.h>
#endif

namespace taksivo {

namespace {
const QString NetPrefix = QStringLiteral("net:");
} // namespace

QString PortMap::device(int port) const {
    // A mapping wins for any number, even outside 1 to 4, and can also replace a standard port.
    const auto it = mapped.find(port);
    if (it != mapped.end())
        return it->second;
    if (port < 1 || port > 4)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\COM%1").arg(port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

QString networkInterfaceOf(const QString& device) {
    return device.startsWith(NetPrefix) ? device.mid(NetPrefix.size()) : QString();
}

bool MappedCarrierLine::carrierDetected(int port) {
    const QString device = m_ports.device(port);
    if (device.isEmpty())
        return false;
    if (!device.startsWith(NetPrefix))
        return m_devices.carrierDetected(device);
    // "net:eth0" gives "eth0"; a bare "net:" gives an empty name and reads as no carrier.
    const QString name = networkInterfaceOf(device);
    return !name.isEmpty() && m_interfaces.isUp(name);
}

bool SystemSerialDevices::carrierDetected(const QString& path) {
#ifdef Q_OS_WIN
    HANDLE h = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), 0,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD status = 0;
    const bool ok = GetCommModemStatus(h, &status);
    CloseHandle(h);
    return ok && (status & MS_RLSD_ON);
#else
    const QByteArray device = path.toLocal8Bit();
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming our controlling terminal.
    const int fd = ::open(device.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    int lines = 0;
    // The request fails on a file that has no modem lines, which then reads as no carrier.
    const bool ok = ::ioctl(fd, TIOCMGET, &lines) == 0;
    ::close(fd);
    return ok && (lines & TIOCM_CD);
#endif
}

bool isPlainInterfaceName(const QString& name) {
    // The system's own rule for interface names; such a name stays one entry of a directory.
    constexpr int MaxLength = 15;
    // The limit counts UTF-8 bytes, not characters: eight times "ø" makes 16 bytes and is refused.
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > MaxLength || bytes == "." || bytes == "..")
        return false;
    for (const char c : bytes)
        if (c == '/' || c == ':' || c == '\0' || QChar::isSpace(uchar(c)))
            return false;
    return true;
}

bool SystemNetworkInterfaces::isUp(const QString& name) {
#ifdef Q_OS_LINUX
    if (!isPlainInterfaceName(name))
        return false;
    const QString dir = QStringLiteral("/sys/class/net/") + name + QLatin1Char('/');
    const auto read = [&dir](const char* file) {
        QFile f(dir + QLatin1String(file));
        // The trim removes the newline that would spoil the comparisons below; a file that cannot
        // be opened reads as empty.
        return f.open(QIODevice::ReadOnly) ? f.read(64).trimmed() : QByteArray();
    };
    bool ok = false;
    // Base 0 accepts the hexadecimal prefix: "0x1003" has the IFF_UP bit (1) set, "0x1002" has
    // not. Empty text from a missing interface leaves ok false.
    const uint flags = read("flags").toUInt(&ok, 0);
    if (!ok || !(flags & IFF_UP))
        return false;
    // Running as the system counts it: operationally up, or a driver that does not say (the
    // loopback, point-to-point links).
    const QByteArray state = read("operstate");
    return state == "up" || state == "unknown";
#else
    (void)name;
    return false;
#endif
}

} // namespace taksivo
