#pragma once

#include "platform/widgets/formdialog.h"
#include "update/updateservices.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace taksivo {
class DirectoryList;
class PanelRow;
} // namespace taksivo

namespace taksivo::update {

// Picks a directory, for both "..." buttons of the main window. It keeps its directory from
// one use to the next; either button and the close box just close it.
class TDirForm : public FormDialog {
    Q_OBJECT
public:
    explicit TDirForm(const UpdateServices& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void DirectoryListBox1Change();
    void DirectoryListBox1Click();
    void DriveComboBox1Change();
    void Button1Click(); // OK
    void Button2Click(); // "Fortryd / Cancel"

    DirectoryList* DirectoryListBox1 = nullptr;
    QComboBox* DriveComboBox1 = nullptr;
    QLabel* Label1 = nullptr; // Danish instruction
    QLabel* Label2 = nullptr; // English instruction
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    PanelRow* StatusBar1 = nullptr;

private:
    void showDirectory();

    const UpdateServices& m_services;
};

} // namespace taksivo::update
