// One meter per settings file, the command line, and ending on a request of the system: in
// this process, and with the real program.
#include "meter/meterinstance.h"
#include "platform/inifile.h"
#include "platform/instancelock.h"
#include "platform/text.h"
#include "tests/support/files.h"
#include "tests/support/programcopy.h"
#include "tests/support/testapp.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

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
};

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

QTEST_MAIN(TestInstance)
#include "tst_instance.moc"
