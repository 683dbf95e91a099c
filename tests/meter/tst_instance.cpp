// One meter per settings file, the command line, and ending on a request of the system: in
// this process, and with the real program.
#include "meter/core/filelocations.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecord.h"
#include "meter/meterinstance.h"
#include "platform/filelayer.h"
#include "platform/inifile.h"
#include "platform/instancelock.h"
#include "platform/text.h"
#include "tests/support/files.h"
#include "tests/support/inivalues.h"
#include "tests/support/programcopy.h"
#include "tests/support/testapp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace taksivo;
using namespace taksivo::test;

namespace {
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestInstance : public QObject {
    Q_OBJECT
private slots:
    void secondMeterQuitsWithoutWriting_data();
    void secondMeterQuitsWithoutWriting();
    void holderNotListeningYetIsLeftAlone();
    void commandLine_data();
    void commandLine();
    void staleLockIsTakenOver();
    void runningMeterKeepsTheFile();
    void endRequestDuringFirstStartSaves();
    void noLockStillMeters();
    void fileSizeLimitRefusesTheSave();
    void fileSizeLimitRefusesTheExport();
    void fileSizeLimitRefusesTheLog();
    void linkedSettingsFileHasOneMeter();
    void lockNamingNoProcess_data();
    void lockNamingNoProcess();
    void specialSettingsFile_data();
    void specialSettingsFile();
};

namespace {
// Dates a file or folder back by `seconds`, itself and not what a link leads to.
bool age(const QString& path, int seconds) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) ==
           0;
}
} // namespace

void TestInstance::secondMeterQuitsWithoutWriting_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("Danish") << QByteArray("[Sprog]\r\nsprog=0\r\n")
                            << QStringLiteral("Taksivo kører allerede med indstillingerne i %1.");
    QTest::newRow("English") << QByteArray("[Sprog]\r\nsprog=1\r\n")
                             << QStringLiteral("Taksivo is already running with the settings "
                                               "in %1.");
}

void TestInstance::secondMeterQuitsWithoutWriting() {
    QFETCH(QByteArray, language);
    QFETCH(QString, text);
    TestApp first(tele("start=0\r\nminute=6\r\ntotal=1.00\r\n" + language));
    InstanceLock firstLock(first.iniPath());
    QCOMPARE(firstLock.acquire(), InstanceLock::Claim::Held);
    comeForwardOnRequest(firstLock, first.form1());
    first.start();
    TForm1& f = first.form1();
    f.Button2Click();
    first.tick(9); // with the second charged at the start, ten tenths of a minute: 1.00
    f.hide();

    // The second meter on the file: it says so, asks the first forward and writes nothing.
    const QByteArray before = first.iniBytes();
    InstanceLock secondLock(first.iniPath());
    RecordingMessages messages;
    QVERIFY(!claimSettingsFile(secondLock, messages));
    QCOMPARE(messages.texts(), QStringList(text.arg(first.iniPath())));
    QCOMPARE(first.iniBytes(), before);
    QTRY_VERIFY(f.isVisible());

    // The first one's session is saved whole when it ends.
    f.close();
    IniFile saved(first.iniPath());
    QCOMPARE(saved.readString(QStringLiteral("Tele"), QStringLiteral("total"), {}),
             QStringLiteral("2.00"));
    QCOMPARE(saved.readString(QStringLiteral("Tele"), QStringLiteral("totalsecund"), {}),
             QStringLiteral("9"));
}

void TestInstance::holderNotListeningYetIsLeftAlone() {
    // A second meter while the first is still starting: the request would end a process that
    // does not take it yet, so none is sent; this process going on shows it.
    QTemporaryDir dir;
    const QString ini = dir.path() + QStringLiteral("/taksivo.Ini");
    InstanceLock first(ini);
    QCOMPARE(first.acquire(), InstanceLock::Claim::Held);
    QSignalSpy raised(&first, &InstanceLock::raiseRequested);
    InstanceLock second(ini);
    QCOMPARE(second.acquire(), InstanceLock::Claim::Busy);
    QVERIFY(!second.raiseHolder());

    // Once it listens, each request arrives once.
    first.listen();
    QVERIFY(second.raiseHolder());
    QTRY_COMPARE(raised.size(), 1);
    QVERIFY(second.raiseHolder());
    QTRY_COMPARE(raised.size(), 2);
    QTest::qWait(50);
    QCOMPARE(raised.size(), 2);
}

