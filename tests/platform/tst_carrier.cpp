// Which device a port number stands for, and how the line of each kind of device is read.
#include "platform/carrier.h"

#include <QStringList>
#include <QTest>

#include <map>

using namespace taksivo;

namespace {
// Checks the path from a port number to a carrier reading in three stages: PortMap picks a device
// name, MappedCarrierLine sends that name to the serial or the network layer, and the layer
// answers yes or no. The two fakes stand in for those layers and log what they are asked, so a
// test can tell a reading that found no carrier from one that was not made. The last tests leave
// the fakes behind and check the interface name rule and the system layers themselves.
class FakeDevices final : public SerialDevices {
public:
    // Logs the path before looking it up, so an unknown device still shows in the log although it
    // reads as no carrier.
    bool carrierDetected(const QString& path) override {
        read.append(path);
        const auto it = lines.find(path);
        return it != lines.end() && it->second;
    }
    std::map<QString, bool> lines;
    QStringList read;
};

class FakeInterfaces final : public NetworkInterfaces {
public:
    // The name arrives without its "net:" prefix: port 4 mapped to "net:ppp0" is looked up here as
    // "ppp0".
    bool isUp(const QString& name) override {
        asked.append(name);
        const auto it = up.find(name);
        return it != up.end() && it->second;
    }
    std::map<QString, bool> up;
    QStringList asked;
};

PortMap map(std::map<int, QString> mapped) {
    PortMap ports;
    ports.mapped = std::move(mapped);
    return ports;
}
} // namespace

class TestCarrier : public QObject {
    Q_OBJECT
private slots:
    void portDevice_data();
    void portDevice();
    void mappedPortReadsMappedDevice();
    void networkInterfaceFollowsUpAndDown();
    void portWithoutDeviceReadsNothing();
    void plainInterfaceName_data();
    void plainInterfaceName();
    void systemLayers();
};

// Ports 1 to 4 fall back to /dev/ttyS0 to /dev/ttyS3, one below the port number. Outside that
// range only a mapping gives a device, so 5 yields an empty name while 9 has one.
void TestCarrier::portDevice_data() {
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");
    QTest::newRow("COM1") << 1 << QStringLiteral("/dev/ttyS0");
    QTest::newRow("COM2 mapped") << 2 << QStringLiteral("/dev/ttyACM0");
    QTest::newRow("COM3 to a network interface") << 3 << QStringLiteral("net:ppp0");
    QTest::newRow("COM4") << 4 << QStringLiteral("/dev/ttyS3");
    QTest::newRow("port 0") << 0 << QString();
    QTest::newRow("port 5") << 5 << QString();
    QTest::newRow("port 9 mapped") << 9 << QStringLiteral("/dev/ttyUSB0");
}

void TestCarrier::portDevice() {
    QFETCH(int, port);
    QFETCH(QString, device);
    const PortMap ports = map({{2, QStringLiteral("/dev/ttyACM0")},
                               {3, QStringLiteral("net:ppp0")},
                               {9, QStringLiteral("/dev/ttyUSB0")}});
#ifndef Q_OS_WIN
    // The expected fallback names are Unix device paths, so nothing is compared on Windows.
    QCOMPARE(ports.device(port), device);
#endif
}

void TestCarrier::mappedPortReadsMappedDevice() {
    FakeDevices devices;
    FakeInterfaces interfaces;
    MappedCarrierLine line(devices, interfaces);
    devices.lines[QStringLiteral("/dev/ttyS0")] = true;
    devices.lines[QStringLiteral("/dev/ttyACM0")] = false;
    QVERIFY(line.carrierDetected(1));

    // The mapping is changed on a line already in use, and the next reading must follow it.
    line.usePorts(map({{1, QStringLiteral("/dev/ttyACM0")}}));
    QVERIFY(!line.carrierDetected(1));
    devices.lines[QStringLiteral("/dev/ttyACM0")] = true;
    QVERIFY(line.carrierDetected(1));
    // The other ports keep their standard devices.
    QVERIFY(!line.carrierDetected(2));
    // Four readings leave four entries in call order. The repeated /dev/ttyACM0 shows that the
    // second answer came from a new read and not from a remembered one.
    QCOMPARE(devices.read,
             QStringList({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyACM0"),
                          QStringLiteral("/dev/ttyACM0"), QStringLiteral("/dev/ttyS1")}));
    QVERIFY(interfaces.asked.isEmpty());
}

