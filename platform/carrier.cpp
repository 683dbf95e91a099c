#include "platform/carrier.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <QByteArray>

namespace taksivo {

bool SerialCarrierLine::carrierDetected(int port) {
    if (port < 1 || port > 4)
        return false;
#ifdef Q_OS_WIN
    const auto name = QByteArray("\\\\.\\COM") + QByteArray::number(port);
    HANDLE h = CreateFileA(name.constData(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD status = 0;
    const bool ok = GetCommModemStatus(h, &status);
    CloseHandle(h);
    return ok && (status & MS_RLSD_ON);
#else
    const auto device = QByteArray("/dev/ttyS") + QByteArray::number(port - 1);
    const int fd = ::open(device.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    int lines = 0;
    const bool ok = ::ioctl(fd, TIOCMGET, &lines) == 0;
    ::close(fd);
    return ok && (lines & TIOCM_CD);
#endif
}

} // namespace taksivo
