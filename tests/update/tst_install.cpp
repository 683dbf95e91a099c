// The update's rules without its windows: file and directory names, the copy's blocks, and
// the platform's answers on running programs and on two names for one file.
#include "platform/filelayer.h"
#include "platform/runningprograms.h"
#include "tests/support/files.h"
#include "tests/update/faultyfiles.h"
#include "update/install.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace taksivo;
using namespace taksivo::test;
using namespace taksivo::update;

namespace {
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void fileNames();
    void programDirectory_data();
    void programDirectory();
    void directoryText_data();
    void directoryText();
    void blocks_data();
    void blocks();
    void sameFileThroughLinks();
    void runningProgram();
};

void TestInstall::fileNames() {
#ifdef Q_OS_WIN
    QCOMPARE(meterFileName(), QStringLiteral("taksivo.exe"));
#else
    QCOMPARE(meterFileName(), QStringLiteral("taksivo"));
#endif
    QCOMPARE(packageFileName(), QStringLiteral("taksivo.ex_"));
}

void TestInstall::programDirectory_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::newRow("folder") << "/opt/taksivo/taksivoupd"
                            << "/opt/taksivo/";
    QTest::newRow("folder with blanks") << "/home/a b/new/taksivoupd"
                                        << "/home/a b/new/";
    QTest::newRow("root") << "/taksivoupd"
                          << "/";
    QTest::newRow("no separator stays whole") << "taksivoupd"
                                              << "taksivoupd";
#ifdef Q_OS_WIN
    QTest::newRow("drive") << "C:/UPD/taksivoupd.exe"
                           << "C:\\UPD\\";
#endif
}

void TestInstall::programDirectory() {
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QCOMPARE(update::programDirectory(path), QDir::toNativeSeparators(directory));
}

void TestInstall::directoryText_data() {
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("text");
    QTest::newRow("root keeps its one separator") << "/"
                                                  << "/";
    QTest::newRow("folder") << "/opt/old"
                            << "/opt/old/";
    QTest::newRow("folder with blanks") << "/opt/old dir"
                                        << "/opt/old dir/";
    QTest::newRow("short folder") << "/ab"
                                  << "/ab/";
    QTest::newRow("already ends in one") << "/opt/old/"
                                         << "/opt/old/";
    QTest::newRow("empty stays empty") << ""
                                       << "";
#ifdef Q_OS_WIN
    QTest::newRow("drive root") << "C:\\"
                                << "C:\\";
    QTest::newRow("drive folder") << "C:\\OLD"
                                  << "C:\\OLD\\";
    QTest::newRow("forward slashes") << "C:/OLD"
                                     << "C:\\OLD\\";
#endif
}

void TestInstall::directoryText() {
    QFETCH(QString, directory);
    QFETCH(QString, text);
    QCOMPARE(update::directoryText(directory), QDir::toNativeSeparators(text));
}

void TestInstall::blocks_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<std::vector<qint64>>("writes");
    QTest::newRow("one byte") << 1 << std::vector<qint64>{1};
    QTest::newRow("one block") << 2048 << std::vector<qint64>{2048};
    QTest::newRow("one block and a byte") << 2049 << std::vector<qint64>{2048, 1};
    QTest::newRow("5000 bytes") << 5000 << std::vector<qint64>{2048, 2048, 904};
}

void TestInstall::blocks() {
    QFETCH(int, size);
    QFETCH(std::vector<qint64>, writes);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("taksivo.ex_"));
    const QString target = dir.filePath(QStringLiteral("taksivo"));
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7);
    QVERIFY(writeFile(source, bytes));
    QVERIFY(writeFile(target, "old"));
    FaultyFiles files;
    QList<qint64> told;
    std::size_t writesWhenTold = 99;
    const InstallResult result = installProgram(files, source, target, [&](qint64 n) {
        told << n;
        writesWhenTold = files.writes.size();
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(files.writes, writes);
    QCOMPARE(told, QList<qint64>{size});
    QCOMPARE(writesWhenTold, std::size_t(0));
    QCOMPARE(readAll(target), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"taksivo", "taksivo.ex_"}));
}

void TestInstall::sameFileThroughLinks() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("taksivo"));
    const QString copy = dir.filePath(QStringLiteral("copy"));
    QVERIFY(writeFile(file, "program"));
    QVERIFY(writeFile(copy, "program"));
    QVERIFY(sameFile(file, file));
    QVERIFY(sameFile(file, dir.path() + QStringLiteral("/./taksivo")));
    QVERIFY(!sameFile(file, copy));
    QVERIFY(!sameFile(file, dir.filePath(QStringLiteral("missing"))));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("symbolic"))));
    QVERIFY(sameFile(dir.filePath(QStringLiteral("symbolic")), file));
    QCOMPARE(::link(QFile::encodeName(file).constData(),
                    QFile::encodeName(dir.filePath(QStringLiteral("hard"))).constData()),
             0);
    QVERIFY(sameFile(dir.filePath(QStringLiteral("hard")), file));
#endif
}

void TestInstall::runningProgram() {
#ifndef Q_OS_LINUX
    QSKIP("the running programs are read from /proc on Linux only");
#else
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("taksivo"));
    const QString twin = dir.filePath(QStringLiteral("twin"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), twin));
    QVERIFY(QFile::link(program, dir.filePath(QStringLiteral("link"))));
    SystemRunningPrograms running;
    QVERIFY(!running.isRunning(program));

    QProcess process;
    process.start(program, {QStringLiteral("30")});
    QVERIFY(process.waitForStarted());
    QVERIFY(running.isRunning(program));
    QVERIFY(running.isRunning(dir.filePath(QStringLiteral("link"))));
    QVERIFY(!running.isRunning(twin)); // the same bytes, another file
    QVERIFY(!running.isRunning(dir.filePath(QStringLiteral("missing"))));
    process.kill();
    QVERIFY(process.waitForFinished());
    QVERIFY(!running.isRunning(program));
#endif
}

QTEST_MAIN(TestInstall)
#include "tst_install.moc"
