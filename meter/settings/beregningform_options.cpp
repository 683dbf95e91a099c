// The setup dialog's "Sprog", "Modem" and "Start" tabs: language, serial port and automatic
// mode with its mouse-lock warning, the start-up options and the three program rows.
#include "meter/settings/beregningform.h"

#include "meter/core/form1.h"
#include "meter/ui/infoform.h"
#include "meter/ui/navneform.h"
#include "platform/carrier.h"
#include "platform/dialogs.h"
#include "platform/filechooser.h"
#include "platform/inifile.h"
#include "platform/programstart.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace taksivo {

void TBeregningForm::RadioButton1Click() {
    // The language changes only when "Luk" runs.
    enableClose();
}

void TBeregningForm::RadioButton2Click() {
    enableClose();
}

void TBeregningForm::ComboBox14Change() {
    m_forms.Form1->ComPort = wholeNumber(ComboBox14->currentText());
    showPortDevice();
    checkAutomaticMode();
    enableClose();
}

void TBeregningForm::showPortDevice() {
    const TForm1& main = *m_forms.Form1;
    Label7->setText(main.Ports.device(main.ComPort));
}

void TBeregningForm::CheckBox7Click() {
    UpdateControlStates();
    checkAutomaticMode();
    enableClose();
}

void TBeregningForm::checkAutomaticMode() {
    // Reading the port may lock the mouse on some machines. The start-up load switches
    // automatic mode on without asking. A port that stands for a network interface has no
    // serial interrupt to lock anything.
    TForm1& main = *m_forms.Form1;
    if (!CheckBox7->isChecked() || !main.SettingsReady ||
        !networkInterfaceOf(main.Ports.device(main.ComPort)).isEmpty())
        return;
    // A load sets the box before the rest of the profile: the warning waits for the end of
    // the load, so that nothing is stored from a half-loaded profile.
    if (main.loadingSettings()) {
        m_warningAfterLoad = true;
        return;
    }
    WarnMouseLock();
    // Switched off again and stored at once; other edits stay for "Luk" or "Fortryd".
    if (MouseLockReported)
        main.automaticModeRefused();
}

void TBeregningForm::WarnMouseLock() {
    TInfoForm& info = *m_forms.InfoForm;
    // The yes/no window lends itself to the warning and gets its own captions back.
    struct Captions {
        TInfoForm& info;
        QString first = info.Button1->text();
        QString second = info.Button2->text();
        ~Captions() {
            info.Button1->setText(first);
            info.Button2->setText(second);
        }
    } captions{info};

    info.Button1->setText(QStringLiteral("OK"));
    if (m_forms.Form1->Language == 0) {
        info.Button2->setText(QStringLiteral("Fejl"));
        info.Label1->setText(QStringLiteral("Hvis musen låser tryk på \"fejl\".\nOg restart mus "
                                            "eller PC.\nellers tryk på \"OK\".\n - brug evt "
                                            "TAB-tasten."));
    } else {
        info.Button2->setText(QStringLiteral("Error"));
        info.Label1->setText(QStringLiteral("If mouse locks press \"Error\".\nAnd restart mouse or "
                                            "PC.\nelse press \"OK\".\n- use the TAB-key."));
    }
    m_services.modals.showModal(info);
    // The second button (and Escape) answers 0.
    MouseLockReported = m_forms.Form1->ConfirmAnswer == 0;
}

void TBeregningForm::CheckBox6Click() {
    enableClose();
}

void TBeregningForm::CheckBox8Click() {
    enableClose();
}

void TBeregningForm::CheckBox9Click() {
    enableClose();
}

void TBeregningForm::CheckBox12Click() {
    enableClose();
}

void TBeregningForm::CheckBox4Click() {
    enableClose();
    UpdateControlStates();
}

void TBeregningForm::CheckBox10Click() {
    enableClose();
    UpdateControlStates();
}

void TBeregningForm::CheckBox11Click() {
    enableClose();
    UpdateControlStates();
}

void TBeregningForm::Edit9Change() {
    enableClose();
}

void TBeregningForm::Edit4Change() {
    enableClose();
}

void TBeregningForm::Edit11Change() {
    enableClose();
}

void TBeregningForm::Button12Click() {
    browseProgram(Edit9);
}

void TBeregningForm::Button1Click() {
    browseProgram(Edit4);
}

void TBeregningForm::Button5Click() {
    browseProgram(Edit11);
}

void TBeregningForm::browseProgram(QLineEdit* field) {
    // One dialog for the three rows: the last file chosen is where the next choice starts.
    const OpenFileRequest request{OpenDialogTitle, OpenDialogFilter.split(QStringLiteral(";;")),
                                  OpenDialogDefaultExt, OpenDialogFileName};
    const QString chosen = m_services.files.openFile(this, request);
    if (chosen.isEmpty())
        return;
    OpenDialogFileName = chosen;
    const QString path = QDir::toNativeSeparators(chosen);
    // The launcher splits a command line at blanks and quotes: the path is given in a form it
    // reads back whole. One that the settings file cannot hold would start another file.
    const QString line = commandLineFor(path);
    if (!readsBackWhole(line)) {
        m_services.messages.information(
            this, m_forms.Form1->Language == 0
                      ? QStringLiteral("Stien kan ikke gemmes i indstillingerne: %1").arg(path)
                      : QStringLiteral("The path cannot be stored in the settings: %1").arg(path));
        return;
    }
    field->setText(line);
}

void TBeregningForm::Button7Click() {
    // The names have no change handling: editing them alone does not enable "Luk".
    m_services.modals.showModal(*m_forms.NavneForm);
}

} // namespace taksivo
