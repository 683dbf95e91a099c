// The session log across processes: a meter killed during a session, and the export run from
// the command line.
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessionstats.h"
#include "platform/text.h"
#include "tests/support/exact.h"
#include "tests/support/smallfs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// Builds a record with fixed prices and a fixed length of 300 seconds. The amount is taken as
// given and not worked out from the prices, so a record may hold 1.25 although 0.12 plus five
// minutes at 0.47 would make 2.47.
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

// A copy of the program in a folder of its own, beside a log of three sessions (its settings
// and the log are found there), run from the command line as a user runs it, with no display.
class ProgramWithLog {
public:
    // Each step runs only while m_ok still holds, so the first failure skips the later opening and
    // appends and shows in ok(). The log object is local and is gone before a test can start the
    // program on the same file.
    ProgramWithLog() {
        m_ok = QFile::copy(QStringLiteral(TAKSIVO_PROGRAM), path(QStringLiteral("taksivo")));
        SessionLog log;
        m_ok = m_ok && log.open(path(QStringLiteral("taksivo.sessions.sqlite")));
        // The dates lie at the edges of a month: the second session starts in the last minute of
        // 27 February and ends on the 28th, the third starts at the first moment of March. So
        // 2026-02 selects two sessions and 2026-03 one. The comma and quotes in the second
        // provider need escaping in CSV.
        all = {session("Tele", QDateTime(QDate(2026, 2, 1), QTime(8, 0)), 1.25f),
               session("Net, \"fast\"", QDateTime(QDate(2026, 2, 27), QTime(23, 59, 59)), 0.5f),
               session("Tele", QDateTime(QDate(2026, 3, 1), QTime(0, 0)), 10.0f)};
        for (SessionRecord& r : all)
            m_ok = m_ok && log.append(r);
    }
    // To be checked before run(), since a failed copy or append would otherwise show up as a wrong
    // export.
    bool ok() const { return m_ok; }
    // Joins the names as text and leaves "sub/.." in place. An empty name gives the folder itself,
    // without a slash at its end.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Runs `program` (the copy when empty) with `arguments`; false when it did not end by itself.
    bool run(const QStringList& arguments, const QString& program = {}) {
        QProcess p;
        // Relative file names on the command line land in the temporary folder, which is removed
        // with this object.
        p.setWorkingDirectory(m_dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test's own environment may name a display or a Qt platform. Passed on, it would hide
        // an export that cannot run without one.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        p.start(program.isEmpty() ? path(QStringLiteral("taksivo")) : program, arguments);
        // Waits 30 seconds at most. On false, exitCode, output and errors keep their values from
        // before the call, so callers must check the result first.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return false;
        exitCode = p.exitCode();
        // Standard output stays as bytes because it is compared with the CSV byte for byte; the
        // error output is text for messages.
        output = p.readAllStandardOutput();
        errors = QString::fromLocal8Bit(p.readAllStandardError());
        return true;
    }
    // The CSV of the sessions of `month` ("yyyy-MM"), of all when it is "all".
    QByteArray csv(const QString& month) const {
        // A session belongs to the month of its start, in the order of the log. The text comes
        // from sessionsCsv, so a comparison with it tells which records were written and where. A
        // month without sessions gives what sessionsCsv makes of an empty list.
        std::vector<SessionRecord> expected;
        for (const SessionRecord& r : all)
            if (month == QLatin1String("all") ||
                r.start.toString(QStringLiteral("yyyy-MM")) == month)
                expected.push_back(r);
        return sessionsCsv(expected);
    }

    std::vector<SessionRecord> all;
    // Stays -1 until a run ends by itself, so it cannot be taken for an exit code of 0, 1 or 2.
    int exitCode = -1;
    QByteArray output;
    QString errors;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// The marker keeps a file that is missing or unreadable apart from an empty one, so a file that
// vanishes between two calls makes the comparison fail.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}
} // namespace

// Qt Test calls each slot once per row of the slot of the same name ending in _data, or once if
// there is none. A failed QVERIFY or QCOMPARE returns from the slot at once, so cleaning up has to
// rest on destructors.
class TestSessionLogProcess : public QObject {
    Q_OBJECT
private slots:
    void killedMeterKeepsTheSessionToItsLastMinute_data();
    void killedMeterKeepsTheSessionToItsLastMinute();
    void commandLineExport_data();
    void commandLineExport();
    void exportNeverWritesOverOwnFiles_data();
    void exportNeverWritesOverOwnFiles();
    void fileNameBytesKept();
    void partialSpaceNamesTheCause();
};

// Whole minutes count: of 90 seconds 60 are kept and 30 lost. The amounts follow 0.01 a second
// with one second more than recorded: 61 × 0.01 = 0.61 and 121 × 0.01 = 1.21.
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
    // The first line the child prints is both the name of its folder and the sign that it may be
    // killed. Killing it before that line would leave no folder name to look in.
    QVERIFY2(child.waitForReadyRead(60000), child.readAllStandardError().constData());
    const QString dir = QString::fromLocal8Bit(child.readLine()).trimmed();
    QVERIFY(!dir.isEmpty());
    // Set up before the checks that follow, so the folder goes even when one fails. Being declared
    // before the meter and the logs below, it runs after they are destroyed.
    const auto removeDir = qScopeGuard([&] { QDir(dir).removeRecursively(); });
    child.kill(); // SIGKILL: nothing of the program runs any more
    QVERIFY(child.waitForFinished());
    // Proves that the signal ended the child; had it finished by itself, the log might have been
    // closed in good order.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QString path = dir + QStringLiteral("taksivo.sessions.sqlite");
    {
        // This log lives in a block of its own so that it is closed before the meter opens the
        // same file.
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
        // The killed program could not write an ending, so the record still says that the session
        // is running.
        QCOMPARE(r.endedBy, EndedBy::Running);
    }
    // The meter started again marks it as interrupted, at the time of its last write, before
    // any session of its own; after a clean exit it stays so.
    const QString program = dir + QStringLiteral("taksivo");
    // The program looks for its log in its own folder, so the copy has to lie beside the one the
    // child left.
    QVERIFY(QFile::copy(QStringLiteral(TAKSIVO_PROGRAM), program));
    QProcess meter;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    meter.setProcessEnvironment(env);
    meter.start(program, {});
    QVERIFY(meter.waitForStarted());
    // Opens the log afresh on each call to read what the meter has written by then. If it cannot
    // be opened, the empty string counts as not yet interrupted and the waiting goes on.
    const auto endedBy = [&] {
        SessionLog log;
        return log.open(path) ? log.records()->front().endedBy : QString();
    };
    // Up to 400 waits of 50 ms, 20 seconds in all, ending as soon as the mark is there. Running
    // out of tries is reported by the comparison after the loop.
    for (int i = 0; i < 400 && endedBy() != EndedBy::Interrupted; ++i)
        QTest::qWait(50);
    QCOMPARE(endedBy(), EndedBy::Interrupted);
    // With 0 as the process id, kill would send the signal to the test's own process group.
    QCOMPARE(meter.state(), QProcess::Running); // else its process id would be 0
    ::kill(pid_t(meter.processId()), SIGTERM);
    QVERIFY(meter.waitForFinished(20000));
    // A process that dies of SIGTERM would count as CrashExit, so this asks that the meter catches
    // the signal and ends in order.
    QCOMPARE(meter.exitStatus(), QProcess::NormalExit);
    QCOMPARE(meter.exitCode(), 0);
    SessionLog log;
    QVERIFY(log.open(path));
    const auto records = log.records();
    // Still one record with the old end and length: neither the restart nor the clean exit added a
    // session or moved the time of the last write.
    QCOMPARE(records->size(), std::size_t(1));
    QCOMPARE(records->front().endedBy, EndedBy::Interrupted);
    QCOMPARE(records->front().end,
             QDateTime(QDate(2026, 12, 22), QTime(10, 0, 0)).addSecs(recorded));
    QCOMPARE(records->front().seconds, std::int64_t(recorded));
}

