// The data volume of a session on a port mapped to a network interface, as the meter counts
// it, logs it and charges it: on interface counters the test writes, and on a real veth pair
// in a network namespace of the test's own.
#include "meter/core/form1.h"
#include "meter/log/sessionlog.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/loggedsessions.h"
#include "tests/support/testapp.h"
#include "tests/support/vethpair.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstring>

using namespace taksivo;
using namespace taksivo::test;

namespace {
void second(TestApp& app, int count = 1) {
    for (int i = 0; i < count; ++i) {
        app.t.clock.set(app.t.clock.now().addSecs(1));
        app.tick();
    }
}

const QByteArray OnInterface = "[Ports]\r\ncom1=net:tkv1\r\n";

// The counters of interface tkv1 under `dir`, as the system's directory of interfaces has them.
void writeCounters(const QString& dir, int index, quint64 received, quint64 sent) {
    const QString base = dir + QStringLiteral("/tkv1/");
    QDir().mkpath(base + QStringLiteral("statistics"));
    const auto put = [&](const QString& name, quint64 value) {
        QFile f(base + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray::number(value) + '\n');
    };
    put(QStringLiteral("ifindex"), quint64(index));
    put(QStringLiteral("statistics/rx_bytes"), received);
    put(QStringLiteral("statistics/tx_bytes"), sent);
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
} // namespace

class TestMeterVolume : public QObject {
    Q_OBJECT
private slots:
    void priced_data();
    void priced();
    void noPriceIsBitIdentical_data();
    void noPriceIsBitIdentical();
    void volumeBudgetAlerts();
    void realInterface();
};

void TestMeterVolume::priced_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("readings");
    QTest::addColumn<QString>("amounts");
    // Readings "received/sent": the first at the start, one a minute after it, the last also
    // at the stop; " | " between sessions of the same period.
    const auto row = [](const char* name, const char* keys, const char* readings,
                        const char* amounts) {
        QTest::newRow(name) << QByteArray("start=0\r\nminute=0\r\nport=1\r\n") + keys
                            << QString::fromLatin1(readings) << QString::fromLatin1(amounts);
    };
    row("nothing set", "", "0/0 5000000/5000000", "0.00");
    row("an allowance alone", "allowance=100\r\n", "0/0 500000000/0", "0.00");
    row("10 per GB", "gbprice=10.00\r\n", "0/0 2500000/0 4000000/0", "0.04");
    row("one byte starts a MB", "gbprice=10.00\r\n", "0/0 1/0", "0.01");
    row("within the allowance", "gbprice=10.00\r\nallowance=5\r\n", "0/0 2500000/2500000", "0.00");
    row("a byte past the allowance", "gbprice=10.00\r\nallowance=5\r\n", "0/0 2500000/2500001",
        "0.01");
    row("counters that do not start at zero", "gbprice=10.00\r\n",
        "7000000000/3000000000 7001000000/3000500000", "0.02");
    row("an earlier session used the allowance", "gbprice=1000.00\r\nallowance=3\r\n",
        "0/0 2000000/0 | 0/0 1500000/0 2000000/0", "0.00 1.00");
    row("beside the price per minute",
        "gbprice=10.00\r\n"
        "start=0.12\r\nminute=0.60\r\n",
        "0/0 1500000/0", "0.75");
}

