/*
 * Does the file work through system calls: one thin set of wrappers for Windows and one for the
 * other systems, with shared code above them. Opening or creating a file hands out a SystemFile
 * that owns the descriptor, and its reads, writes, sync and close go through those wrappers. For
 * an atomic replace, a new file is created in the target's own folder, so that the final rename
 * stays within one file system. Failures travel as errno values, taken straight after the failing
 * call, before another call can change errno.
 */
#include "platform/filelayer.h"

#include "platform/posixcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace taksivo {

namespace {

#ifdef Q_OS_WIN
using NativeName = std::wstring;
NativeName nativeName(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}
int openNative(const NativeName& name, int flags, int mode) {
    // Binary mode keeps "\n" from becoming "\r\n", so the byte counts match what is on the disk.
    // Not inherited, so a started program does not hold the file open.
    return ::_wopen(name.c_str(), flags | _O_BINARY | _O_NOINHERIT, mode);
}
qint64 readNative(int fd, char* data, qint64 size) {
    return ::_read(fd, data, unsigned(qMin<qint64>(size, INT_MAX)));
}
qint64 writeNative(int fd, const char* data, qint64 size) {
    // _write() takes an unsigned count but returns an int, hence the cap at INT_MAX. A block of 3
    // GiB goes out as 2147483647 bytes, then the remaining 1073741825 through the loop in
    // SystemFile::write().
    return ::_write(fd, data, unsigned(qMin<qint64>(size, INT_MAX)));
}
int syncNative(int fd) {
    return ::_commit(fd);
}
int closeNative(int fd) {
    return ::_close(fd);
}
int sizeNative(int fd, qint64& bytes) {
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0)
        return -1;
    bytes = st.st_size;
    return 0;
}
// MoveFileExW() reports through GetLastError() and not errno, so replace() translates its codes
// here. Codes without a case of their own become EIO.
int errorOfLastCall() {
    switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}
#else
using NativeName = QByteArray;
NativeName nativeName(const QString& path) {
    return QFile::encodeName(path);
}
int openNative(const NativeName& name, int flags, int mode) {
    // Closed on exec, so a started program does not inherit the descriptor; an inherited one would
    // also keep the lock that createBeside() takes.
    return posix::noEintr([&] { return ::open(name.constData(), flags | O_CLOEXEC, mode); });
}
qint64 readNative(int fd, char* data, qint64 size) {
    return posix::noEintr([&] { return ::read(fd, data, size_t(size)); });
}
qint64 writeNative(int fd, const char* data, qint64 size) {
    return posix::noEintr([&] { return ::write(fd, data, size_t(size)); });
}
int syncNative(int fd) {
    return ::fsync(fd);
}
int closeNative(int fd) {
    // Not repeated after EINTR: on Linux the descriptor is already released then, and a second
    // close could hit a file that another thread has just opened under the same number.
    return ::close(fd);
}
int sizeNative(int fd, qint64& bytes) {
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    bytes = st.st_size;
    return 0;
}
#endif

// The cause of the call that just failed. EIO stands in when errno is 0, since returning 0 would
// tell the caller that the call succeeded.
int failure() {
    return errno != 0 ? errno : EIO;
}

// Sole owner of one descriptor; a copy would close the same number twice.
class SystemFile final : public OpenFile {
public:
    explicit SystemFile(int fd) : m_fd(fd) {}
    ~SystemFile() override {
        if (m_fd >= 0)
            closeNative(m_fd);
    }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    int size(qint64& bytes) override { return sizeNative(m_fd, bytes) == 0 ? 0 : failure(); }
    int read(char* data, qint64 maxSize, qint64& done) override {
        done = 0;
        // A single call, so fewer bytes than asked for may arrive before the end of the file; the
        // caller reads on until `done` is 0.
        const qint64 n = readNative(m_fd, data, maxSize);
        if (n < 0)
            return failure();
        done = n;
        return 0;
    }
    // A short write is followed by another, which names the cause (a full disk, say).
    int write(const char* data, qint64 size, qint64& done) override {
        // Counts up as the blocks go out, so it is right on failure too: if 4096 of 8192 bytes fit
        // and the next call fails with ENOSPC, the caller gets that error with `done` at 4096.
        done = 0;
        while (done < size) {
            const qint64 n = writeNative(m_fd, data + done, size - done);
            if (n < 0)
                return failure();
            if (n == 0)
                break;
            done += n;
        }
        return 0;
    }
    int sync() override { return syncNative(m_fd) == 0 ? 0 : failure(); }
    int close() override {
        const int fd = m_fd;
        // Given up before the result is known, so that the destructor does not close the number
        // again even when this close fails.
        m_fd = -1;
        return closeNative(fd) == 0 ? 0 : failure();
    }

private:
    int m_fd;
};

} // namespace

