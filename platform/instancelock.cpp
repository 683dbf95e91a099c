#include "platform/instancelock.h"

#include "platform/filelayer.h"
#include "platform/termination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <limits>

#ifdef Q_OS_UNIX
#include "platform/posixcalls.h"

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace taksivo {

namespace {
#ifdef Q_OS_UNIX
// True while process `pid` catches SIGUSR1, which ends a process that does not. Only Linux
// tells; elsewhere nobody is asked.
bool catchesRaiseRequests(qint64 pid) {
#ifdef Q_OS_LINUX
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray key = QByteArrayLiteral("SigCgt:");
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(key))
            continue;
        bool ok = false;
        const qulonglong caught = line.mid(key.size()).trimmed().toULongLong(&ok, 16);
        return ok && (caught >> (SIGUSR1 - 1) & 1);
    }
    return false;
#else
    (void)pid;
    return false;
#endif
}
#endif
} // namespace

InstanceLock::InstanceLock(const QString& settingsFile)
    : m_settingsFile(settingsFile),
      m_lockPath(realFilePath(settingsFile) + QStringLiteral(".lock")), m_lock(m_lockPath) {
    // Only a lock whose process is gone is stale; a meter runs for days.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

void InstanceLock::removeLockNamingNoProcess() {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(m_lockPath);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return;
    const auto age = std::time(nullptr) - st.st_mtime;
    if (age >= 0 && age < StartingSeconds)
        return;
    if (S_ISDIR(st.st_mode)) {
        ::rmdir(path.constData());
        return;
    }
    const int fd = posix::noEintr(
        [&] { return ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC); });
    if (fd < 0)
        return;
    // The process number stands on the first line; Qt judges a lock that names one.
    char text[64] = {};
    const auto got = posix::noEintr([&] { return ::read(fd, text, sizeof text - 1); });
    const QByteArray first = QByteArray(text, got > 0 ? int(got) : 0).split('\n').first();
    bool number = false;
    const qlonglong pid = first.trimmed().toLongLong(&number);
    struct stat now {};
    // A live holder keeps its lock file flocked; the name must still lead to what was read.
    if (!(number && pid > 0) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &now) == 0 &&
        now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlink(path.constData());
    ::close(fd);
#endif
}

InstanceLock::Claim InstanceLock::acquire() {
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    removeLockNamingNoProcess();
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Claim::Busy : Claim::Unavailable;
    return Claim::Held;
}

void InstanceLock::listen() {
    if (!m_lock.isLocked() || m_requests)
        return;
#ifdef Q_OS_UNIX
    m_requests = std::make_unique<SystemSignals>(std::vector<int>{SIGUSR1});
    connect(m_requests.get(), &SystemSignals::received, this, &InstanceLock::raiseRequested);
#endif
}

bool InstanceLock::raiseHolder() {
#ifdef Q_OS_UNIX
    qint64 pid = 0;
    QString host;
    QString program;
    if (!m_lock.getLockInfo(&pid, &host, &program))
        return false;
    // 0 and negative numbers stand for whole groups of processes; another host's number for
    // some process here.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() ||
        host != QSysInfo::machineHostName() || !catchesRaiseRequests(pid))
        return false;
    // The request is only handed over: the holder may be this very thread, busy until we return.
    return ::kill(pid_t(pid), SIGUSR1) == 0;
#else
    return false;
#endif
}

} // namespace taksivo