void TestSessionLogProcess::commandLineExport_data() {
    QTest::addColumn<QStringList>("arguments"); // OUT stands for the output file
    QTest::addColumn<int>("exitCode");
    // An empty message means that the error output must be empty too.
    QTest::addColumn<QString>("message"); // the start of the error output
    // Of the records written: "all", a month, or "" for none; on standard output with "out:".
    QTest::addColumn<QString>("month");
    QTest::newRow("a month") << QStringList{"--export-sessions", "OUT", "--month", "2026-02"} << 0
                             << ""
                             << "2026-02";
    QTest::newRow("month first") << QStringList{"--month", "2026-03", "--export-sessions", "OUT"}
                                 << 0 << ""
                                 << "2026-03";
    QTest::newRow("all") << QStringList{"--export-sessions", "OUT"} << 0 << ""
                         << "all";
    // No session matches, yet the export succeeds and the file is written. The year differs from
    // that of the February sessions, so matching the month number alone would fail here.
    QTest::newRow("an empty month")
        << QStringList{"--export-sessions", "OUT", "--month", "2025-02"} << 0 << ""
        << "2025-02";
    QTest::newRow("standard output") << QStringList{"--export-sessions", "-"} << 0 << ""
                                     << "out:all";
    QTest::newRow("/dev/stdout") << QStringList{"--export-sessions=/dev/stdout", "--month",
                                                "2026-02"}
                                 << 0 << ""
                                 << "out:2026-02";
    // Every wrong command line is a usage error, with or without a display.
    QTest::newRow("month 13") << QStringList{"--export-sessions", "OUT", "--month", "2026-13"} << 2
                              << "taksivo: month 13 out of range\nTry 'taksivo --help'"
                              << "";
    QTest::newRow("month of one digit")
        << QStringList{"--export-sessions", "OUT", "--month", "2026-1"} << 2
        << "taksivo: the month \"2026-1\" is not of the form YYYY-MM"
        << "";
    QTest::newRow("no file") << QStringList{"--export-sessions"} << 2
                             << "taksivo: Missing value after '--export-sessions'."
                             << "";
    QTest::newRow("an empty file name")
        << QStringList{"--export-sessions", "", "--month", "2026-02"} << 2
        << "taksivo: --export-sessions needs a file name"
        << "";
    QTest::newRow("month alone") << QStringList{"--month", "2026-12"} << 2
                                 << "taksivo: --month needs --export-sessions"
                                 << "";
    QTest::newRow("unknown argument")
        << QStringList{"--export-sessions", "OUT", "--all"} << 2 << "taksivo: Unknown option 'all'."
        << "";
    // The command line is right and the writing fails, hence exit code 1, where usage errors give
    // 2. The message repeats the name as it was typed.
    QTest::newRow("unwritable file") << QStringList{"--export-sessions", "no such folder/out.csv"}
                                     << 1 << "taksivo: cannot write no such folder/out.csv"
                                     << "";
}

