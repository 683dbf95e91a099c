#pragma once

#include "update/updateservices.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace taksivo {
class PanelRow;
}

namespace taksivo::update {

// The utility's main window: where the new program is, where the old one is installed, and
// the button that installs the one over the other.
class TForm1 : public QDialog {
    Q_OBJECT
public:
    TForm1(Forms& forms, const UpdateServices& services, const QString& programPath,
           QWidget* parent = nullptr);

    void FormCreate(const QString& programPath);
    void FormActivate();
    void FormClose();
    void Button1Click(); // "..." of the old installation
    void Button2Click(); // update
    void Button3Click(); // cancel
    void Button4Click(); // "..." of the new program
    void StartUpdatedProgram();

    // Set by a completed update; the close then starts the new program.
    bool Updated = false;

    QGroupBox* GroupBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* Button4 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    PanelRow* StatusBar1 = nullptr;

    // The old program's file: the directory in Edit2 followed by the meter's file name.
    QString targetFile() const;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape closes the window as "Cancel / Fortryd" does.
    void reject() override;

private:
    void setStatus(const QString& text);
    // Shows the directory window with its two instruction lines; returns its directory.
    QString chooseDirectory(const QString& danish, const QString& english);

    Forms& m_forms;
    const UpdateServices& m_services;
};

} // namespace taksivo::update