void TestInstance::commandLine_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    for (const QString& program :
         {QStringLiteral(TAKSIVO_PROGRAM), QStringLiteral(TAKSIVOUPD_PROGRAM)}) {
        const QString name = QFileInfo(program).fileName();
        const auto row = [&](const char* what) -> QTestData& {
            return QTest::addRow("%s %s", qPrintable(name), what) << program;
        };
        row("--version") << QStringList{QStringLiteral("--version")} << 0
                         << QStringLiteral("Taksivo 1.3\n") << QString();
        row("-v") << QStringList{QStringLiteral("-v")} << 0 << QStringLiteral("Taksivo 1.3\n")
                  << QString();
        row("--help") << QStringList{QStringLiteral("--help")} << 0
                      << QStringLiteral("Usage: %1 [options]").arg(name) << QString();
        row("unknown option") << QStringList{QStringLiteral("--colour")} << 2 << QString()
                              << QStringLiteral("%1: Unknown option 'colour'.\nTry '%1 --help' "
                                                "for more information.\n")
                                     .arg(name);
        row("argument") << QStringList{QStringLiteral("file.ini")} << 2 << QString()
                        << QStringLiteral("%1: Unexpected argument 'file.ini'.\n").arg(name);
    }
}

void TestInstance::commandLine() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    ProgramCopy copy(program);
    QVERIFY(copy.ok());
    QProcess& p = copy.process();
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setArguments(arguments);
    // No display at all: the command line is read before any window exists.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    p.setProcessEnvironment(env);
    p.start();
    QVERIFY(p.waitForFinished(20000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    const QString stdOut = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(out.isEmpty() ? stdOut.isEmpty() : stdOut.startsWith(out), qPrintable(stdOut));
    QVERIFY2(err.isEmpty() ? stdErr.isEmpty() : stdErr.startsWith(err), qPrintable(stdErr));
    QVERIFY(!QFileInfo::exists(copy.iniPath()));
}

void TestInstance::staleLockIsTakenOver() {
    ProgramCopy copy(QStringLiteral(TAKSIVO_PROGRAM));
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), tele()));
    QVERIFY(copy.startHolding());
    // Killed on the spot: its lock stays behind.
    QCOMPARE(copy.endWith(SIGKILL), 128 + SIGKILL);
    QVERIFY(QFileInfo::exists(copy.iniPath() + QStringLiteral(".lock")));

    InstanceLock lock(copy.iniPath());
    RecordingMessages messages;
    QVERIFY(claimSettingsFile(lock, messages));
    QVERIFY(messages.boxes.empty());
}

void TestInstance::runningMeterKeepsTheFile() {
    ProgramCopy copy(QStringLiteral(TAKSIVO_PROGRAM));
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), tele("total=3.00\r\n")));
    QVERIFY(copy.startHolding());
    InstanceLock lock(copy.iniPath());
    QCOMPARE(lock.acquire(), InstanceLock::Claim::Busy);
    QVERIFY(lock.raiseHolder());

    // The system's request to end closes the meter as its window would: it saves and lets go.
    QCOMPARE(copy.endWith(SIGTERM), 0);
    QVERIFY(!QFileInfo::exists(copy.iniPath() + QStringLiteral(".lock")));
    IniFile saved(copy.iniPath());
    QCOMPARE(saved.readString(QStringLiteral("Tele"), QStringLiteral("total"), {}),
             QStringLiteral("3.00"));
    QVERIFY(readFile(copy.iniPath()).contains("[Window]\r\nleft="));
    QCOMPARE(lock.acquire(), InstanceLock::Claim::Held);
}

void TestInstance::endRequestDuringFirstStartSaves() {
    // No provider yet: the setup dialog is open, modally, when the request comes. The rest of
    // the start-up, which would start the user's program, does not run any more.
    ProgramCopy copy(QStringLiteral(TAKSIVO_PROGRAM));
    QVERIFY(copy.ok());
    const QString started = copy.iniPath() + QStringLiteral(".started");
    QVERIFY(writeFile(copy.iniPath(), "[Ingen/None]\r\nprcheck=1\r\nprcheck3=0\r\nprogram=touch " +
                                          QFile::encodeName(started) + "\r\n"));
    QVERIFY(copy.startHolding());
    QTest::qWait(200);
    QCOMPARE(copy.endWith(SIGTERM), 0);
    QVERIFY(readFile(copy.iniPath()).contains("[Window]\r\nleft=196\r\ntop=223\r\n"));
    QVERIFY(!QFileInfo::exists(copy.iniPath() + QStringLiteral(".lock")));
    QTest::qWait(300);
    QVERIFY(!QFileInfo::exists(started));
}