void TestMeterVolume::priced() {
    QFETCH(QByteArray, keys);
    QFETCH(QString, readings);
    QFETCH(QString, amounts);
    // The row's own start and minute prices come first in the section.
    if (keys.contains("start=0.12"))
        keys.replace("start=0\r\nminute=0\r\n", "");
    TestApp app(tele(keys) + OnInterface);
    app.t.clock.set(2026, 12, 22, 10, 0, 0);
    app.start();
    TForm1& f = app.form1();
    const QString counters = app.dir() + QStringLiteral("net");
    f.InterfaceDirectory = counters;
    int index = 0;
    QStringList logged;
    quint64 counted = 0;
    for (const QString& session : readings.split(QStringLiteral(" | "))) {
        const QStringList steps = session.split(u' ');
        quint64 base[2] = {};
        ++index; // each session on an interface made anew, as ppp0 is at each dial
        for (int i = 0; i < steps.size(); ++i) {
            const QStringList v = steps[i].split(u'/');
            const quint64 received = v[0].toULongLong(), sent = v[1].toULongLong();
            writeCounters(counters, index, received, sent);
            if (i == 0) {
                base[0] = received;
                base[1] = sent;
                f.Button2Click();
            } else {
                second(app, 60);
            }
            if (i == steps.size() - 1) {
                f.Button2Click();
                counted += received - base[0] + sent - base[1];
                logged.append(moneyText(f.meter.SessionAmount));
                f.ResetSessionDisplay(); // the next session is a fresh one
            }
        }
    }
    QCOMPARE(logged.join(u' '), amounts);
    const auto log = loggedSessions(app.dir());
    QStringList loggedAmounts;
    quint64 loggedBytes = 0;
    for (const SessionRecord& r : log) {
        loggedAmounts.append(moneyText(r.amount));
        loggedBytes += quint64(r.receivedBytes + r.sentBytes);
    }
    QCOMPARE(loggedAmounts.join(u' '), amounts);
    QCOMPARE(loggedBytes, counted);
}

void TestMeterVolume::noPriceIsBitIdentical_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::newRow("nothing set") << QByteArray();
    QTest::newRow("both 0 in the file") << QByteArray("gbprice=0.00\r\nallowance=0\r\n");
    QTest::newRow("an allowance alone") << QByteArray("allowance=100\r\n");
    QTest::newRow("a price within the allowance")
        << QByteArray("gbprice=10.00\r\nallowance=1000\r\n");
}

void TestMeterVolume::noPriceIsBitIdentical() {
    QFETCH(QByteArray, keys);
    // The same session on a serial port and on an interface with a lot of traffic.
    const QByteArray profile = "start=0.12\r\nminute=0.60\r\nport=1\r\n" + keys;
    TestApp serial(tele(profile)), network(tele(profile) + OnInterface);
    const QString counters = network.dir() + QStringLiteral("net");
    network.form1().InterfaceDirectory = counters;
    writeCounters(counters, 1, 0, 0);
    for (TestApp* app : {&serial, &network}) {
        app->t.clock.set(2026, 12, 22, 10, 0, 0);
        app->start();
        app->form1().Button2Click();
    }
    for (int s = 1; s <= 200; ++s) {
        writeCounters(counters, 1, quint64(s) * 1000003, quint64(s) * 700001);
        second(serial);
        second(network);
        QVERIFY2(sameBits(serial.form1().meter.SessionAmount, network.form1().meter.SessionAmount),
                 qPrintable(QStringLiteral("second %1").arg(s)));
    }
    serial.form1().Button2Click();
    network.form1().Button2Click();
    QVERIFY(sameBits(serial.form1().meter.SessionAmount, network.form1().meter.SessionAmount));
    const auto a = loggedSessions(serial.dir()), b = loggedSessions(network.dir());
    QCOMPARE(a.size(), std::size_t(1));
    QCOMPARE(b.size(), std::size_t(1));
    QVERIFY(sameBits(a[0].amount, b[0].amount));
    QCOMPARE(a[0].receivedBytes + a[0].sentBytes, std::int64_t(0));
    QCOMPARE(b[0].receivedBytes, std::int64_t(200) * 1000003);
    QCOMPARE(b[0].sentBytes, std::int64_t(200) * 700001);
    // The status line's tooltip has the volume; a serial port has none.
    QCOMPARE(network.form1().StatusBar2->toolTip(),
             QStringLiteral("Data: 200.00 MB modtaget, 140.00 MB sendt"));
    QCOMPARE(serial.form1().StatusBar2->toolTip(), QString());
}

// The meter on a veth pair in a network namespace the test makes: the test runs itself again
// inside it, where it sends frames over the pair, removes it and makes it anew.
// A budget of data volume alone: the running session's bytes count as they are read each
// minute, and the alert speaks of the volume.
void TestMeterVolume::volumeBudgetAlerts() {
    TestApp app(tele("start=0\r\nminute=0\r\nport=1\r\nbudgetvolume=10\r\n") + OnInterface);
    app.t.clock.set(2026, 12, 22, 10, 0, 0);
    app.start();
    TForm1& f = app.form1();
    const QString counters = app.dir() + QStringLiteral("net");
    f.InterfaceDirectory = counters;
    writeCounters(counters, 1, 0, 0);
    f.Button2Click();
    writeCounters(counters, 1, 5000000, 2999999);
    second(app, 60);
    QVERIFY(app.t.notifications.shown.empty());
    writeCounters(counters, 1, 5000000, 3000000);
    second(app, 60);
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(1));
    QCOMPARE(app.t.notifications.shown[0].text,
             QStringLiteral("80 % af datamængden for Tele er brugt: 8.00 MB af 10.00 MB"));
    writeCounters(counters, 1, 7000000, 3000000);
    second(app, 60);
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(2));
    QCOMPARE(app.t.notifications.shown[1].text,
             QStringLiteral("100 % af datamængden for Tele er brugt: 10.00 MB af 10.00 MB"));
}

