#pragma once

#include <QString>

namespace taksivo {

// The user's own folders as the desktop names them.
class UserFolders {
public:
    virtual ~UserFolders() = default;
    // Where the user's downloads land (XDG_DOWNLOAD_DIR of the user's user-dirs.dirs, as
    // `xdg-user-dir DOWNLOAD` reports it); empty when there is none.
    virtual QString downloadFolder() const = 0;
};

class DesktopUserFolders final : public UserFolders {
public:
    QString downloadFolder() const override;
};

} // namespace taksivo
