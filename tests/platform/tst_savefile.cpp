// The settings file's saves against faults of the operating system itself: a full file
// system, a file-size limit, real file modes, kills at any moment, and what a power cut
// needs (the order of flushes and the rename). Also holds the failing save-file double
// against the system's own refusals.

#include "platform/inifile.h"
#include "platform/savefile.h"
#include "tests/support/errors.h"
#include "tests/support/failingsavefile.h"
#include "tests/support/smallfs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

using taksivo::IniFile;
using taksivo::SaveFile;
using namespace taksivo::test;
using Fault = FailingSaveFile::Fault;

namespace {

// The C library's functions that a save calls are wrapped below, to record the steps that
// make a save durable (while `recorded` is set) and to bring on faults that a test machine
// seldom shows: a flush that fails, a file system without nameless files.
std::vector<QString>* recorded = nullptr;

QString baseName(const char* path) {
    return QFileInfo(QFile::decodeName(path)).fileName();
}

template <class F> F next(const char* name) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

// While not 0, flushing a file fails with this error, as a disk does that fails late.
int fsyncFails = 0;

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    struct stat file {};
    if (fsyncFails != 0 && ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode)) {
        errno = fsyncFails;
        return -1;
    }
    if (recorded) {
        struct stat st {};
        ::fstat(fd, &st);
        if (S_ISDIR(st.st_mode)) {
            char path[4096] = {};
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
            const ssize_t n = ::readlink(self.constData(), path, sizeof path - 1);
            recorded->push_back(QStringLiteral("sync folder ") +
                                QFile::decodeName(QByteArray(path, n > 0 ? int(n) : 0)));
        } else {
            recorded->push_back(QStringLiteral("sync file of %1 bytes").arg(st.st_size));
        }
    }
    return real(fd);
}

extern "C" int linkat(int fromFd, const char* from, int toFd, const char* to, int flags) noexcept {
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (recorded)
        recorded->push_back(QStringLiteral("link as ") + baseName(to));
    return real(fromFd, from, toFd, to, flags);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if (recorded)
        recorded->push_back(QStringLiteral("rename %1 to %2").arg(baseName(from), baseName(to)));
    return real(from, to);
}

// While set, the system seems unable to create a file without a name, as some file systems
// are, so that the save writes its new file under the pending name.
bool refuseNameless = false;

namespace {

template <class Real> int openWith(Real real, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        mode = static_cast<mode_t>(va_arg(args, unsigned));
    if (refuseNameless && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return real(path, flags, mode);
}

} // namespace

extern "C" int open(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const int fd = openWith(real, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    static const auto real = next<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const int fd = openWith(real, path, flags, args);
    va_end(args);
    return fd;
}

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<none>";
    return f.readAll();
}

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden |
                               QDir::System);
}

QString unableToWrite(const QString& path) {
    return QStringLiteral("Unable to write to %1").arg(QFileInfo(path).absoluteFilePath());
}

const QByteArray oldFile = "; kept by hand\r\n[Net]\r\nminute=0.47\r\ntotal=10.00\r\n";

// What a user can see after one write: the message, the file, the folder, what is read back.
struct Outcome {
    QString error;
    QByteArray bytes;
    QStringList entries;
    QString total;
    bool operator==(const Outcome& o) const {
        return error == o.error && bytes == o.bytes && entries == o.entries && total == o.total;
    }
};

char* toString(const Outcome& o) {
    return qstrdup(QStringLiteral("error \"%1\", %2 bytes, entries %3, total %4")
                       .arg(o.error)
                       .arg(o.bytes.size())
                       .arg(o.entries.join(u','), o.total)
                       .toUtf8()
                       .constData());
}

// Rows with `nameless` false let the system write the new file without a name where it can.
class NamelessRefused {
public:
    explicit NamelessRefused(bool refuse) { refuseNameless = refuse; }
    ~NamelessRefused() { refuseNameless = false; }
    NamelessRefused(const NamelessRefused&) = delete;
    NamelessRefused& operator=(const NamelessRefused&) = delete;
};

void namingRows() {
    QTest::addColumn<bool>("nameless");
    QTest::newRow("written without a name") << false;
    QTest::newRow("written under the pending name") << true;
}

} // namespace

