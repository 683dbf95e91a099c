// The section "Ports": old files keep their bytes, a mapped port meters on its device, and
// the "Modem" tab shows the device each port number stands for.
#include "meter/settings/beregningform.h"
#include "tests/support/files.h"
#include "tests/support/testapp.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <map>

using namespace taksivo;
using namespace taksivo::test;

namespace {
class FakeDevices final : public SerialDevices {
public:
    bool carrierDetected(const QString& path) override { return lines[path]; }
    std::map<QString, bool> lines;
};

class FakeInterfaces final : public NetworkInterfaces {
public:
    bool isUp(const QString& name) override { return up[name]; }
    std::map<QString, bool> up;
};

// The meter on the real port mapping, with doubles of the devices and interfaces below it.
class MappedMeter {
public:
    explicit MappedMeter(const QByteArray& ini)
        : services{t.clock,    line,    t.programs,  t.messages, t.modals,       t.title,
                   t.printing, t.files, t.saveFiles, t.modules,  t.notifications} {
        QVERIFY(writeFile(m_dir.path() + QStringLiteral("/taksivo.Ini"), ini));
        app = std::make_unique<MeterApp>(services, m_dir.path() + QStringLiteral("/taksivo"));
        form1().Timer1->stop();
        form1().FormActivate();
    }
    TForm1& form1() { return app->form1(); }
    void tick() { form1().Timer1Timer(); }

    TestServices t;
    FakeDevices devices;
    FakeInterfaces interfaces;
    MappedCarrierLine line{devices, interfaces};
    Services services;
    std::unique_ptr<MeterApp> app;

private:
    QTemporaryDir m_dir;
};

QByteArray savedOnce(const QByteArray& ini) {
    TestApp app(ini);
    app.start();
    app.form1().close();
    return app.iniBytes();
}
} // namespace

class TestPorts : public QObject {
    Q_OBJECT
private slots:
    void oldFileSavesAsBefore();
    void mappedPortMeters_data();
    void mappedPortMeters();
    void modemTabShowsDevice();
    void storedPortOutsideTheList();
};

void TestPorts::oldFileSavesAsBefore() {
    const QByteArray old = savedOnce(tele("port=2\r\nradio1=1\r\n"));
    QVERIFY(!old.contains("Ports"));
    QCOMPARE(savedOnce(old), old);
    // A section the user wrote stays where and as it is; no other key changes.
    const QByteArray mapped = old + "[Ports]\r\ncom2 = /dev/ttyACM0\r\n";
    QCOMPARE(savedOnce(mapped), mapped);
}

void TestPorts::mappedPortMeters_data() {
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<bool>("network");
    QTest::newRow("serial device") << QByteArray("com2=/dev/ttyACM0\r\n") << false;
    QTest::newRow("network interface") << QByteArray("com2=net:ppp0\r\n") << true;
}

void TestPorts::mappedPortMeters() {
    QFETCH(QByteArray, mapping);
    QFETCH(bool, network);
    MappedMeter m(tele("radio1=1\r\nport=2\r\n[Ports]\r\n" + mapping));
    TForm1& f = m.form1();
    const auto online = [&](bool on) {
        if (network)
            m.interfaces.up[QStringLiteral("ppp0")] = on;
        else
            m.devices.lines[QStringLiteral("/dev/ttyACM0")] = on;
    };
    // The standard device of COM2 does not count.
    m.devices.lines[QStringLiteral("/dev/ttyS1")] = true;
    m.tick();
    QVERIFY(!f.meter.Running);
    online(true);
    m.tick();
    QVERIFY(f.meter.Running);
    m.tick();
    QVERIFY(f.meter.Running);
    online(false);
    m.tick();
    QVERIFY(!f.meter.Running);
    online(true);
    m.tick();
    QVERIFY(f.meter.Running);
}

void TestPorts::modemTabShowsDevice() {
    TestApp app(tele("port=2\r\n[Ports]\r\ncom2=/dev/ttyUSB0\r\ncom3=net:ppp0\r\n"));
    app.start();
    TBeregningForm& s = *app.forms().BeregningForm;
    QCOMPARE(s.Label7->text(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(s.Label7->parentWidget(), static_cast<QWidget*>(s.GroupBox10));
    // The user picks other ports.
    for (const auto& [item, device] : {std::pair{0, "/dev/ttyS0"}, std::pair{2, "net:ppp0"}}) {
        s.ComboBox14->setCurrentIndex(item);
        emit s.ComboBox14->activated(item);
        QCOMPARE(s.Label7->text(), QLatin1String(device));
    }
    // The next load shows the stored port's device again.
    app.form1().LoadSettings();
    QCOMPARE(s.Label7->text(), QStringLiteral("/dev/ttyUSB0"));
}

void TestPorts::storedPortOutsideTheList() {
    // A hand-edited port number meters on its mapping; without one it has no device.
    MappedMeter m(tele("radio1=1\r\nport=7\r\n[Ports]\r\ncom7=net:ppp0\r\n"));
    m.interfaces.up[QStringLiteral("ppp0")] = true;
    m.tick();
    QVERIFY(m.form1().meter.Running);
    MappedMeter unmapped(tele("radio1=1\r\nport=7\r\n"));
    unmapped.devices.lines[QStringLiteral("/dev/ttyS6")] = true;
    unmapped.tick();
    QVERIFY(!unmapped.form1().meter.Running);
    QVERIFY(unmapped.form1().forms().BeregningForm->Label7->text().isEmpty());
}

QTEST_MAIN(TestPorts)
#include "tst_ports.moc"
