#include "platform/userfolders.h"

#include <QStandardPaths>

namespace taksivo {

QString DesktopUserFolders::downloadFolder() const {
    // Qt reads the same user-dirs.dirs as xdg-user-dir, without starting a program.
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

} // namespace taksivo
