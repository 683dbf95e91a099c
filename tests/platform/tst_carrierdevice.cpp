// The real serial device layer, with open() and ioctl() taken over by this program for one
// made-up device: which modem line it reads, and how it treats the port that the dial-up
// software owns. The calls are defined here, in the executable, so they come before the C
// library's and before a sanitizer runtime's, whichever build this is.
#include "platform/carrier.h"

#include <QTest>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

using namespace taksivo;

namespace {
const char* const FakeDevice = "/dev/ttyTAKSIVO-TEST";

struct FakePort {
    bool exists = true;
    bool ioctlFails = false;
    int lines = 0;                     // what TIOCMGET reports
    int fd = -1;                       // the descriptor handed out for the device
    std::vector<int> openFlags;        // of each open of the device
    std::vector<unsigned long> ioctls; // requests made on its descriptor
} port;

using OpenCall = int (*)(const char*, int, ...);
using IoctlCall = int (*)(int, unsigned long, ...);

template <class Call> Call next(const char* name) {
    return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}
} // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    static const OpenCall realOpen = next<OpenCall>("open");
    if (std::strcmp(path, FakeDevice) != 0)
        return realOpen(path, flags, mode);
    port.openFlags.push_back(flags);
    if (!port.exists) {
        errno = ENOENT;
        return -1;
    }
    port.fd = realOpen("/dev/null", O_RDONLY | O_CLOEXEC, 0);
    return port.fd;
}

extern "C" int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (fd < 0 || fd != port.fd) {
        static const IoctlCall realIoctl = next<IoctlCall>("ioctl");
        return realIoctl(fd, request, arg);
    }
    port.ioctls.push_back(request);
    if (port.ioctlFails || request != TIOCMGET) {
        errno = ENOTTY;
        return -1;
    }
    *static_cast<int*>(arg) = port.lines;
    return 0;
}

class TestCarrierDevice : public QObject {
    Q_OBJECT
private slots:
    void init() { port = FakePort{}; }
    void readsCarrierDetect_data();
    void readsCarrierDetect();
    void opensWithoutTakingThePort();
    void missingDeviceOrFailedReadIsNoCarrier();
    void mappedPortReachesTheDevice();
};

void TestCarrierDevice::readsCarrierDetect_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("carrier");
    QTest::newRow("carrier detect alone") << int(TIOCM_CD) << true;
    QTest::newRow("data set ready alone") << int(TIOCM_DSR) << false;
    QTest::newRow("ring indicator alone") << int(TIOCM_RI) << false;
    QTest::newRow("clear to send alone") << int(TIOCM_CTS) << false;
    QTest::newRow("every line but carrier detect")
        << int(TIOCM_DSR | TIOCM_RI | TIOCM_CTS | TIOCM_DTR | TIOCM_RTS) << false;
    QTest::newRow("every line") << int(TIOCM_CD | TIOCM_DSR | TIOCM_RI | TIOCM_CTS | TIOCM_DTR |
                                       TIOCM_RTS)
                                << true;
    QTest::newRow("no line") << 0 << false;
}

void TestCarrierDevice::readsCarrierDetect() {
    QFETCH(int, lines);
    QFETCH(bool, carrier);
    port.lines = lines;
    SystemSerialDevices devices;
    QCOMPARE(devices.carrierDetected(QString::fromLatin1(FakeDevice)), carrier);
    QCOMPARE(port.ioctls, std::vector<unsigned long>{TIOCMGET});
}

void TestCarrierDevice::opensWithoutTakingThePort() {
    port.lines = TIOCM_CD;
    SystemSerialDevices devices;
    QVERIFY(devices.carrierDetected(QString::fromLatin1(FakeDevice)));
    QCOMPARE(port.openFlags.size(), std::size_t(1));
    const int flags = port.openFlags.front();
    QCOMPARE(flags & O_ACCMODE, O_RDONLY); // nothing is written to the port
    QVERIFY2(flags & O_NONBLOCK, "an open that waits for the carrier would stall the tick");
    QVERIFY2(flags & O_NOCTTY, "the port must not become the meter's terminal");
    QCOMPARE(flags & (O_CREAT | O_TRUNC | O_EXCL | O_APPEND), 0);
    // Only the modem lines are read: no exclusive use, no terminal setting.
    QCOMPARE(port.ioctls, std::vector<unsigned long>{TIOCMGET});
    // Closed at once, not held between ticks.
    errno = 0;
    QCOMPARE(::fcntl(port.fd, F_GETFD), -1);
    QCOMPARE(errno, EBADF);
}

void TestCarrierDevice::missingDeviceOrFailedReadIsNoCarrier() {
    SystemSerialDevices devices;
    port.lines = TIOCM_CD;
    port.ioctlFails = true;
    QVERIFY(!devices.carrierDetected(QString::fromLatin1(FakeDevice)));
    QCOMPARE(::fcntl(port.fd, F_GETFD), -1); // closed on the failure too
    port.exists = false;
    QVERIFY(!devices.carrierDetected(QString::fromLatin1(FakeDevice)));
}

void TestCarrierDevice::mappedPortReachesTheDevice() {
    // The carrier line the desktop meter uses, down to the device.
    SerialCarrierLine line;
    PortMap ports;
    ports.mapped[2] = QString::fromLatin1(FakeDevice);
    line.usePorts(ports);
    port.lines = TIOCM_CD;
    QVERIFY(line.carrierDetected(2));
    QCOMPARE(port.openFlags.size(), std::size_t(1));
    port.lines = TIOCM_DSR;
    QVERIFY(!line.carrierDetected(2));
    QCOMPARE(port.openFlags.size(), std::size_t(2)); // opened anew at each reading
}

QTEST_APPLESS_MAIN(TestCarrierDevice)
#include "tst_carrierdevice.moc"