bool SystemFileLayer::exists(const QString& path) {
    // QFileInfo follows links, so a dangling link counts as absent, while a FIFO or a device
    // counts as existing.
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

int SystemFileLayer::openForReading(const QString& path, std::unique_ptr<OpenFile>& file) {
    errno = 0;
#ifdef Q_OS_WIN
    const int fd = openNative(nativeName(path), O_RDONLY, 0);
    if (fd < 0)
        return failure();
#else
    // Non-blocking, so that a FIFO does not wait for a writer; then only a regular file stays.
    const int fd = openNative(nativeName(path), O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (fd < 0)
        return failure();
    // Asks the open descriptor and not the path, so the answer is about the very file that will be
    // read, even if the name is given to another one meanwhile.
    struct stat st {};
    const int error = ::fstat(fd, &st) != 0  ? failure()
                      : S_ISDIR(st.st_mode)  ? EISDIR
                      : !S_ISREG(st.st_mode) ? NotRegularFile
                                             : 0;
    // The error is already stored, so closing cannot overwrite it. `file` stays untouched on
    // failure.
    if (error) {
        closeNative(fd);
        return error;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
#endif
    file = std::make_unique<SystemFile>(fd);
    return 0;
}

namespace {
// The names createBeside() gives: a hidden name after the file, a random number, ".new".
QString besidePrefix(const QFileInfo& beside) {
    // Shared with removeLeftovers(), which finds files by this prefix: for "a.txt" it is
    // ".a.txt.", and a created name looks like ".a.txt.1f3c.new".
    return QLatin1Char('.') + beside.fileName() + QLatin1Char('.');
}
} // namespace

int SystemFileLayer::createBeside(const QString& beside, QString& path,
                                  std::unique_ptr<OpenFile>& file) {
    const QFileInfo info(beside);
    const QString stem = info.absolutePath() + QLatin1Char('/') + besidePrefix(info);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QString::number(QRandomGenerator::global()->generate(), 16) +
                             QLatin1String(".new");
        errno = 0;
        // O_EXCL refuses a name that is already taken, even by a link, so no existing file is
        // overwritten. Mode 0600 keeps the content private to this user until copyPermissions()
        // sets the final mode.
        const int fd = openNative(nativeName(name), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
#ifndef Q_OS_WIN
            // Held until the file is closed, also by a kill: an unheld one is a leftover.
            ::flock(fd, LOCK_EX | LOCK_NB);
#endif
            path = name;
            file = std::make_unique<SystemFile>(fd);
            return 0;
        }
        // Only a taken name is worth another random number; a missing folder or a full disk would
        // fail the same way each time.
        if (errno != EEXIST)
            return failure();
    }
    return EEXIST;
}

void SystemFileLayer::removeLeftovers(const QString& beside) {
#ifdef Q_OS_WIN
    Q_UNUSED(beside);
#else
    const QFileInfo info(beside);
    const QString prefix = besidePrefix(info);
    const QDir folder(info.absolutePath());
    // The names start with a dot, so without QDir::Hidden none would be listed.
    const QStringList names =
        folder.entryList({prefix + QStringLiteral("*.new")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        bool hex = false;
        // The part between the prefix and the four characters of ".new" must be a hex number:
        // ".a.txt.1f3c.new" has 15 - 7 - 4 = 4 characters there, "1f3c". This spares the files of
        // a longer name: ".a.txt.b.1f3c.new" belongs to "a.txt.b" and leaves "b.1f3c", which is no
        // number.
        name.mid(prefix.size(), name.size() - prefix.size() - 4).toULongLong(&hex, 16);
        if (!hex)
            continue;
        const NativeName path = nativeName(folder.filePath(name));
        // The lock test needs a descriptor. A link is refused, and a FIFO does not block. The lock
        // belongs to one opening of the file, so a file still open in this very process is seen as
        // in use too.
        const int fd = openNative(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK, 0);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat now {};
        // Ours, not in use, and still the file under that name when it goes.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &now) == 0 &&
            now.st_dev == st.st_dev && now.st_ino == st.st_ino)
            ::unlink(path.constData());
        closeNative(fd);
    }
#endif
}

int SystemFileLayer::copyPermissions(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    Q_UNUSED(from);
    Q_UNUSED(to);
    return 0; // a new file's attributes are the plain ones
#else
    struct stat old {};
    errno = 0;
    const NativeName target = nativeName(to);
    if (::stat(nativeName(from).constData(), &old) != 0)
        return failure();
    // The owner first, since a change of owner clears the set-user bit; where the owner may
    // not be given away the group may still be kept. Either refusal leaves the file ours.
    if (::chown(target.constData(), old.st_uid, old.st_gid) != 0 &&
        ::chown(target.constData(), uid_t(-1), old.st_gid) != 0) {
        // neither is allowed: the file stays ours, and the mode below says what that means
    }
    // Read back instead of inferred from the chown results, because the mode depends on who owns
    // the file now.
    struct stat now {};
    if (::stat(target.constData(), &now) != 0)
        return failure();
    // With an old mode of 06755, a changed owner leaves 0755, while a changed group alone leaves
    // 04755. Otherwise the program would run with the rights of an owner or group it never had.
    mode_t mode = old.st_mode & 07777;
    if (now.st_uid != old.st_uid)
        mode &= ~mode_t(S_ISUID | S_ISGID);
    if (now.st_gid != old.st_gid)
        mode &= ~mode_t(S_ISGID);
    if (::chmod(target.constData(), mode) != 0)
        return failure();
    return 0;
#endif
}

int SystemFileLayer::replace(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    if (!::MoveFileExW(nativeName(from).c_str(), nativeName(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return errorOfLastCall();
    return 0;
#else
    errno = 0;
    if (::rename(nativeName(from).constData(), nativeName(to).constData()) != 0)
        return failure();
    // The new name is on the disk only when the directory is.
    posix::syncFolder(nativeName(QFileInfo(to).absolutePath()));
    return 0;
#endif
}

int SystemFileLayer::remove(const QString& path) {
    errno = 0;
#ifdef Q_OS_WIN
    return ::_wunlink(nativeName(path).c_str()) == 0 ? 0 : failure();
#else
    return ::unlink(nativeName(path).constData()) == 0 ? 0 : failure();
#endif
}

QString realFilePath(const QString& path) {
    const QFileInfo given(QFileInfo(path).absoluteFilePath());
    // Follows at most 40 links, so that links leading in a circle come to an end.
    QFileInfo info = given;
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // Nothing is kept beside a device or a FIFO: the link itself stands for the file then.
    if (info.exists() && !info.isFile())
        info = given;
    // Only the folder is made canonical, since the file itself may not exist yet. A missing folder
    // gives an empty text, and the path is then merely cleaned.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    // The root folder already ends in a slash: "/" and "x" give "/x", not "//x".
    return folder.endsWith(QLatin1Char('/')) ? folder + info.fileName()
                                             : folder + QLatin1Char('/') + info.fileName();
}

bool sameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat sa, sb;
    // Device and inode together identify a file, so two hard links count as the same one. If
    // either name cannot be looked up, the answer is false.
    return ::stat(nativeName(a).constData(), &sa) == 0 &&
           ::stat(nativeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
#endif
}

QString systemErrorText(int error) {
    // This number is the program's own and negative, apart from the system's errno values, so
    // strerror() has no text for it.
    if (error == NotRegularFile)
        return QStringLiteral("Not a regular file");
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace taksivo
