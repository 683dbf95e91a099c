#pragma once

// Small helpers around the POSIX calls that both the settings file's save and the update
// utility's file layer make.

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <QByteArray>

#include <cerrno>
#include <fcntl.h>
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

} // namespace taksivo::posix
#endif
