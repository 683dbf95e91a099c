#include "platform/savefile.h"

#include "platform/posixcalls.h"

#include <QFile>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QSaveFile>
#endif

namespace taksivo {

QString SaveFile::pendingName(const QString& path) {
    return path + QStringLiteral(".saving");
}

std::unique_ptr<SaveFile> SaveFile::atNativePath(const QByteArray& path) {
    auto file = std::make_unique<SaveFile>(QFile::decodeName(path));
    file->m_nativePath = path;
    return file;
}

qint64 SaveFile::readData(char*, qint64) {
    return -1;
}

#if defined(Q_OS_UNIX)

using posix::linkTarget;
using posix::noEintr;
using posix::syncFolder;

namespace {

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArray(".");
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

// Gives the new file the old one's mode, owner and group, as far as this process may: the
// mode first, since once the file belongs to another user only they may change it. Where
// the owner may not be given away the group is kept if it can be; the save goes on either
// way, since refusing it would lose what it holds.
void keepOwnership(int fd, const struct stat& now, mode_t mode, uid_t owner, gid_t group) {
    if ((now.st_mode & 07777) != mode && ::fchmod(fd, mode) != 0)
        return;
    if (now.st_uid == owner && now.st_gid == group)
        return;
    if (::fchown(fd, owner, group) != 0 && now.st_gid != group &&
        ::fchown(fd, static_cast<uid_t>(-1), group) != 0)
        return; // neither is allowed: the file stays ours
}

} // namespace

SaveFile::SaveFile(const QString& path) : m_path(path) {}

SaveFile::~SaveFile() {
    discard();
}

bool SaveFile::open(OpenMode mode) {
    if (isOpen() || (mode & ~(WriteOnly | Unbuffered | Truncate)) != 0 || !(mode & WriteOnly))
        return false;
    m_failed = false;
    m_written = 0;
    m_named = false;
    m_target = linkTarget(m_nativePath.isEmpty() ? QFile::encodeName(m_path) : m_nativePath);
    m_pending = m_target + QFile::encodeName(pendingName({}));

    struct stat old {};
    m_hadOld = ::stat(m_target.constData(), &old) == 0;
    if (m_hadOld) {
        // Only a file we may write is replaced; opening it for writing asks the system with
        // this process's own rights. Non-blocking, so that a FIFO cannot hang us.
        const int probe = noEintr([this] {
            return ::open(m_target.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        });
        if (probe < 0 || !S_ISREG(old.st_mode)) {
            if (probe >= 0)
                ::close(probe);
            return false;
        }
        ::close(probe);
        m_oldMode = old.st_mode & 07777;
        m_oldOwner = old.st_uid;
        m_oldGroup = old.st_gid;
    }

#if defined(O_TMPFILE)
    // Nameless until it is whole, so that a kill while writing leaves nothing behind. It is
    // later named through /proc, which must be there.
    m_fd = noEintr([this] {
        return ::open(folderOf(m_target).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    });
    if (m_fd >= 0 &&
        ::access(("/proc/self/fd/" + QByteArray::number(m_fd)).constData(), F_OK) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
#endif
    if (m_fd < 0) {
        // A kill while writing leaves a cut file under the pending name, never more than
        // one: a file left there by an earlier save is replaced.
        const auto create = [this] {
            return noEintr([this] {
                return ::open(m_pending.constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            });
        };
        m_fd = create();
        if (m_fd < 0 && errno == EEXIST && ::unlink(m_pending.constData()) == 0)
            m_fd = create();
        if (m_fd < 0)
            return false;
        m_named = true;
    }
    QIODevice::open(WriteOnly | Unbuffered);
    return true;
}

qint64 SaveFile::writeData(const char* data, qint64 size) {
    if (m_fd < 0 || m_failed)
        return -1;
    qint64 done = 0;
    while (done < size) {
        const ssize_t n =
            noEintr([&] { return ::write(m_fd, data + done, static_cast<size_t>(size - done)); });
        if (n <= 0) {
            // A full disk, a file-size limit, an I/O error: this save cannot be committed.
            setErrorString(QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC)));
            m_failed = true;
            m_written += done;
            return done > 0 ? done : -1;
        }
        done += n;
    }
    m_written += done;
    return done;
}

void SaveFile::cancelWriting() {
    m_failed = true;
}

bool SaveFile::commit() {
    if (m_fd < 0 || !isOpen())
        return false;
    struct stat st {};
    bool ok = !m_failed && ::fstat(m_fd, &st) == 0 && st.st_size == m_written;
    // Named while it is still ours: where hard links are protected, only a file's owner may
    // link it.
    if (ok && !m_named) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        const auto link = [&] {
            return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, m_pending.constData(),
                            AT_SYMLINK_FOLLOW);
        };
        int linked = link();
        // Left by a save that was killed between its link and its rename.
        if (linked != 0 && errno == EEXIST && ::unlink(m_pending.constData()) == 0)
            linked = link();
        ok = linked == 0;
        m_named = ok;
    }
    if (ok && m_hadOld)
        keepOwnership(m_fd, st, m_oldMode, m_oldOwner, m_oldGroup);
    // A failed flush (an I/O error, a full disk seen late) refuses the save; a file system
    // that cannot flush at all does not.
    ok = ok &&
         (noEintr([this] { return ::fsync(m_fd); }) == 0 || errno == EINVAL || errno == ENOTSUP);
    ok = ok && ::rename(m_pending.constData(), m_target.constData()) == 0;
    if (!ok && !m_failed)
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
    if (ok) {
        m_named = false;
        syncFolder(folderOf(m_target));
    }
    ok = ::close(m_fd) == 0 && ok;
    m_fd = -1;
    discard();
    return ok;
}

void SaveFile::discard() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_named) {
        ::unlink(m_pending.constData());
        m_named = false;
    }
    if (isOpen())
        QIODevice::close();
}

#else

// Elsewhere Qt's save file does the rename; opened unbuffered, every write is checked.
SaveFile::SaveFile(const QString& path) : m_path(path) {}

SaveFile::~SaveFile() = default;

bool SaveFile::open(OpenMode mode) {
    if (isOpen() || !(mode & WriteOnly))
        return false;
    m_failed = false;
    m_file = std::make_unique<QSaveFile>(m_path);
    if (!m_file->open(WriteOnly | Unbuffered))
        return false;
    QIODevice::open(WriteOnly | Unbuffered);
    return true;
}

qint64 SaveFile::writeData(const char* data, qint64 size) {
    if (!m_file || m_failed)
        return -1;
    const qint64 n = m_file->write(data, size);
    if (n != size)
        m_failed = true;
    return n;
}

void SaveFile::cancelWriting() {
    m_failed = true;
}

bool SaveFile::commit() {
    if (!m_file || !isOpen())
        return false;
    if (m_failed)
        m_file->cancelWriting();
    const bool ok = m_file->commit();
    m_file.reset();
    QIODevice::close();
    return ok;
}

#endif

} // namespace taksivo
