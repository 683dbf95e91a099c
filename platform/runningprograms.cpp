/*
 * Compares the file behind a path with the file that each numbered /proc entry executes, by device
 * and inode rather than by name, and stops at the first match; outside Linux the answer is a plain
 * false.
 */
#include "platform/runningprograms.h"

#include <QFile>

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <string>
#endif

namespace taksivo {

bool SystemRunningPrograms::isRunning(const QString& path) {
#ifdef Q_OS_LINUX
    struct stat program;
    if (::stat(QFile::encodeName(path).constData(), &program) != 0)
        return false;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        // stat() follows the link to the file the process runs, even under another name.
        const std::string exe = std::string("/proc/") + entry->d_name + "/exe";
        struct stat running;
        // Inode numbers repeat across file systems, so the device must match too. A process that
        // has just ended fails stat() and is passed over.
        if (::stat(exe.c_str(), &running) == 0 && running.st_dev == program.st_dev &&
            running.st_ino == program.st_ino) {
            found = true;
            break;
        }
    }
    ::closedir(proc);
    return found;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace taksivo