void TestSessionLogProcess::commandLineExport() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, month);
    ProgramWithLog program;
    QVERIFY(program.ok());
    const QString out = program.path(QStringLiteral("out.csv"));
    // Replaces OUT within each argument, minding case, so "/dev/stdout" stays as it is.
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    QVERIFY(program.run(arguments));
    QCOMPARE(program.exitCode, exitCode);
    if (message.isEmpty())
        QCOMPARE(program.errors, QString());
    else
        QVERIFY2(program.errors.startsWith(message), qPrintable(program.errors));

    // For "out:2026-02" the CSV of 2026-02 must be on standard output and no file may exist.
    // Without the prefix it is the other way round, and with an empty month both must be absent.
    const bool toOutput = month.startsWith(QLatin1String("out:"));
    month.remove(QStringLiteral("out:"));
    QCOMPARE(program.output, toOutput ? program.csv(month) : QByteArray());
    QCOMPARE(QFile::exists(out), !month.isEmpty() && !toOutput);
    if (QFile::exists(out))
        QCOMPARE(bytesOf(out), program.csv(month));
}

void TestSessionLogProcess::exportNeverWritesOverOwnFiles_data() {
    QTest::addColumn<QString>("target"); // in the program's folder; "->" names a link to it
    QTest::newRow("the session log") << "taksivo.sessions.sqlite";
    QTest::newRow("the settings") << "taksivo.Ini";
    QTest::newRow("the log's write-ahead file") << "taksivo.sessions.sqlite-wal";
    QTest::newRow("the log's shared memory") << "taksivo.sessions.sqlite-shm";
    QTest::newRow("the lock") << "taksivo.Ini.lock";
    QTest::newRow("the settings by a detour") << "sub/../taksivo.Ini";
    QTest::newRow("a link to the log") << "->taksivo.sessions.sqlite";
    QTest::newRow("a link to the settings") << "->taksivo.Ini";
    QTest::newRow("a link to the journal, not there yet") << "->taksivo.sessions.sqlite-wal";
}