void TestMeterVolume::realInterface() {
    using namespace veth;
    if (!qEnvironmentVariableIsSet("TAKSIVO_VOLUME_NAMESPACE")) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAKSIVO_VOLUME_NAMESPACE"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                     QStringLiteral("--net"), QStringLiteral("--mount"),
                     QCoreApplication::applicationFilePath(), QStringLiteral("realInterface")});
        if (!child.waitForStarted(10000))
            QSKIP("unshare cannot be started");
        if (!child.waitForFinished(60000)) {
            child.kill();
            child.waitForFinished();
            QFAIL("the test in the namespace did not finish in 60 s");
        }
        const QString errors = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
        const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
        // unshare refused, or the namespace could not be set up (exit 2).
        if (child.exitStatus() == QProcess::NormalExit &&
            (child.exitCode() == 2 || (child.exitCode() == 1 && errors.startsWith("unshare:"))))
            QSKIP(qPrintable(QStringLiteral("no network namespace of our own: ") + errors));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 qPrintable(output + errors));
        return;
    }

    alarm(50); // bounded, whatever goes wrong
    setUpNamespace();
    makePair();
    TestApp app(tele("start=0.12\r\nminute=0.60\r\nport=1\r\n") + OnInterface);
    app.t.clock.set(2026, 12, 22, 10, 0, 0);
    app.start();
    TForm1& f = app.form1();
    const auto last = [&] {
        const auto log = loggedSessions(app.dir());
        return log.empty() ? SessionRecord() : log.back();
    };
    f.Button2Click();
    sendFrames(Near, 30); // tkv1 receives them
    sendFrames(Far, 20);
    second(app, 60);
    // What the log has is what the interface counted.
    QCOMPARE(last().receivedBytes, std::int64_t(kernelCount("rx_bytes")));
    QCOMPARE(last().sentBytes, std::int64_t(kernelCount("tx_bytes")));
    QCOMPARE(last().receivedBytes, std::int64_t(30 * FrameBytes));
    QCOMPARE(last().sentBytes, std::int64_t(20 * FrameBytes));

    // Gone for a minute: what was counted stays.
    run({"ip", "link", "del", Far});
    second(app, 60);
    QCOMPARE(last().receivedBytes, std::int64_t(30 * FrameBytes));
    QCOMPARE(last().sentBytes, std::int64_t(20 * FrameBytes));

    // Made anew with more traffic than before: counted from zero, once.
    makePair();
    sendFrames(Near, 100);
    sendFrames(Far, 70);
    second(app, 60);
    QCOMPARE(last().receivedBytes, std::int64_t(130 * FrameBytes));
    QCOMPARE(last().sentBytes, std::int64_t(90 * FrameBytes));

    // Made anew between two readings, with less: the stop counts it too.
    run({"ip", "link", "del", Far});
    makePair();
    sendFrames(Near, 1);
    sendFrames(Far, 1);
    second(app, 10);
    f.Button2Click();
    QCOMPARE(kernelCount("rx_bytes"), std::uint64_t(FrameBytes));
    const SessionRecord r = last();
    QCOMPARE(r.endedBy, EndedBy::Manual);
    QCOMPARE(r.seconds, std::int64_t(190));
    QCOMPARE(r.receivedBytes, std::int64_t(131 * FrameBytes));
    QCOMPARE(r.sentBytes, std::int64_t(91 * FrameBytes));
    // No price per GB: the minutes alone.
    QCOMPARE(moneyText(r.amount), QStringLiteral("2.03"));
}

QTEST_MAIN(TestMeterVolume)
#include "tst_meter_volume.moc"