void TestInstance::noLockStillMeters() {
    // The program and its settings on a read-only mount: no lock file can be made beside the
    // settings, whoever runs it, root included. The meter starts all the same: its start-up
    // runs to the end and starts the user's program.
    QTemporaryDir base;
    const QString mountPoint = base.filePath(QStringLiteral("readonly"));
    QVERIFY(QDir(base.path()).mkdir(QStringLiteral("readonly")));
    const auto run = [](const QStringList& arguments) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("mount"), arguments);
        return p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit &&
               p.exitCode() == 0;
    };
    if (!run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
              QStringLiteral("size=64m"), QStringLiteral("tmpfs"), mountPoint}))
        QSKIP("a file system cannot be mounted here (not root?)");
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    });
    const QString program = mountPoint + QStringLiteral("/taksivo");
    const QString ini = mountPoint + QStringLiteral("/taksivo.Ini");
    const QString started = base.filePath(QStringLiteral("started"));
    QVERIFY(QFile::copy(QStringLiteral(TAKSIVO_PROGRAM), program));
    QVERIFY(
        writeFile(ini, tele("prcheck=1\r\nprogram=touch " + QFile::encodeName(started) + "\r\n")));
    QVERIFY(run({QStringLiteral("-o"), QStringLiteral("remount,ro"), mountPoint}));
    InstanceLock probe(ini);
    QCOMPARE(probe.acquire(), InstanceLock::Claim::Unavailable);

    QProcess meter;
    meter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    meter.start(program, {});
    QVERIFY(meter.waitForStarted());
    const auto end = qScopeGuard([&] {
        meter.kill();
        meter.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(started), 30000);
    QCOMPARE(meter.state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(ini + QStringLiteral(".lock")));
}

void TestInstance::fileSizeLimitRefusesTheSave() {
    // The new file outgrows the limit halfway: the save is refused and says so, the meter
    // lives on to show it, and the old file stays whole with nothing left beside it.
    ProgramCopy copy;
    QVERIFY(copy.ok());
    const QByteArray notes =
        "[Notes]\r\n" + QByteArray("note=" + QByteArray(90, 'x') + "\r\n").repeated(80);
    const QByteArray before = tele("total=3.00\r\nprcheck3=0\r\n") + notes;
    QVERIFY(writeFile(copy.iniPath(), before));
    copy.limitFileSize(4096);
    QVERIFY(copy.startHolding());
    QVERIFY(copy.endsAfterShowingRefusal());
    QCOMPARE(readFile(copy.iniPath()), before);
    QCOMPARE(copy.entries(),
             (QStringList{QStringLiteral("taksivo"), QStringLiteral("taksivo.Ini")}));
}

void TestInstance::fileSizeLimitRefusesTheLog() {
    // A carrier session (the loopback interface is always up) whose session log outgrows the
    // limit at its first write: the meter meters on, and its end saves the session's time.
    ProgramCopy copy;
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nstart=0\r\n"
                                      "minute=60\r\nradio1=1\r\nport=1\r\n[Ports]\r\n"
                                      "com1=net:lo\r\n"));
    copy.limitFileSize(4096);
    QVERIFY(copy.startHolding());
    QTest::qWait(3000);
    QCOMPARE(copy.endWith(SIGTERM), 0);
    const QMap<QString, QString> values = fileValues(readFile(copy.iniPath()));
    QVERIFY2(values.value(QStringLiteral("tele/totalsecund")).toInt() >= 2,
             qPrintable(values.value(QStringLiteral("tele/totalsecund"))));
    QVERIFY(values.value(QStringLiteral("tele/total")).toDouble() >= 2.0);
    QVERIFY(!QFileInfo::exists(copy.iniPath() + QStringLiteral(".lock")));
}

void TestInstance::fileSizeLimitRefusesTheExport() {
    // The export of a long log outgrows the limit: it ends with its error, and no cut file.
    ProgramCopy copy;
    QVERIFY(copy.ok());
    {
        SessionLog log;
        QVERIFY(log.open(SessionLog::pathBeside(copy.iniPath())));
        for (int i = 0; i < 2000; ++i) {
            SessionRecord r;
            r.provider = QStringLiteral("Tele");
            r.start = QDateTime(QDate(2026, 2, 1), QTime(8, 0)).addSecs(600 * i);
            r.end = r.start.addSecs(300);
            r.seconds = 300;
            r.amount = 1.25f;
            r.currency = QStringLiteral("Kroner");
            r.startedBy = StartedBy::Manual;
            r.endedBy = EndedBy::Manual;
            QVERIFY(log.append(r));
        }
    }
    const QStringList before = copy.entries();
    const QString out = copy.dir() + QStringLiteral("/sessions.csv");
    copy.limitFileSize(64 * 1024);
    QProcess& p = copy.process();
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setArguments({QStringLiteral("--export-sessions"), out});
    p.start();
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(errors.startsWith(QStringLiteral("taksivo: ")), qPrintable(errors));
    QCOMPARE(copy.entries(), before);
}

