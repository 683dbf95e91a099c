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
    return ::_wopen(name.c_str(), flags | _O_BINARY | _O_NOINHERIT, mode);
}
qint64 readNative(int fd, char* data, qint64 size) {
    return ::_read(fd, data, unsigned(qMin<qint64>(size, INT_MAX)));
}
qint64 writeNative(int fd, const char* data, qint64 size) {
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

int failure() {
    return errno != 0 ? errno : EIO;
}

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
        const qint64 n = readNative(m_fd, data, maxSize);
        if (n < 0)
            return failure();
        done = n;
        return 0;
    }
    // A short write is followed by another, which names the cause (a full disk, say).
    int write(const char* data, qint64 size, qint64& done) override {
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
        m_fd = -1;
        return closeNative(fd) == 0 ? 0 : failure();
    }

private:
    int m_fd;
};

} // namespace

bool SystemFileLayer::exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

int SystemFileLayer::openForReading(const QString& path, std::unique_ptr<OpenFile>& file) {
    errno = 0;
    const int fd = openNative(nativeName(path), O_RDONLY, 0);
    if (fd < 0)
        return failure();
    file = std::make_unique<SystemFile>(fd);
    return 0;
}

int SystemFileLayer::createBeside(const QString& beside, QString& path,
                                  std::unique_ptr<OpenFile>& file) {
    const QFileInfo info(beside);
    const QString stem = info.absolutePath() + QLatin1String("/.") + info.fileName();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = stem + QLatin1Char('.') +
                             QString::number(QRandomGenerator::global()->generate(), 16) +
                             QLatin1String(".new");
        errno = 0;
        const int fd = openNative(nativeName(name), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            path = name;
            file = std::make_unique<SystemFile>(fd);
            return 0;
        }
        if (errno != EEXIST)
            return failure();
    }
    return EEXIST;
}

int SystemFileLayer::copyPermissions(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    Q_UNUSED(from);
    Q_UNUSED(to);
    return 0; // a new file's attributes are the plain ones
#else
    struct stat st;
    errno = 0;
    if (::stat(nativeName(from).constData(), &st) != 0 ||
        ::chmod(nativeName(to).constData(), st.st_mode & 07777) != 0)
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

bool sameFile(const QString& a, const QString& b) {
#ifdef Q_OS_WIN
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(QFileInfo(b).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#else
    struct stat sa, sb;
    return ::stat(nativeName(a).constData(), &sa) == 0 &&
           ::stat(nativeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
#endif
}

QString systemErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace taksivo
