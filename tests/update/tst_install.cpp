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
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace taksivo;
using namespace taksivo::test;
using namespace taksivo::update;

namespace {
// A file that cannot be opened reads as empty, so a comparison with expected bytes fails for a
// missing file too.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Hidden takes in names with a leading dot and System takes in special files such as FIFOs, so a
// copy left behind shows up. QDir sorts by name unless told otherwise, which lets the tests
// compare whole lists.
QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                               QDir::NoDotAndDotDot);
}

#ifdef Q_OS_UNIX
struct stat statOf(const QString& path) {
    // lstat describes the name itself: a symbolic link is reported as a link and not as the file
    // it leads to.
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

bool changeOwner(const QString& path, uid_t owner, gid_t group) {
    return ::chown(QFile::encodeName(path).constData(), owner, group) == 0;
}

// chmod sets the bits exactly as given; the umask, which cuts the mode of newly created files,
// does not apply.
bool changeMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The user and group that CI and most systems call nobody and nogroup.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// Installs as user `uid` and group `gid`, without supplementary groups, in a child process:
// a user who may not give a file away.
bool installAs(uid_t uid, gid_t gid, const QString& source, const QString& target) {
    // Real, effective and saved ids are all changed, which cannot be undone. In a child this
    // leaves the test process root for its checks and for the tests that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        // The user id comes last: setgroups and setresgid need the privilege that setresuid gives
        // up. Exit code 2 means that the change of identity failed, 1 that the installation did;
        // both come back as false.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(2);
        // _exit skips the exit handlers and the buffered output that the child inherited from the
        // test program, so nothing is cleaned up or printed twice.
        SystemFileLayer files;
        ::_exit(installProgram(files, source, target, [](qint64) {}).ok ? 0 : 1);
    }
    int status = 0;
    // A failed fork gives -1 and skips the wait. A child ended by a signal fails WIFEXITED, so a
    // crash counts as a failed installation.
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}
#endif
} // namespace

// Qt Test calls the private slots in the order declared, and runs a slot once for each row of the
// _data slot that bears its name. The tests that write files make a temporary directory of their
// own, so none depends on what another left.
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
    void linkStays();
    void ownerAndGroupKept();
    void setUserBitNotGivenToAnotherOwner();
    void leftoversOfKilledUpdateRemoved();
    void sourceNotRegularFile_data();
    void sourceNotRegularFile();
};

void TestInstall::fileNames() {
#ifdef Q_OS_WIN
    QCOMPARE(meterFileName(), QStringLiteral("taksivo.exe"));
#else
    QCOMPARE(meterFileName(), QStringLiteral("taksivo"));
#endif
    // Outside the platform branches: the package has one name everywhere, while the installed
    // program has a suffix on Windows.
    QCOMPARE(packageFileName(), QStringLiteral("taksivo.ex_"));
}

// The directory is the path up to and including its last separator: "/opt/taksivo/taksivoupd"
// gives "/opt/taksivo/", and "/taksivoupd" gives "/".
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
    // The rows can be written with forward slashes: toNativeSeparators turns them into backslashes
    // on Windows and changes nothing on Unix.
    QCOMPARE(update::programDirectory(path), QDir::toNativeSeparators(directory));
}

// One separator is added at the end unless the text is empty or has one there already, so
// "/opt/old" and "/opt/old/" both give "/opt/old/".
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
    // A separator added here would turn no directory at all into the root.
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

// The copy is written in blocks of 2048 bytes, the last one taking the rest: 5000 = 2048 + 2048 +
// 904. The rows lie on both sides of the block boundary; the one of exactly 2048 bytes also shows
// that no empty write follows a full last block.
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
    // The product is cut to one byte: 0, 7, 14 and so on to 252, then 259 - 256 = 3. Neighbouring
    // bytes differ, so a copy shifted by one byte does not compare equal.
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7);
    QVERIFY(writeFile(source, bytes));
    QVERIFY(writeFile(target, "old"));
    // With no fault set this is the real file layer, which also records the size of each block.
    FaultyFiles files;
    QList<qint64> told;
    // Starts at something other than 0, so that the check for 0 fails if the callback does not
    // run.
    std::size_t writesWhenTold = 99;
    const InstallResult result = installProgram(files, source, target, [&](qint64 n) {
        told << n;
        writesWhenTold = files.writes.size();
    });
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(files.writes, writes);
    // The callback is called once, with the full size and before the first block is written, as
    // the count of 0 writes shows.
    QCOMPARE(told, QList<qint64>{size});
    QCOMPARE(writesWhenTold, std::size_t(0));
    QCOMPARE(readAll(target), bytes);
    // Hidden is asked for so that a copy under a dot name would show. The package itself stays
    // after the installation.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"taksivo", "taksivo.ex_"}));
}

void TestInstall::sameFileThroughLinks() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("taksivo"));
    const QString copy = dir.filePath(QStringLiteral("copy"));
    QVERIFY(writeFile(file, "program"));
    // The same bytes under another name: a comparison by content would take the two for one file.
    QVERIFY(writeFile(copy, "program"));
    QVERIFY(sameFile(file, file));
    QVERIFY(sameFile(file, dir.path() + QStringLiteral("/./taksivo")));
    QVERIFY(!sameFile(file, copy));
    QVERIFY(!sameFile(file, dir.filePath(QStringLiteral("missing"))));