void TestInstance::linkedSettingsFileHasOneMeter() {
    // A second folder whose settings file is a link to the first one's: one file, one meter,
    // one log.
    ProgramCopy first;
    ProgramCopy second;
    QVERIFY(first.ok() && second.ok());
    QVERIFY(writeFile(first.iniPath(), tele("total=3.00\r\nprcheck3=0\r\n")));
    QVERIFY(QFile::link(first.iniPath(), second.iniPath()));
    const FileLocations locations = fileLocations(second.programPath());
    QCOMPARE(locations.settingsFile, QDir::toNativeSeparators(realFilePath(first.iniPath())));
    QVERIFY(first.startHolding());

    InstanceLock probe(second.iniPath());
    QCOMPARE(probe.acquire(), InstanceLock::Claim::Busy);
    QVERIFY(probe.raiseHolder());
    // The real second meter tells the user and waits for the box; it takes no lock of its own.
    second.process().start();
    QVERIFY(second.process().waitForStarted());
    QVERIFY(!second.process().waitForFinished(1500));
    QCOMPARE(second.entries(),
             (QStringList{QStringLiteral("taksivo"), QStringLiteral("taksivo.Ini")}));
    QCOMPARE(second.endWith(SIGTERM), 1);
    QCOMPARE(first.endWith(SIGTERM), 0);
    QVERIFY(QFileInfo(second.iniPath()).isSymLink());
    IniFile saved(first.iniPath());
    QCOMPARE(saved.readString(QStringLiteral("Tele"), QStringLiteral("total"), {}),
             QStringLiteral("3.00"));
}

void TestInstance::lockNamingNoProcess_data() {
    QTest::addColumn<QByteArray>("kind");
    QTest::newRow("empty") << QByteArray("empty");
    QTest::newRow("garbage") << QByteArray("garbage");
    QTest::newRow("process -1") << QByteArray("-1");
    QTest::newRow("process 0") << QByteArray("0");
    QTest::newRow("directory") << QByteArray("directory");
}

void TestInstance::lockNamingNoProcess() {
    QFETCH(QByteArray, kind);
    ProgramCopy copy;
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), tele("prcheck3=0\r\n")));
    const QString lockPath = copy.iniPath() + QStringLiteral(".lock");
    if (kind == "directory")
        QVERIFY(QDir().mkdir(lockPath));
    else if (kind == "garbage")
        QVERIFY(writeFile(lockPath, "\x01\xfe no number here\n"));
    else if (kind == "empty")
        QVERIFY(writeFile(lockPath, {}));
    else
        QVERIFY(writeFile(lockPath, kind + "\ntaksivo\n" + QSysInfo::machineHostName().toUtf8()));

    // Just made, it may be a meter's that is still writing it.
    InstanceLock early(copy.iniPath());
    QCOMPARE(early.acquire(), InstanceLock::Claim::Busy);
    QVERIFY(QFileInfo::exists(lockPath));

    // Older, it holds nobody: the real meter takes it over and comes up.
    QVERIFY(age(lockPath, 60));
    QVERIFY(copy.startHolding());
    QCOMPARE(copy.endWith(SIGTERM), 0);
    QVERIFY(!QFileInfo::exists(lockPath));
}

void TestInstance::specialSettingsFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero");
    QTest::newRow("link to /dev/urandom") << QStringLiteral("/dev/urandom");
}

void TestInstance::specialSettingsFile() {
    // Never read, so it neither hangs the start nor fills the memory; the meter comes up with
    // the defaults, refuses to save over it, and leaves it as it was.
    QFETCH(QString, kind);
    ProgramCopy copy;
    QVERIFY(copy.ok());
    const QByteArray ini = QFile::encodeName(copy.iniPath());
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(ini.constData(), 0600), 0);
    else
        QVERIFY(QFile::link(kind, copy.iniPath()));
    QElapsedTimer time;
    time.start();
    QVERIFY(copy.startHolding());
    QVERIFY2(time.elapsed() < 10000, qPrintable(QString::number(time.elapsed())));
    QVERIFY(copy.endsAfterShowingRefusal());
    struct stat st {};
    QCOMPARE(::lstat(ini.constData(), &st), 0);
    if (kind == QLatin1String("fifo"))
        QVERIFY(S_ISFIFO(st.st_mode));
    else
        QCOMPARE(QFileInfo(copy.iniPath()).symLinkTarget(), kind);
    QCOMPARE(copy.entries(),
             (QStringList{QStringLiteral("taksivo"), QStringLiteral("taksivo.Ini")}));
}

QTEST_MAIN(TestInstance)
#include "tst_instance.moc"