void TestCarrier::networkInterfaceFollowsUpAndDown() {
    FakeDevices devices;
    FakeInterfaces interfaces;
    MappedCarrierLine line(devices, interfaces);
    line.usePorts(map({{4, QStringLiteral("net:ppp0")}}));
    QVERIFY(!line.carrierDetected(4)); // no such interface yet
    interfaces.up[QStringLiteral("ppp0")] = true;
    QVERIFY(line.carrierDetected(4));
    interfaces.up[QStringLiteral("ppp0")] = false;
    QVERIFY(!line.carrierDetected(4));
    interfaces.up[QStringLiteral("ppp0")] = true;
    QVERIFY(line.carrierDetected(4));
    // One query for each of the four readings, including the first, when the interface was
    // unknown.
    QCOMPARE(interfaces.asked.size(), 4);
    QVERIFY(devices.read.isEmpty()); // nothing is opened
}

void TestCarrier::portWithoutDeviceReadsNothing() {
    FakeDevices devices;
    FakeInterfaces interfaces;
    MappedCarrierLine line(devices, interfaces);
    // A prefix with no name after it counts as no device.
    line.usePorts(map({{2, QStringLiteral("net:")}}));
    QVERIFY(!line.carrierDetected(0));
    QVERIFY(!line.carrierDetected(5));
    QVERIFY(!line.carrierDetected(2));
    // The fakes would answer false for unknown names as well, so only the empty logs prove that
    // neither layer was asked.
    QVERIFY(devices.read.isEmpty());
    QVERIFY(interfaces.asked.isEmpty());
}

void TestCarrier::plainInterfaceName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("ppp0") << QStringLiteral("ppp0") << true;
    // Linux allows 16 bytes for an interface name including the closing NUL, which leaves 15 for
    // the text.
    QTest::newRow("15 bytes") << QStringLiteral("wlp0s20f3abcdef") << true;
    QTest::newRow("16 bytes") << QStringLiteral("wlp0s20f3abcdefg") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow(".") << QStringLiteral(".") << false;
    QTest::newRow("..") << QStringLiteral("..") << false;
    // Dots are refused only when they are the whole name, as in the two rows above.
    QTest::newRow("..x") << QStringLiteral("..x") << true;
    QTest::newRow("path") << QStringLiteral("lo/../lo") << false;
    QTest::newRow("leading slash") << QStringLiteral("/lo") << false;
    QTest::newRow("alias") << QStringLiteral("eth0:1") << false;
    QTest::newRow("space") << QStringLiteral("lo ") << false;
    QTest::newRow("newline") << QStringLiteral("lo\n") << false;
    // A C string would end at the NUL and pass for "lo", so the name has to be refused while its
    // full length is known.
    QTest::newRow("NUL") << QString(QStringLiteral("lo") + QChar(0)) << false;
}

void TestCarrier::plainInterfaceName() {
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(isPlainInterfaceName(name), plain);
}

void TestCarrier::systemLayers() {
    SystemSerialDevices devices;
    QVERIFY(!devices.carrierDetected(QStringLiteral("/nonexistent/ttyS9")));
    // This path does open, unlike the one before it, so the false answer has to come from the
    // failed reading of modem lines.
    QVERIFY(!devices.carrierDetected(QStringLiteral("/dev/null"))); // not a terminal
    SystemNetworkInterfaces interfaces;
    QVERIFY(!interfaces.isUp(QStringLiteral("nosuch0")));
#ifdef Q_OS_LINUX
    // Relies on the machine that runs the test having its loopback interface up.
    QVERIFY(interfaces.isUp(QStringLiteral("lo")));
    // Would read the loopback's own entry if the name reached the path as it stands.
    QVERIFY(!interfaces.isUp(QStringLiteral("lo/../lo")));
    QVERIFY(!interfaces.isUp(QStringLiteral("../net/lo")));
#endif
}

QTEST_MAIN(TestCarrier)
#include "tst_carrier.moc"
