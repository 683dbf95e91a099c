// The meter's money and time in real processes: a meter held up by the system during a
// session, and one killed just after a stop.
#include "meter/log/sessionlog.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "tests/support/files.h"
#include "tests/support/inivalues.h"
#include "tests/support/loggedsessions.h"
#include "tests/support/programcopy.h"

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace taksivo;
using namespace taksivo::test;

namespace {
QString stored(const QString& iniPath, const QString& key) {
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return fileValues(file.readAll()).value(QStringLiteral("tele/") + key);
}
} // namespace

class TestLedgerProcess : public QObject {
    Q_OBJECT
private slots:
    void heldUpDuringACarrierSession();
    void killedAfterAStop_data();
    void killedAfterAStop();
};

void TestLedgerProcess::heldUpDuringACarrierSession() {
    // The loopback interface is up: the carrier is there from the first tick. A minute costs
    // 60, so each second is one unit of money.
    ProgramCopy copy(QStringLiteral(TAKSIVO_PROGRAM));
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nstart=0\r\n"
                                      "minute=60\r\nradio1=1\r\nport=1\r\n[Ports]\r\n"
                                      "com1=net:lo\r\n"));
    QVERIFY(copy.startHolding());
    const auto pid = pid_t(copy.process().processId());
    QTest::qWait(5000);
    ::kill(pid, SIGSTOP);
    QTest::qWait(20000);
    ::kill(pid, SIGCONT);
    QTest::qWait(5000);
    const QDateTime ended = QDateTime::currentDateTime();
    QCOMPARE(copy.endWith(SIGTERM), 0);

    const auto log = loggedSessions(QFileInfo(copy.iniPath()).absolutePath());
    QCOMPARE(log.size(), std::size_t(1));
    const SessionRecord& r = log[0];
    // The wall time since the logged start. That start has whole seconds (the session began
    // within the second after it), the tick that saw the carrier charged the first second at
    // once, and the end request came up to a tick after the last charged second: a second
    // either way, and half of one for the rounding of each tick's seconds.
    const double wall = double(r.start.msecsTo(ended)) / 1000.0;
    const double ahead = double(r.seconds) - wall;
    QVERIFY2(ahead > -1.5 && ahead < 1.5,
             qPrintable(QStringLiteral("%1 s counted of %2 s").arg(r.seconds).arg(wall)));
    const int storedSeconds = stored(copy.iniPath(), QStringLiteral("totalminute")).toInt() * 60 +
                              stored(copy.iniPath(), QStringLiteral("totalsecund")).toInt();
    QCOMPARE(storedSeconds, int(r.seconds));
    QCOMPARE(stored(copy.iniPath(), QStringLiteral("total")), moneyText(r.amount));
    QCOMPARE(moneyText(r.amount), moneyText(float(r.seconds)));
    QCOMPARE(r.start.secsTo(r.end), r.seconds);
}

void TestLedgerProcess::killedAfterAStop_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("total"); // stored after the next meter closed
    // 5.00 and the session: 0.12, the start's second and 80 more at 0.60.
    QTest::newRow("after a stop") << "stop"
                                  << "5.93";
    // Resumed with one second at once and 40 more.
    QTest::newRow("after a second stop") << "resume"
                                         << "6.34";
    QTest::newRow("after a reload in the setup dialog") << "reload"
                                                        << "5.93";
}

void TestLedgerProcess::killedAfterAStop() {
    QFETCH(QString, mode);
    QFETCH(QString, total);
    QTemporaryDir dir;
    const QString path = dir.path() + QLatin1Char('/');
    QProcess meter;
    meter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    meter.start(QStringLiteral(LEDGER_CHILD), {path, mode});
    QVERIFY(meter.waitForStarted());
    QVERIFY(meter.waitForReadyRead(60000));
    QCOMPARE(meter.readLine().trimmed(), QByteArray("ready"));
    QTest::qWait(2000);
    meter.kill();
    QVERIFY(meter.waitForFinished());
    QCOMPARE(meter.exitStatus(), QProcess::CrashExit);

    QProcess next;
    next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    next.start(QStringLiteral(LEDGER_CHILD), {path, QStringLiteral("close")});
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);

    const auto log = loggedSessions(dir.path());
    QCOMPARE(log.size(), std::size_t(1));
    QCOMPARE(log[0].endedBy, QStringLiteral("manual"));
    const QString ini = path + QStringLiteral("taksivo.Ini");
    QCOMPARE(stored(ini, QStringLiteral("total")), total);
    // The stored total grew by what the log holds.
    QCOMPARE(moneyText(toSingle(5.0 + decimalNumber(moneyText(log[0].amount)))), total);
}

QTEST_MAIN(TestLedgerProcess)
#include "tst_ledger_process.moc"
