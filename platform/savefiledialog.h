#pragma once

#include <QString>

class QWidget;

namespace taksivo {

// Asks the user where to save a file.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    // The chosen path, or an empty text when the user cancels. `suggested` is the file name
    // offered first; `filter` as for QFileDialog ("CSV (*.csv)").
    virtual QString chooseSaveFile(QWidget* parent, const QString& title, const QString& suggested,
                                   const QString& filter) = 0;
};

class DesktopSaveFileDialog final : public SaveFileDialog {
public:
    QString chooseSaveFile(QWidget* parent, const QString& title, const QString& suggested,
                           const QString& filter) override;
};

} // namespace taksivo
