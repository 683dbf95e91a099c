/*
 * Runs the update window: the user gives a source file and an installation directory, and the
 * update button checks both, installs the program and closes the window. Updated links the two
 * halves: it is set after a successful install and read when the window closes, which then starts
 * the new program. The target path is not stored but built from the Edit2 field whenever it is
 * needed. Both "..." buttons share one directory window.
 */
#include "update/main.h"

#include "platform/dialogs.h"
#include "platform/filelayer.h"
#include "platform/fonts.h"
#include "platform/programstart.h"
#include "platform/runningprograms.h"
#include "platform/userfolders.h"
#include "platform/widgets/directorylist.h"
#include "platform/widgets/panelrow.h"
#include "update/dirform.h"
#include "update/install.h"
#include "update/sourcefile.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace taksivo::update {

// The reference to forms is only stored here; DirForm is first used when a "..." button is
// pressed, so it can be set after this window is built.
TForm1::TForm1(Forms& forms, const UpdateServices& services, const QString& programPath,
               QWidget* parent)
    : QDialog(parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Quorvel-Software - Update Utillity"));
    setFont(sansFont(10));
    setFixedSize(450, 187);

    // Builds one titled group and hands its field and button back through the reference
    // parameters, which are the window's own members.
    const auto group = [this](const QString& title, int y, QLineEdit*& edit, QPushButton*& button) {
        auto* box = new QGroupBox(title, this);
        box->setGeometry(8, y, 433, 57);
        edit = new QLineEdit(box);
        edit->setGeometry(10, 24, 375, 22);
        button = new QPushButton(QStringLiteral("..."), box);
        button->setGeometry(392, 22, 31, 25);
        return box;
    };
    GroupBox1 = group(QStringLiteral(" From / Fra "), 6, Edit1, Button4);
    GroupBox2 = group(QStringLiteral(" To / Til "), 68, Edit2, Button1);
    // Only the colour changes: the field still accepts typing, and the update uses whatever text
    // it holds.
    QPalette face = Edit1->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Edit1->setPalette(face);
    // This hint stands in the field that is read as the directory. Pressing the update button with
    // it still there normally ends in the "File not found" message.
    Edit2->setText(
        QStringLiteral("Tryk på knappen og find det katalog Taksivo ligger i / Press this button "
                       "---->"));
    Edit2->setCursorPosition(0);

    Button2 = new QPushButton(QStringLiteral("Update / Opdater"), this);
    Button2->setGeometry(104, 134, 115, 25);
    Button2->setDefault(true);
    Button3 = new QPushButton(QStringLiteral("Cancel / Fortryd"), this);
    Button3->setGeometry(231, 134, 115, 25);

    StatusBar1 = new PanelRow(this);
    StatusBar1->setPanels({PanelRow::Panel{}});
    StatusBar1->setGeometry(0, 168, 450, 19);

    const auto on = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                guarded(m_services.messages, [this, handler] { (this->*handler)(); }));
    };
    on(Button1, &TForm1::Button1Click);
    on(Button2, &TForm1::Button2Click);
    on(Button3, &TForm1::Button3Click);
    on(Button4, &TForm1::Button4Click);

    move(215, 193);
    // Comes after the fields are built, because it writes to Edit1.
    FormCreate(programPath);
}

void TForm1::FormCreate(const QString& programPath) {
    Edit1->setText(initialSourceFile(programDirectory(programPath),
                                     m_services.folders.downloadFolder(), m_services.files));
    // Cleared here and not at each activation: the window is activated again after the
    // completion box, and the close that follows must still start the new program.
    Updated = false;
}

void TForm1::FormActivate() {
    Edit2->setFocus();
}

void TForm1::FormClose() {
    if (Updated)
        StartUpdatedProgram();
}

// The labels are set on each use because both buttons share the window. The directory is read
// after showModal returns, without asking how the window was closed.
QString TForm1::chooseDirectory(const QString& danish, const QString& english) {
    TDirForm& dir = *m_forms.DirForm;
    dir.Label1->setText(danish);
    dir.Label2->setText(english);
    m_services.modals.showModal(dir);
    return dir.DirectoryListBox1->directory();
}