#ifdef Q_OS_UNIX
    QVERIFY(QFile::link(file, dir.filePath(QStringLiteral("symbolic"))));
    QVERIFY(sameFile(dir.filePath(QStringLiteral("symbolic")), file));
    // A hard link has no target to resolve. Both names are equal entries for one inode, so
    // comparing resolved paths would miss it.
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
    // QFile::copy carries the permissions over, so both copies can be executed. The process
    // started below then has its program file in the test's own directory.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), twin));
    QVERIFY(QFile::link(program, dir.filePath(QStringLiteral("link"))));
    SystemRunningPrograms running;
    QVERIFY(!running.isRunning(program));

    QProcess process;
    // Thirty seconds outlast the checks. If one of them fails and returns early, the destructor of
    // QProcess kills the process.
    process.start(program, {QStringLiteral("30")});
    QVERIFY(process.waitForStarted());
    QVERIFY(running.isRunning(program));
    QVERIFY(running.isRunning(dir.filePath(QStringLiteral("link"))));
    QVERIFY(!running.isRunning(twin)); // the same bytes, another file
    QVERIFY(!running.isRunning(dir.filePath(QStringLiteral("missing"))));
    process.kill();
    // Waiting also collects the ended child; until then it could still have its entry in /proc.
    QVERIFY(process.waitForFinished());
    QVERIFY(!running.isRunning(program));
#endif
}

void TestInstall::linkStays() {
#ifndef Q_OS_UNIX
    QSKIP("links of this kind are a Unix facility");
#else
    // The installed name is a link into a folder of versions: the version is replaced, in its
    // own folder, and the link still leads to it.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("versions")));
    const QString source = dir.filePath(QStringLiteral("taksivo.ex_"));
    const QString version = dir.filePath(QStringLiteral("versions/taksivo-1.2"));
    const QString link = dir.filePath(QStringLiteral("bin/taksivo"));
    QVERIFY(writeFile(source, "new program"));
    QVERIFY(writeFile(version, "old program"));
    // An executable mode, which a newly written file does not get by itself, so the check below
    // shows that it was carried over.
    QVERIFY(changeMode(version, 0750));
    // A relative link is resolved from the folder it lies in, here bin, and not from the working
    // directory of the process.
    QCOMPARE(::symlink("../versions/taksivo-1.2", QFile::encodeName(link).constData()), 0);
    SystemFileLayer files;
    const InstallResult result = installProgram(files, source, link, [](qint64) {});
    QVERIFY2(result.ok, qPrintable(result.error));
    // symLinkTarget gives an absolute path. It would be empty if a regular file had taken the
    // place of the link.
    QCOMPARE(QFile::symLinkTarget(link), version);
    QCOMPARE(readAll(version), QByteArray("new program"));
    // st_mode also holds the file type; 07777 leaves the permission bits with the set-user,
    // set-group and sticky bits.
    QCOMPARE(statOf(version).st_mode & 07777, mode_t(0750));
    // One entry in each folder: no copy was left beside the link or beside the version.
    QCOMPARE(entries(dir.filePath(QStringLiteral("bin"))), QStringList{"taksivo"});
    QCOMPARE(entries(dir.filePath(QStringLiteral("versions"))), QStringList{"taksivo-1.2"});
#endif
}

void TestInstall::ownerAndGroupKept() {
#ifndef Q_OS_UNIX
    QSKIP("owners are a Unix facility here");
#else
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    // An administrator updates a user's installation: it stays the user's, set bits and all.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("taksivo.ex_"));
    const QString target = dir.filePath(QStringLiteral("taksivo"));
    QVERIFY(writeFile(source, "new program"));
    QVERIFY(writeFile(target, "old program"));
    QVERIFY(changeOwner(target, Nobody, NoGroup));
    // Set after the owner, because a chown may clear the set-user and set-group bits of an
    // executable file. 02754 is set-group with rwxr-xr--.
    QVERIFY(changeMode(target, 02754));
    SystemFileLayer files;
    const InstallResult result = installProgram(files, source, target, [](qint64) {});
    QVERIFY2(result.ok, qPrintable(result.error));
    const struct stat st = statOf(target);
    QCOMPARE(st.st_uid, Nobody);
    QCOMPARE(st.st_gid, NoGroup);
    QCOMPARE(st.st_mode & 07777, mode_t(02754));
    QCOMPARE(readAll(target), QByteArray("new program"));
#endif
}

