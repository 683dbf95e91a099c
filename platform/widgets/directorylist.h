#pragma once

#include <QListWidget>
#include <QStringList>

namespace taksivo {

// A list of folders: the current directory's parents from the root down, the directory itself
// and its subfolders, indented by depth. A double-click (or Enter) on a folder opens it.
class DirectoryList : public QListWidget {
    Q_OBJECT
public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The current directory in native form: no trailing separator but for a root ("/", "C:\").
    QString directory() const;
    // Moves to an existing, readable directory and emits changed(); anything else is refused
    // and leaves the list as it was.
    bool setDirectory(const QString& path);
    // The full path of the folder a row stands for.
    QString rowDirectory(int row) const;
    int currentDirectoryRow() const { return m_currentRow; }

signals:
    void changed();

private:
    void fill();

    QString m_directory;
    int m_currentRow = -1;
};

// The roots and mount points a user can pick a directory on, in native form: the file-system
// roots first, then the other mounted volumes by name.
QStringList driveRoots();

} // namespace taksivo
