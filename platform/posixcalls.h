#pragma once

// Small helpers around the POSIX calls that both the settings file's save and the update
// utility's file layer make.

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taksivo::posix {

// Repeats a call that a signal interrupted.
template <class Call> auto noEintr(Call call) {
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// Flushes a folder's entries, so that a rename in it survives a power cut. Some file systems
// cannot sync a folder; the rename has happened either way.
inline void syncFolder(const QByteArray& folder) {
    const int fd =
        noEintr([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return;
    noEintr([fd] { return ::fsync(fd); });
    ::close(fd);
}

// The file that a chain of symbolic links ends at (the path itself when it is no link), also
// when that file is not there yet.
inline QByteArray linkTarget(QByteArray path) {
    for (int depth = 0; depth < 128; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n <= 0 || n >= target.size())
            return path;
        target.truncate(n);
        const qsizetype slash = path.lastIndexOf('/');
        path = target.startsWith('/') || slash < 0 ? target : path.left(slash + 1) + target;
    }
    return path;
}

} // namespace taksivo::posix
#endif