void TestInstall::setUserBitNotGivenToAnotherOwner() {
#ifndef Q_OS_UNIX
    QSKIP("set-user bits are a Unix facility");
#else
    if (::geteuid() != 0)
        QSKIP("a file of another owner needs root to be made");
    // A user replaces a set-user program of another owner in a folder open to all: the new
    // file is the user's, so it must not run as the user for whoever starts it.
    QTemporaryDir dir;
    // A temporary directory is open to its owner alone. Creating the copy and renaming it over the
    // target need write permission on the folder, not on the target, and without a sticky bit the
    // other owner's file may be replaced.
    QVERIFY(changeMode(dir.path(), 0777));
    const QString source = dir.filePath(QStringLiteral("taksivo.ex_"));
    const QString target = dir.filePath(QStringLiteral("taksivo"));
    QVERIFY(writeFile(source, "new program"));
    // The installing user has to read the package, which root owns, whatever the umask made of its
    // mode.
    QVERIFY(changeMode(source, 0644));
    QVERIFY(writeFile(target, "old program"));
    // User 1 is neither root nor Nobody, so the owner found afterwards tells whether the file is
    // the old one or the user's new one.
    QVERIFY(changeOwner(target, 1, 1));
    QVERIFY(changeMode(target, 06755));
    QVERIFY(installAs(Nobody, NoGroup, source, target));
    const struct stat st = statOf(target);
    QCOMPARE(st.st_uid, Nobody);
    // The set-user and set-group bits are gone and the ordinary ones are kept: 06755 becomes 0755.
    QCOMPARE(st.st_mode & 07777, mode_t(0755));
    QCOMPARE(readAll(target), QByteArray("new program"));
    QCOMPARE(entries(dir.path()), (QStringList{"taksivo", "taksivo.ex_"}));
#endif
}

void TestInstall::leftoversOfKilledUpdateRemoved() {
#ifndef Q_OS_UNIX
    QSKIP("leftovers are told by their locks on Unix only");
#else
    // New files of earlier updates that were killed go; one that a running update still
    // writes, and files of other names, stay.
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("taksivo.ex_"));
    const QString target = dir.filePath(QStringLiteral("taksivo"));
    QVERIFY(writeFile(source, "new program"));
    QVERIFY(writeFile(target, "old program"));
    // In this name and the next the middle part consists of hexadecimal digits, six and two of
    // them, and no process holds the files open.
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".taksivo.1f2e3d.new")), "cut copy"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".taksivo.ab.new")), "cut copy"));
    // The two that must stay: "notes" is not made of hexadecimal digits, and the other name begins
    // with a different program.
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".taksivo.notes.new")), "the user's"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral(".other.ab.new")), "the user's"));
    SystemFileLayer files;
    QString running;
    std::unique_ptr<OpenFile> open;
    // Stands for the update still running: while `open` holds the file, its lock marks it as in
    // use. That has to count even though the second update runs in the same process.
    QCOMPARE(files.createBeside(target, running, open), 0);
    const InstallResult result = installProgram(files, source, target, [](qint64) {});
    QVERIFY2(result.ok, qPrintable(result.error));
    QStringList stay{".other.ab.new", ".taksivo.notes.new", QFileInfo(running).fileName(),
                     "taksivo", "taksivo.ex_"};
    // The name from createBeside is known at run time alone, so sorting puts it where the
    // directory listing has it.
    stay.sort();
    QCOMPARE(entries(dir.path()), stay);
    // Once that one is closed without a rename, it is a leftover too.
    open.reset();
    // The same call that spared the file above now removes it, as nothing holds it any more.
    QVERIFY(installProgram(files, source, target, [](qint64) {}).ok);
    QCOMPARE(entries(dir.path()),
             (QStringList{".other.ab.new", ".taksivo.notes.new", "taksivo", "taksivo.ex_"}));
#endif
}

void TestInstall::sourceNotRegularFile_data() {
    QTest::addColumn<QString>("kind");
    // The word "fifo" tells the test to make one in its directory; the other row is itself the
    // path of the source.
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("/dev/zero") << QStringLiteral("/dev/zero");
}

void TestInstall::sourceNotRegularFile() {
#ifndef Q_OS_UNIX
    QSKIP("FIFOs are a Unix facility");
#else
    // Refused at once: a FIFO would wait for a writer, a device would never end.
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString source = dir.filePath(QStringLiteral("taksivo.ex_"));
    const QString target = dir.filePath(QStringLiteral("taksivo"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    else
        source = kind;
    QVERIFY(writeFile(target, "old program"));
    ::alarm(30); // a hang ends the test instead of waiting for its time limit
    SystemFileLayer files;
    const InstallResult result = installProgram(files, source, target, [](qint64) {});
    ::alarm(0);
    QVERIFY(!result.ok);
    // The message gives the reason twice, in English and in Danish. What stands before the colon
    // and inside the parenthesis is not compared.
    QVERIFY2(result.error.contains(QStringLiteral(": it is not a regular file (")),
             qPrintable(result.error));
    QVERIFY(result.error.contains(QStringLiteral(": det er ikke en almindelig fil.")));
    // A refused source leaves the installed program with its old bytes.
    QCOMPARE(readAll(target), QByteArray("old program"));
#endif
}

// Supplies main(). The .moc include below it is needed because the Q_OBJECT class is defined in a
// .cpp file and not in a header.
QTEST_MAIN(TestInstall)
#include "tst_install.moc"