class TestSaveFile : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString file(const QString& name = QStringLiteral("settings.ini")) const {
        return m_dir->filePath(name);
    }

    // One save of a longer profile on `path`, refused or not.
    static Outcome saveOnce(const QString& path, IniFile::SaveFileFactory factory = {}) {
        IniFile ini(path, std::move(factory));
        Outcome o;
        o.error = errorOf([&] {
            IniFile::Batch batch(ini);
            ini.writeString("Net", "total", "13.00");
            ini.writeString("Net", "program", QString(300, u'x'));
            batch.commit();
        });
        o.bytes = contents(path);
        o.entries = entries(QFileInfo(path).absolutePath());
        o.total = ini.readString("Net", "total", "-");
        return o;
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() {
        QFile::setPermissions(m_dir->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.reset();
    }

    // A full file system or a file-size limit refuses the save, whether the file is small
    // (it would fit in a write buffer) or larger than one, and whether part of it fits. The
    // old file stays byte for byte, nothing is left beside it, and once there is room the
    // same save lands whole.
    void refusedByTheSystem_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("valueSize");   // of the written value
        QTest::addColumn<qint64>("spare");    // bytes left free on the full file system
        QTest::addColumn<bool>("fileExists"); // the old file is there
        QTest::addColumn<bool>("nameless");   // the new file is written under the pending name
        for (const char* fault : {"full file system", "file-size limit"}) {
            const QString f = QString::fromLatin1(fault);
            QTest::addRow("%s, small file", fault) << f << 10 << qint64(0) << true << false;
            QTest::addRow("%s, larger than a write buffer", fault)
                << f << 40000 << qint64(0) << true << false;
            QTest::addRow("%s, part of it fits", fault)
                << f << 40000 << qint64(12288) << true << false;
            QTest::addRow("%s, no old file", fault) << f << 10 << qint64(0) << false << false;
            QTest::addRow("%s, part of it fits, under the pending name", fault)
                << f << 40000 << qint64(12288) << true << true;
        }
    }

    void refusedByTheSystem() {
        QFETCH(QString, fault);
        QFETCH(int, valueSize);
        QFETCH(qint64, spare);
        QFETCH(bool, fileExists);
        QFETCH(bool, nameless);
        const NamelessRefused naming(nameless);
        const bool full = fault == QLatin1String("full file system");
        std::optional<SmallTmpfs> fs;
        QString dir = m_dir->path() + u'/';
        if (full) {
            fs.emplace(256);
            if (!fs->mounted())
                QSKIP(qPrintable(fs->reason()));
            dir = fs->path();
        }
        const QString path = dir + QStringLiteral("settings.ini");
        if (fileExists)
            put(path, oldFile);
        const QStringList before = entries(dir);
        const QString value(valueSize, u'v');
        IniFile ini(path);
        {
            std::optional<FileSizeLimit> limit;
            if (full)
                QVERIFY(fs->fill(spare));
            else
                limit.emplace(20 + spare);
            QCOMPARE(errorOf([&] { ini.writeString("Net", "program", value); }),
                     unableToWrite(path));
        }
        QCOMPARE(contents(path), fileExists ? oldFile : QByteArray("<none>"));
        QStringList expectedEntries = before;
        if (full)
            expectedEntries.prepend(QStringLiteral(".filler"));
        QCOMPARE(entries(dir), expectedEntries);
        QCOMPARE(ini.readString("Net", "program", "-"), QStringLiteral("-"));
        QCOMPARE(ini.readString("Net", "total", "-"), fileExists ? "10.00" : "-");

        if (full)
            QVERIFY(QFile::remove(dir + QStringLiteral(".filler")));
        ini.writeString("Net", "program", value);
        const QByteArray written = (fileExists ? oldFile : QByteArray("[Net]\r\n")) +
                                   "program=" + value.toLatin1() + "\r\n";
        QCOMPARE(contents(path), written);
        QCOMPARE(entries(dir), QStringList{"settings.ini"});
    }

    // A caller that ignores what write() returns still cannot commit a cut file.
    void failedWriteFailsTheCommit() {
        put(file(), oldFile);
        SaveFile f(file());
        QVERIFY(f.open(QIODevice::WriteOnly));
        {
            const FileSizeLimit limit(100);
            QVERIFY(limit.ok());
            f.write(QByteArray(300, 'x'));
            f.write(QByteArray(1, 'y'));
        }
        f.write(QByteArray(1, 'z')); // accepted by the system again, but the file is cut
        QVERIFY(!f.commit());
        QCOMPARE(contents(file()), oldFile);
        QCOMPARE(entries(m_dir->path()), QStringList{"settings.ini"});
    }

    // Each fault of the double gives what the system's own refusal gives: the same message,
    // the same file and folder, the same values read back; and then the same next save.
    void failingDoubleRefusesAsTheSystemDoes_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("cause");
        QTest::newRow("cut write, file-size limit") << int(Fault::FailWriteAfter) << "limit";
        QTest::newRow("cut write, full file system") << int(Fault::FailWriteAfter) << "full";
        QTest::newRow("open refused, read-only file") << int(Fault::RefuseOpen) << "file";
        QTest::newRow("open refused, read-only folder") << int(Fault::RefuseOpen) << "folder";
    }

    void failingDoubleRefusesAsTheSystemDoes() {
        QFETCH(int, fault);
        QFETCH(QString, cause);
        std::optional<SmallTmpfs> fs;
        QString dir = m_dir->path() + u'/';
        if (cause == QLatin1String("full")) {
            fs.emplace(64);
            if (!fs->mounted())
                QSKIP(qPrintable(fs->reason()));
            dir = fs->path();
        }
        const QString path = dir + QStringLiteral("settings.ini");
        const qint64 limitBytes = oldFile.size() + 20;

        put(path, oldFile);
        Outcome real;
        {
            const RootHeldToModes modes;
            if (!modes.held())
                QSKIP("Root cannot be held to file modes here.");
            std::optional<FileSizeLimit> limit;
            if (cause == QLatin1String("limit"))
                limit.emplace(limitBytes);
            else if (cause == QLatin1String("full"))
                QVERIFY(fs->fill());
            else if (cause == QLatin1String("file"))
                QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
            else
                QVERIFY(QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner));
            real = saveOnce(path);
        }
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (fs)
            QVERIFY(QFile::remove(dir + QStringLiteral(".filler")));
        QCOMPARE(real.error, unableToWrite(path));
        QCOMPARE(real.bytes, oldFile);

        const qint64 accepted = cause == QLatin1String("limit") ? limitBytes : 0;
        const Outcome doubled = saveOnce(path, [fault, accepted](const QString& p) {
            return std::make_unique<FailingSaveFile>(p, Fault(fault), accepted);
        });
        real.entries.removeAll(QStringLiteral(".filler"));
        QCOMPARE(doubled, real);
        // Afterwards both leave a file that the next save replaces whole.
        const Outcome after = saveOnce(path);
        QCOMPARE(after.error, QString());
        QCOMPARE(after.total, QStringLiteral("13.00"));
    }

    // A process killed at any moment of its saves leaves the old file or the new one, whole,
    // and nothing that piles up: at most the one pending file, which the next save replaces.
    void killAtAnyMoment_data() { namingRows(); }

    void killAtAnyMoment() {
        QFETCH(bool, nameless);
        const NamelessRefused naming(nameless);
        const QString dir = m_dir->path() + u'/';
        const QString path = dir + QStringLiteral("settings.ini");
        const auto fileWith = [](const QByteArray& value) { return "[s]\r\nk=" + value + "\r\n"; };
        const QByteArray shortValue = "short";
        const QByteArray longValue(64 * 1024, 'L');
        const QList<QByteArray> whole = {fileWith(shortValue), fileWith(longValue)};
        put(path, whole[0]);

        // A save's time here, so that the kills spread over a few saves.
        QElapsedTimer timer;
        timer.start();
        {
            IniFile ini(path);
            for (int i = 0; i < 10; ++i)
                ini.writeString("s", "k", QString::fromLatin1(i % 2 ? shortValue : longValue));
        }
        const qint64 saveNs = std::max<qint64>(timer.nsecsElapsed() / 10, 20000);
        const qint64 spreadUs = std::min<qint64>(saveNs * 2 / 1000, 20000);

        QRandomGenerator random(7);
        const int kills = nameless ? 150 : 300;
        int torn = 0, pendingLeft = 0, changes = 0, saving = 0;
        QByteArray last = contents(path);
        QStringList strayNames;
        for (int i = 0; i < kills; ++i) {
            // The child says when its first save is done, so that every kill lands among
            // its saves rather than in its start.
            int ready[2];
            QCOMPARE(::pipe(ready), 0);
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                ::close(ready[0]);
                try {
                    IniFile ini(path);
                    for (unsigned n = 0;; ++n) {
                        ini.writeString("s", "k",
                                        QString::fromLatin1(n % 2 ? shortValue : longValue));
                        if (n == 0 && ::write(ready[1], "r", 1) != 1)
                            break;
                    }
                } catch (...) {
                }
                ::_exit(1);
            }
            ::close(ready[1]);
            char r = 0;
            const bool started = ::read(ready[0], &r, 1) == 1;
            saving += started;
            ::close(ready[0]);
            if (started)
                ::usleep(static_cast<useconds_t>(random.bounded(int(spreadUs) + 1)));
            ::kill(child, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
                     "the saving process stopped by itself");

            const QByteArray now = contents(path);
            if (!whole.contains(now))
                ++torn;
            changes += now != last;
            last = now;
            for (const QString& name : entries(dir)) {
                if (name == QLatin1String("settings.ini"))
                    continue;
                if (name == QLatin1String("settings.ini.saving")) {
                    ++pendingLeft;
                    continue;
                }
                if (!strayNames.contains(name))
                    strayNames.append(name);
            }
        }
        qInfo("%d kills, %d bytes a save in %lld us, %d left a new file, %d the pending one", kills,
              int(whole[1].size()), saveNs / 1000, changes, pendingLeft);
        QCOMPARE(torn, 0);
        QVERIFY2(strayNames.isEmpty(),
                 qPrintable(QStringLiteral("stray files: ") + strayNames.join(u' ')));
        // Each child had saved once and was saving again when it was killed.
        QCOMPARE(saving, kills);
        IniFile(path).writeString("s", "k", "done");
        QCOMPARE(entries(dir), QStringList{"settings.ini"});
    }

    // The new file reaches the disk before it is renamed over the old one, and the folder
    // after, so that a power cut cannot bring back the old file, or leave none.
    void saveIsDurable_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("nameless");
        QTest::newRow("replacing a file") << true << false;
        QTest::newRow("first save") << false << false;
        QTest::newRow("replacing a file, under the pending name") << true << true;
        QTest::newRow("first save, under the pending name") << false << true;
    }

    void saveIsDurable() {
        QFETCH(bool, fileExists);
        QFETCH(bool, nameless);
        const NamelessRefused naming(nameless);
        if (fileExists)
            put(file(), "[a]\r\nx=1\r\n");
        IniFile ini(file());
        std::vector<QString> steps;
        recorded = &steps;
        ini.writeString("a", "x", "2");
        recorded = nullptr;
        const QByteArray folder = QFile::encodeName(QDir(m_dir->path()).canonicalPath());
        std::vector<QString> expected = {
            QStringLiteral("sync file of 10 bytes"),
            QStringLiteral("rename settings.ini.saving to settings.ini"),
            QStringLiteral("sync folder ") + QFile::decodeName(folder),
        };
        // Where the system can write a file without a name, it is named only once it is whole.
        const QString link = QStringLiteral("link as settings.ini.saving");
        if (!nameless && std::find(steps.begin(), steps.end(), link) != steps.end())
            expected.insert(expected.begin(), link);
        QCOMPARE(steps, expected);
        QCOMPARE(contents(file()), QByteArray("[a]\r\nx=2\r\n"));
    }

    // A flush that fails refuses the save, as a write does: some disks report an error, or
    // the lack of room, only then. A file system that cannot flush at all saves.
    void failedFlush_data() {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("saved");
        QTest::newRow("input/output error") << EIO << false;
        QTest::newRow("no room") << ENOSPC << false;
        QTest::newRow("over the quota") << EDQUOT << false;
        QTest::newRow("flushing not supported") << EINVAL << true;
    }

    void failedFlush() {
        QFETCH(int, error);
        QFETCH(bool, saved);
        put(file(), oldFile);
        IniFile ini(file());
        fsyncFails = error;
        const QString message = errorOf([&] { ini.writeString("Net", "total", "11.00"); });
        fsyncFails = 0;
        QCOMPARE(message, saved ? QString() : unableToWrite(file()));
        QCOMPARE(contents(file()), saved ? QByteArray(oldFile).replace("10.00", "11.00") : oldFile);
        QCOMPARE(entries(m_dir->path()), QStringList{"settings.ini"});
    }

    // A pending file left by a killed save, whole or cut, is replaced by the next save.
    void leftPendingFileIsReplaced_data() { namingRows(); }

    void leftPendingFileIsReplaced() {
        QFETCH(bool, nameless);
        const NamelessRefused naming(nameless);
        put(file(), oldFile);
        put(file("settings.ini.saving"), "[Net]\r\ntot");
        IniFile ini(file());
        ini.writeString("Net", "total", "11.00");
        QCOMPARE(contents(file()), QByteArray(oldFile).replace("10.00", "11.00"));
        QCOMPARE(entries(m_dir->path()), QStringList{"settings.ini"});
    }

    // A link to the settings file stays a link; the file it points to is replaced.
    void linkIsFollowed() {
        QVERIFY(QDir(m_dir->path()).mkdir("real"));
        put(file("real/settings.ini"), oldFile);
        QVERIFY(QFile::link(file("real/settings.ini"), file()));
        IniFile ini(file());
        ini.writeString("Net", "total", "12.00");
        QVERIFY(QFileInfo(file()).isSymLink());
        QCOMPARE(contents(file("real/settings.ini")),
                 QByteArray(oldFile).replace("10.00", "12.00"));
        QCOMPARE(entries(m_dir->path() + "/real"), QStringList{"settings.ini"});
    }

    // A save keeps the file's mode, and its owner and group where this process may set them:
    // a meter run once as root leaves the file to the user it belonged to.
    void saveKeepsModeOwnerAndGroup_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("otherOwner"); // the file belongs to another user and group
        QTest::addColumn<bool>("mayChown");   // the process may give files away
        QTest::addColumn<bool>("ownerKept");
        QTest::addColumn<bool>("groupKept");
        QTest::newRow("mode 0640") << 0640 << false << true << true << true;
        QTest::newRow("mode 0604") << 0604 << false << true << true << true;
        QTest::newRow("other owner and group, as root") << 0640 << true << true << true << true;
        QTest::newRow("other owner and group, not allowed, group a group of ours")
            << 0660 << true << false << false << true;
    }

    void saveKeepsModeOwnerAndGroup() {
        QFETCH(int, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, mayChown);
        QFETCH(bool, ownerKept);
        QFETCH(bool, groupKept);
        const uid_t otherUid = 12345;
        const gid_t otherGid = 23456;
        if (otherOwner && ::geteuid() != 0)
            QSKIP("Only root can give a file to another user; CI runs as root.");
        put(file(), oldFile);
        QCOMPARE(::chmod(QFile::encodeName(file()).constData(), mode_t(mode)), 0);
        if (otherOwner)
            QCOMPARE(::chown(QFile::encodeName(file()).constData(), otherUid, otherGid), 0);

        // Without the right to give files away, the other group is one of ours.
        std::vector<gid_t> groups(64);
        const int groupCount = ::getgroups(int(groups.size()), groups.data());
        QVERIFY(groupCount >= 0);
        groups.resize(std::size_t(groupCount));
        std::optional<RootWithoutChown> noChown;
        if (!mayChown) {
            std::vector<gid_t> more = groups;
            more.push_back(otherGid);
            QCOMPARE(::setgroups(more.size(), more.data()), 0);
            noChown.emplace();
            QVERIFY(noChown->held());
        }
        const QString error = errorOf([&] { IniFile(file()).writeString("Net", "total", "1"); });
        noChown.reset();
        if (!mayChown)
            QCOMPARE(::setgroups(groups.size(), groups.data()), 0);
        QCOMPARE(error, QString());
        QCOMPARE(contents(file()), QByteArray(oldFile).replace("10.00", "1"));

        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(file()).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), mode);
        QCOMPARE(st.st_uid, ownerKept && otherOwner ? otherUid : ::geteuid());
        QCOMPARE(st.st_gid, groupKept && otherOwner ? otherGid : ::getegid());
    }
};

QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