// Aimed at one of the program's own files, however it is named, the export refuses and
// leaves every file as it was.
void TestSessionLogProcess::exportNeverWritesOverOwnFiles() {
    QFETCH(QString, target);
    ProgramWithLog program;
    QVERIFY(program.ok());
    const QString ini = program.path(QStringLiteral("taksivo.Ini"));
    QFile settings(ini);
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[Boss]\r\nboss=Tele\r\n[Tele]\r\ntotal=12.50\r\n");
    settings.close();
    // The row with "sub/.." needs this folder, as the system cannot resolve the path through a
    // folder that does not exist.
    QVERIFY(QDir(program.path({})).mkdir(QStringLiteral("sub")));
    // The link gets a harmless name in another folder, so neither its name nor its place tells
    // that it leads to one of the program's files.
    QTemporaryDir elsewhere;
    QString path = program.path(target);
    if (target.startsWith(QLatin1String("->"))) {
        path = elsewhere.filePath(QStringLiteral("out.csv"));
        QVERIFY(QFile::link(program.path(target.mid(2)), path));
    }
    const QByteArray iniBefore = bytesOf(ini);
    const QByteArray logBefore = bytesOf(program.path(QStringLiteral("taksivo.sessions.sqlite")));

    QVERIFY(program.run({QStringLiteral("--export-sessions"), path}));
    QCOMPARE(program.exitCode, 1);
    // The message names the path given on the command line, for a link the link and not its
    // target.
    QCOMPARE(program.errors, QStringLiteral("taksivo: cannot write %1: it is one of the "
                                            "program's own files\n")
                                 .arg(path));
    QCOMPARE(bytesOf(ini), iniBefore);
    // Compared before the log is opened again below, so that this test's own opening cannot be the
    // cause of a difference.
    QCOMPARE(bytesOf(program.path(QStringLiteral("taksivo.sessions.sqlite"))), logBefore);
    SessionLog log;
    QVERIFY(log.open(program.path(QStringLiteral("taksivo.sessions.sqlite"))));
    QCOMPARE(log.records()->size(), program.all.size());
    // These files may be absent, which bytesOf reports as "<missing>", or hold data of their own.
    // The test is that no CSV, which would begin with "provider,", was put into them.
    for (const char* name : {"taksivo.sessions.sqlite-wal", "taksivo.Ini.lock"})
        QVERIFY(!bytesOf(program.path(name)).startsWith("provider,"));
}

// A file name in bytes that are no UTF-8 (Latin-1 "æ") names the file that is written.
void TestSessionLogProcess::fileNameBytesKept() {
    // In the shell command $0 is the argument after the script, the program's path, and exec makes
    // the exit code the program's own. Octal 346 is the byte 0xE6.
    ProgramWithLog program;
    QVERIFY(program.ok());
    // The shell passes the bytes as they are; QProcess would pass text.
    QVERIFY(program.run({QStringLiteral("-c"),
                         QStringLiteral("exec \"$0\" --export-sessions \"$(printf 'k\\346.csv')\""),
                         program.path(QStringLiteral("taksivo"))},
                        QStringLiteral("/bin/sh")));
    QCOMPARE(program.errors, QString());
    QCOMPARE(program.exitCode, 0);
    // The folder is encoded as Qt does it and the byte is added raw; a QString could not carry it
    // unchanged. For the same reason the file is opened with the system's open and QFile is given
    // the descriptor, which it then closes.
    const QByteArray name = QFile::encodeName(program.path({})) + "/k\xe6.csv";
    QFile file;
    const int fd = ::open(name.constData(), O_RDONLY);
    QVERIFY2(fd >= 0, name.constData());
    QVERIFY(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
    QCOMPARE(file.readAll(), program.csv(QStringLiteral("all")));
    // A file of this name would mean that the byte had been decoded to the replacement character
    // and encoded again.
    QVERIFY(!QFile::exists(program.path(QStringLiteral("k\uFFFD.csv"))));
}

// Room for part of the file: the export fails, says why, and leaves nothing behind.
void TestSessionLogProcess::partialSpaceNamesTheCause() {
    SmallTmpfs fs(256);
    // Where the small file system cannot be mounted the test is skipped with the reason, not
    // failed.
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    ProgramWithLog program;
    QVERIFY(program.ok());
    {
        SessionLog log;
        QVERIFY(log.open(program.path(QStringLiteral("taksivo.sessions.sqlite"))));
        // With the three sessions already there this makes 3003 records, to make the CSV too large
        // for the space that is left. The log lies in the program's own folder, so the shortage
        // hits just the output. The block closes the log before the export.
        for (int i = 0; i < 3000; ++i) {
            SessionRecord r = session("Tele", QDateTime(QDate(2026, 4, 1), QTime(8, 0)), 1.0f);
            QVERIFY(log.append(r));
        }
    }
    QVERIFY(fs.fill(40 * 1024));
    const QString out = fs.path() + QStringLiteral("out.csv");
    QVERIFY(program.run({QStringLiteral("--export-sessions"), out}));
    QCOMPARE(program.exitCode, 1);
    // The cause is expected in the system's own wording for ENOSPC, so the test does not depend on
    // an English text.
    QCOMPARE(program.errors, QStringLiteral("taksivo: cannot write %1: %2\n")
                                 .arg(out, QString::fromLocal8Bit(std::strerror(ENOSPC))));
    // Hidden files are listed as well, so a temporary file left under a dotted name would be
    // noticed like a partial out.csv.
    QCOMPARE(QDir(fs.path()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{".filler"});
}

QTEST_MAIN(TestSessionLogProcess)
#include "tst_sessionlog_process.moc"
