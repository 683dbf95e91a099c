/*
 * Picks the starting path by probing the program's own directory first and the download folder
 * second.
 */
#include "update/sourcefile.h"

#include "platform/filelayer.h"
#include "update/install.h"

namespace taksivo::update {

QString initialSourceFile(const QString& programDir, const QString& downloadFolder,
                          FileLayer& files) {
    const QString own = directoryText(programDir) + packageFileName();
    if (files.exists(own) || downloadFolder.isEmpty())
        return own;
    const QString downloaded = directoryText(downloadFolder) + packageFileName();
    // With neither file present, the own-directory path is returned although nothing exists there.
    return files.exists(downloaded) ? downloaded : own;
}

} // namespace taksivo::update
