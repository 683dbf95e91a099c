#include "platform/filechooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace taksivo {

namespace {

#ifndef Q_OS_WIN
// Programs on this system are executable files, mostly without an ".exe": the program
// filter shows them as well as "*.exe" files, and folders to walk through.
class ProgramFilter final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setProgramsOnly(bool on) {
        m_programsOnly = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!m_programsOnly)
            return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable() ||
               info.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0;
    }

private:
    bool m_programsOnly = true;
};

// The name of a filter entry without its patterns, which match every file here: the
// program filter does its own choosing, and "*.*" would hide names without a dot.
QString everyFile(const QString& filter) {
    const qsizetype open = filter.indexOf(QLatin1Char('('));
    return (open < 0 ? filter : filter.left(open)).trimmed() + QStringLiteral(" (*)");
}
#endif

} // namespace

QString DesktopFileChooser::openFile(QWidget* parent, const OpenFileRequest& request) {
    QFileDialog dialog(parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
#ifdef Q_OS_WIN
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilters(request.filters);
#else
    // No default suffix: it would turn a chosen "mailer" into "mailer.EXE", which is not there.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const QString& filter : request.filters)
        filters.append(everyFile(filter));
    dialog.setNameFilters(filters);
    auto* programs = new ProgramFilter(&dialog);
    dialog.setProxyModel(programs);
    QObject::connect(&dialog, &QFileDialog::filterSelected, programs,
                     [programs, filters](const QString& filter) {
                         programs->setProgramsOnly(!filters.isEmpty() && filter == filters.front());
                     });
#endif
    const QFileInfo last(request.fileName);
    if (last.isAbsolute()) {
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.fileName());
    } else {
        dialog.selectFile(request.fileName);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().front();
    return QFileInfo(chosen).isFile() ? chosen : QString();
}

} // namespace taksivo
