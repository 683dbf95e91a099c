/*
 * Passes the request straight to Qt's modal save dialog, which returns a null string when the user
 * cancels.
 */
#include "platform/savefiledialog.h"

#include <QFileDialog>

namespace taksivo {

QString DesktopSaveFileDialog::chooseSaveFile(QWidget* parent, const QString& title,
                                              const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

} // namespace taksivo
