/*
 * Shows one current directory as a list of folders and gathers the roots a user can start from.
 * Activating a row hands the path stored in it to setDirectory, which checks it, stores it,
 * rebuilds the rows and then signals the change. Paths are held with forward slashes and turned
 * into native form on the way out.
 */
#include "platform/widgets/directorylist.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStyle>

namespace taksivo {

namespace {
constexpr int Indent = 2; // blanks per level
} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    setUniformItemSizes(true);
    // toString() makes a string of its own before setDirectory runs; this matters because fill()
    // deletes the items, the activated one included.
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { setDirectory(item->data(Qt::UserRole).toString()); });
}

QString DirectoryList::directory() const {
    return QDir::toNativeSeparators(m_directory);
}

bool DirectoryList::setDirectory(const QString& path) {
    const QFileInfo info(QDir::fromNativeSeparators(path));
    if (!info.isDir() || !info.isReadable())
        return false;
    // Made absolute and free of "." and "..", so that the steps up in fill() follow the real
    // parents.
    m_directory = QDir::cleanPath(info.absoluteFilePath());
    fill();
    emit changed();
    return true;
}

QString DirectoryList::rowDirectory(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? QDir::toNativeSeparators(it->data(Qt::UserRole).toString()) : QString();
}

void DirectoryList::fill() {
    clear();
    QStringList chain; // the directory and its parents, up to the root
    // For "/srv/data" this prepends "/srv/data", "/srv" and "/" in turn, so the root comes first
    // and an entry's index is its depth.
    for (QDir dir(m_directory);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const auto add = [this](const QString& path, const QString& name, int depth,
                            const QIcon& icon) {
        auto* row = new QListWidgetItem(icon, QString(depth * Indent, QLatin1Char(' ')) + name);
        row->setData(Qt::UserRole, path);
        addItem(row);
    };
    for (int depth = 0; depth < chain.size(); ++depth) {
        const QString& path = chain.at(depth);
        // A root has no file name, so it is shown by its whole path.
        add(path, depth == 0 ? QDir::toNativeSeparators(path) : QFileInfo(path).fileName(), depth,
            open);
    }
    // Must be taken before the subfolders are added: only the chain is in the list here, so the
    // last row is the current directory.
    m_currentRow = count() - 1;
    const QDir current(m_directory);
    for (const QFileInfo& sub :
         current.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        add(sub.absoluteFilePath(), sub.fileName(), int(chain.size()), closed);
    setCurrentRow(m_currentRow);
}

QStringList driveRoots() {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives())
        roots.append(QDir::toNativeSeparators(drive.absoluteFilePath()));
    QStringList others;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = QDir::toNativeSeparators(volume.rootPath());
        // A mount point that is already among the roots, or is mounted over twice, is listed once.
        if (volume.isValid() && !roots.contains(root) && !others.contains(root))
            others.append(root);
    }
    others.sort(Qt::CaseInsensitive);
    return roots + others;
}

} // namespace taksivo
