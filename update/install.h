#pragma once

#include <QString>

#include <functional>

namespace taksivo {
class FileLayer;
}

// The update itself and the rules for its file and directory names, apart from the windows.
namespace taksivo::update {

// The meter's program file in an installation, and the new program as shipped.
QString meterFileName();
QString packageFileName();

// The update copies in blocks of this size.
inline constexpr qint64 CopyBlockSize = 2048;

// The directory of a program's full path, cut after its last separator; a path without a
// separator stays whole.
QString programDirectory(const QString& programPath);
// A directory text in native form ending in one separator: a root ("/", "C:\") keeps its own,
// and an empty text stays empty.
QString directoryText(const QString& directory);

// The texts the update shows, both languages in one.
QString fileNotFoundText(const QString& target);
QString sameFileText(const QString& target);
QString stillRunningText(const QString& target);
QString copyingText(qint64 bytes);
QString runErrorText(const QString& command);

struct InstallResult {
    bool ok = false;
    QString error; // both languages; names the file and the cause
};

// Installs `source` over the existing file `target`, so that `target` is either the old program
// or the whole new one, never anything in between: the copy goes to a new file beside the
// target, is synced to the disk, checked against the source's size and given the target's
// permissions, and then renamed over the target in one step. On any failure the new file is
// removed and the target is left as it was. A target that is a link stays, and the file it
// leads to is replaced. New files left by an earlier update that was killed are removed
// first. `copying` is told the source's size just before the copy begins.
InstallResult installProgram(FileLayer& files, const QString& source, const QString& target,
                             const std::function<void(qint64 bytes)>& copying,
                             qint64 blockSize = CopyBlockSize);

} // namespace taksivo::update
