// The real program starter: what reaches a started program of a command line, quotes, blanks
// and arguments included, and in which working directory it runs.
#include "platform/programstart.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace taksivo;

namespace {
// The report of the started program: its working directory, then its arguments.
QStringList report(const QString& path) {
    // The started program is detached and cannot be waited for, so its report file is polled for,
    // every 10 ms for up to 30 seconds.
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(path) && !deadline.hasExpired())
        QThread::msleep(10);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no report>")};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'));
    // A closing newline leaves an empty last piece, which would otherwise count as one more
    // argument.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void commandLineReachesTheProgram_data();
    void commandLineReachesTheProgram();
    void fileStartsWholeInItsFolder();
    void programThatIsNotThereFails();

private:
    QTemporaryDir m_dir;
    QString m_program; // the reporting program, in a folder with blanks in its name
    QString m_report;
};

void TestProgramStart::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("my programs/mail reader")));
    m_program = m_dir.filePath(QStringLiteral("my programs/mail reader/read mail"));
    QVERIFY(QFile::copy(QStringLiteral(ARGV_REPORT), m_program));
    QVERIFY(QFile::setPermissions(m_program, QFile::ReadOwner | QFile::ExeOwner));
    m_report = m_dir.filePath(QStringLiteral("report.txt"));
    // Started programs inherit this environment, which is how the reporting program learns where
    // to write.
    qputenv("TAKSIVO_ARGV_REPORT", QFile::encodeName(m_report));
}

void TestProgramStart::commandLineReachesTheProgram_data() {
    QTest::addColumn<QString>("arguments"); // after the quoted program path
    QTest::addColumn<QStringList>("received");
    QTest::newRow("a quoted path alone") << "" << QStringList();
    QTest::newRow("a quoted path and arguments")
        << " --check -n 5" << QStringList{"--check", "-n", "5"};
    QTest::newRow("a quoted argument with blanks")
        << " \"my inbox/new mail\" --all" << QStringList{"my inbox/new mail", "--all"};
    // Runs of blanks separate like a single one, and the trailing blank adds no empty argument.
    QTest::newRow("blanks between arguments") << "   --one    two " << QStringList{"--one", "two"};
}

void TestProgramStart::commandLineReachesTheProgram() {
    QFETCH(QString, arguments);
    QFETCH(QStringList, received);
    // The report of the row before would be found at once and taken for this one.
    QFile::remove(m_report);
    DetachedProgramStarter starter;
    const QString line = QLatin1Char('"') + m_program + QLatin1Char('"') + arguments;
    QCOMPARE(starter.start(line), ProgramStarted);
    const QStringList seen = report(m_report);
    // No folder is given to start, so the program runs in the test's own working directory.
    QCOMPARE(seen.value(0), QDir::currentPath());
    // After the folder comes the program's own path without its quotes, then the arguments: the
    // second row gives the path, --check, -n and 5.
    QCOMPARE(seen.mid(1), QStringList{m_program} + received);
}

void TestProgramStart::fileStartsWholeInItsFolder() {
    QFile::remove(m_report);
    DetachedProgramStarter starter;
    const QString folder = m_dir.filePath(QStringLiteral("my programs"));
    // The path goes in unquoted although it has blanks; startFile must take it as one name and not
    // split it into arguments.
    QCOMPARE(starter.startFile(m_program, folder), ProgramStarted);
    QCOMPARE(report(m_report), (QStringList{folder, m_program}));
}

void TestProgramStart::programThatIsNotThereFails() {
    DetachedProgramStarter starter;
    // Failures are told by a result of 32 or less, and an empty command line has to count as one.
    QVERIFY(starter.start(QString()) <= 32);
    QVERIFY(starter.start(QStringLiteral("\"") + m_dir.filePath(QStringLiteral("no such program")) +
                          QStringLiteral("\" --flag")) <= 32);
}

QTEST_GUILESS_MAIN(TestProgramStart)
#include "tst_programstart.moc"
