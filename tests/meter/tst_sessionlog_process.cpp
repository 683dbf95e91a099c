// The session log across processes: a meter killed during a session, and the export run from
// the command line.
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessionstats.h"
#include "platform/text.h"
#include "tests/support/exact.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {
SessionRecord session(const char* provider, const QDateTime& start, float amount) {
    SessionRecord r;
    r.provider = QString::fromUtf8(provider);
    r.start = start;
    r.end = start.addSecs(300);
    r.seconds = 300;
    r.startPrice = 0.12f;
    r.minutePrice = 0.47f;
    r.amount = amount;
    r.currency = QStringLiteral("Kroner");
    r.startedBy = StartedBy::Manual;
    r.endedBy = EndedBy::Manual;
    return r;
}
} // namespace

class TestSessionLogProcess : public QObject {
    Q_OBJECT
private slots:
    void killedMeterKeepsTheSessionToItsLastMinute_data();
    void killedMeterKeepsTheSessionToItsLastMinute();
    void commandLineExport_data();
    void commandLineExport();
};

void TestSessionLogProcess::killedMeterKeepsTheSessionToItsLastMinute_data() {
    QTest::addColumn<int>("ran");      // seconds of the session before the kill
    QTest::addColumn<int>("recorded"); // seconds in the log: the last whole minute
    QTest::addColumn<QString>("amount");
    QTest::newRow("90 s") << 90 << 60 << "0.61";    // the start's second and 60
    QTest::newRow("150 s") << 150 << 120 << "1.21"; // the start's second and 120
}

void TestSessionLogProcess::killedMeterKeepsTheSessionToItsLastMinute() {
    QFETCH(int, ran);
    QFETCH(int, recorded);
    QFETCH(QString, amount);
    QProcess child;
    child.start(QStringLiteral(SESSIONLOG_CHILD), {QString::number(ran)});
    QVERIFY(child.waitForStarted());
    QVERIFY2(child.waitForReadyRead(60000), child.readAllStandardError().constData());
    const QString dir = QString::fromLocal8Bit(child.readLine()).trimmed();
    QVERIFY(!dir.isEmpty());
    const auto removeDir = qScopeGuard([&] { QDir(dir).removeRecursively(); });
    child.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(child.waitForFinished());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QString path = dir + QStringLiteral("taksivo.sessions.sqlite");
    {
        SessionLog log;
        QVERIFY2(log.open(path), qPrintable(log.error()));
        const auto records = log.records();
        QVERIFY(records);
        QCOMPARE(records->size(), std::size_t(1));
        const SessionRecord& r = records->front();
        QCOMPARE(r.seconds, std::int64_t(recorded));
        QCOMPARE(r.start, QDateTime(QDate(2026, 12, 22), QTime(10, 0, 0)));
        QCOMPARE(r.end, QDateTime(QDate(2026, 12, 22), QTime(10, 0, 0)).addSecs(recorded));
        QCOMPARE(moneyText(r.amount), amount);
        QCOMPARE(r.endedBy, EndedBy::Running);
    }
    // The next meter to write the log marks it as interrupted.
    SessionRecorder recorder(path);
    QVERIFY(recorder.log());
    QCOMPARE(recorder.log()->records()->front().endedBy, EndedBy::Interrupted);
}

void TestSessionLogProcess::commandLineExport_data() {
    QTest::addColumn<QStringList>("arguments"); // OUT stands for the output file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // the start of the error output
    QTest::addColumn<QString>("month");   // of the file's records; "all", or "" for no file
    QTest::newRow("a month") << QStringList{"--export-sessions", "OUT", "--month", "2026-02"} << 0
                             << ""
                             << "2026-02";
    QTest::newRow("month first") << QStringList{"--month", "2026-03", "--export-sessions", "OUT"}
                                 << 0 << ""
                                 << "2026-03";
    QTest::newRow("all") << QStringList{"--export-sessions", "OUT"} << 0 << ""
                         << "all";
    QTest::newRow("an empty month")
        << QStringList{"--export-sessions", "OUT", "--month", "2025-02"} << 0 << ""
        << "2025-02";
    QTest::newRow("bad month") << QStringList{"--export-sessions", "OUT", "--month", "2026-13"} << 1
                               << "taksivo: the month \"2026-13\" is not of the form YYYY-MM"
                               << "";
    QTest::newRow("no file") << QStringList{"--export-sessions"} << 1
                             << "taksivo: Missing value after '--export-sessions'."
                             << "";
    QTest::newRow("unknown argument")
        << QStringList{"--export-sessions", "OUT", "--all"} << 1 << "taksivo: Unknown option 'all'."
        << "";
    QTest::newRow("unwritable file") << QStringList{"--export-sessions", "no such folder/out.csv"}
                                     << 1 << "taksivo: cannot write no such folder/out.csv"
                                     << "";
}

void TestSessionLogProcess::commandLineExport() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, month);
    // The program finds the log beside its settings, in its own directory.
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("taksivo"));
    QVERIFY(QFile::copy(QStringLiteral(TAKSIVO_PROGRAM), program));
    std::vector<SessionRecord> all;
    {
        SessionLog log;
        QVERIFY(log.open(dir.filePath(QStringLiteral("taksivo.sessions.sqlite"))));
        all = {session("Tele", QDateTime(QDate(2026, 2, 1), QTime(8, 0)), 1.25f),
               session("Net, \"fast\"", QDateTime(QDate(2026, 2, 27), QTime(23, 59, 59)), 0.5f),
               session("Tele", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 10.0f)};
        for (SessionRecord& r : all)
            QVERIFY(log.append(r));
    }
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    arguments.replaceInStrings(QStringLiteral("OUT"), out);

    QProcess p;
    p.setWorkingDirectory(dir.path());
    // No display is needed.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    QCOMPARE(p.readAllStandardOutput(), QByteArray());
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    if (message.isEmpty())
        QCOMPARE(errors, QString());
    else
        QVERIFY2(errors.startsWith(message), qPrintable(errors));

    QCOMPARE(QFile::exists(out), !month.isEmpty());
    if (month.isEmpty())
        return;
    std::vector<SessionRecord> expected;
    for (const SessionRecord& r : all)
        if (month == QLatin1String("all") || r.start.toString(QStringLiteral("yyyy-MM")) == month)
            expected.push_back(r);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), sessionsCsv(expected));
}

QTEST_MAIN(TestSessionLogProcess)
#include "tst_sessionlog_process.moc"
