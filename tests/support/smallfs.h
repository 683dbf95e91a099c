#pragma once

// Real operating-system faults for the write paths: a small file system that fills up, a
// file-size limit, and root held to file modes. Header-only, so that every test program can use
// them without the meter.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#endif

namespace taksivo::test {

// A tmpfs of `kib` KiB mounted on a fresh directory, unmounted when it goes. Mounting needs
// root (as CI runs); elsewhere `mounted()` is false and `reason()` says why, for QSKIP.
class SmallTmpfs {
public:
    explicit SmallTmpfs(int kib) {
#ifdef Q_OS_LINUX
        if (!m_dir.isValid()) {
            m_reason = QStringLiteral("no temporary directory for the mount point");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kib) + "k,mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    options.constData()) != 0) {
            m_reason = QStringLiteral("cannot mount a tmpfs here (%1); run as root to test a "
                                      "full file system")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
#else
        Q_UNUSED(kib);
        m_reason = QStringLiteral("a small tmpfs is only mounted on Linux");
#endif
    }
    ~SmallTmpfs() {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
#endif
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const {
        return m_mounted;
    }
    QString reason() const {
        return m_reason;
    }
    // The mount point, with a trailing separator.
    QString path() const {
        return m_dir.path() + QLatin1Char('/');
    }

    // Writes filler until the file system is full, leaving `spareBytes` or fewer free.
    bool fill(qint64 spareBytes = 0) const {
        QFile filler(path() + QStringLiteral(".filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
        if (spareBytes <= 0)
            return true;
        return filler.resize(filler.size() - spareBytes);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_reason;
};

#ifdef Q_OS_UNIX
// Limits the size of every file this process writes to `bytes` while it lives; a write past
// it fails with EFBIG instead of killing the process. Needs no privilege.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_ok = false;
};

// While it lives, the given capabilities are out of this thread's effective set, and they are
// put back at the end; a process that is not root has none of them anyway. `held()` is false
// where root cannot lower them.
class WithoutCapabilities {
public:
    explicit WithoutCapabilities(std::uint32_t capabilities) {
        if (::geteuid() != 0) {
            m_held = true;
            return;
        }
#ifdef Q_OS_LINUX
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        lowered[0].effective &= ~capabilities;
        header = {_LINUX_CAPABILITY_VERSION_3, 0};
        m_lowered = ::syscall(SYS_capset, &header, lowered) == 0;
        m_held = m_lowered;
#else
        Q_UNUSED(capabilities);
#endif
    }
    ~WithoutCapabilities() {
#ifdef Q_OS_LINUX
        if (m_lowered) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &header, m_saved);
        }
#endif
    }
    WithoutCapabilities(const WithoutCapabilities&) = delete;
    WithoutCapabilities& operator=(const WithoutCapabilities&) = delete;
    bool held() const {
        return m_held;
    }

private:
    bool m_held = false;
    bool m_lowered = false;
#ifdef Q_OS_LINUX
    __user_cap_data_struct m_saved[2] = {};
#endif
};

#ifdef Q_OS_LINUX
// Root is held to file modes like any other user: a read-only file or folder refuses it, as
// the system refuses an ordinary user.
class RootHeldToModes : public WithoutCapabilities {
public:
    RootHeldToModes()
        : WithoutCapabilities((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH)) {}
};

// Root may not give a file to another user.
class RootWithoutChown : public WithoutCapabilities {
public:
    RootWithoutChown() : WithoutCapabilities(1u << CAP_CHOWN) {}
};
#endif
#endif

} // namespace taksivo::test