void TForm1::Button1Click() {
    Edit2->setText(directoryText(
        chooseDirectory(QStringLiteral("Dobbeltklik på kataloget hvor den gamle version af "
                                       "Taksivo ligger."),
                        QStringLiteral("Doubleclick on the directory where the old version of "
                                       "Taksivo is."))));
}

// Unlike Edit2, which holds a directory, Edit1 holds the full path of a file, so the package name
// is added here.
void TForm1::Button4Click() {
    Edit1->setText(
        directoryText(chooseDirectory(
            QStringLiteral("Dobbeltklik på kataloget hvor opdateringen: taksivo.ex_ ligger."),
            QStringLiteral("Doubleclick on the directory where the update: taksivo.ex_ is."))) +
        packageFileName());
}

// The directory may be typed with or without its last separator: on Linux "/opt/meter" and
// "/opt/meter/" both give "/opt/meter/taksivo".
QString TForm1::targetFile() const {
    return directoryText(Edit2->text()) + meterFileName();
}

// Refusals come before anything is written, and the existence test is first because the other two
// ask about that file. A missing source is not tested here; installProgram reports it as a read
// failure.
void TForm1::Button2Click() {
    const QString target = targetFile();
    const QString source = Edit1->text();
    const auto refuse = [this](const QString& text) {
        m_services.messages.information(this, text);
        setStatus(QStringLiteral("Error / Fejl"));
    };
    if (!m_services.files.exists(target))
        return refuse(fileNotFoundText(target));
    // Without this test the program would be replaced by a copy of itself and reported as updated.
    if (sameFile(source, target))
        return refuse(sameFileText(target));
    // On Linux the rename would succeed under a running meter, and two meters would then
    // share one settings file; elsewhere the system refuses to replace a running program.
    if (m_services.running.isRunning(target))
        return refuse(stillRunningText(target));

    const InstallResult result =
        installProgram(m_services.files, source, target, [this](qint64 bytes) {
            setStatus(copyingText(bytes));
            // The copy runs in this same call, with no return to the event loop, so an ordinary
            // update would show the text only after the copy had ended.
            StatusBar1->repaint();
        });
    // The window stays open and Updated is not set, so the user can correct the fields and try
    // again.
    if (!result.ok) {
        setStatus(QStringLiteral("Error / Fejl"));
        m_services.messages.generalError(result.error);
        return;
    }
    setStatus(QStringLiteral("OK"));
    // Must be set before close(), which leads through closeEvent to FormClose, where it is read.
    Updated = true;
    m_services.messages.information(this,
                                    QStringLiteral("Update completed / Færdig med, at opdatere"));
    close();
}

void TForm1::Button3Click() {
    close();
}

void TForm1::StartUpdatedProgram() {
    const QString command = targetFile();
    // Results up to 32 count as failure, as with the Windows ShellExecute call.
    if (m_services.programs.startFile(command, directoryText(Edit2->text())) <= 32)
        m_services.messages.error(this, QStringLiteral("Error"), runErrorText(command));
}

void TForm1::setStatus(const QString& text) {
    StatusBar1->setPanelText(0, text);
}

void TForm1::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The event comes when the window loses activation as well as when it gains it; isActiveWindow
    // lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        guarded(m_services.messages, [this] { FormActivate(); })();
}

// The buttons arrive here through close(). The event is accepted whatever FormClose does, so a new
// program that fails to start does not keep the window open.
void TForm1::closeEvent(QCloseEvent* event) {
    // Not the dialog's own close handling: that would reject, and reject closes.
    guarded(m_services.messages, [this] { FormClose(); })();
    event->accept();
}

// Escape in a QDialog calls reject, which would only hide the window; going through the cancel
// button's handler brings it to closeEvent as well.
void TForm1::reject() {
    Button3Click();
}

} // namespace taksivo::update
