/*
 * Offers three check boxes that mirror flags kept in the setup form, captioned with the names from
 * TNavneForm. FormActivate() copies the flags in, the user toggles them, and done() sends them
 * back through FormClose(). The Changed flag decides whether the settings are also saved. The
 * setup and names forms must exist before the window is activated.
 */
#include "meter/ui/startform.h"

#include "meter/core/form1.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/navneform.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace taksivo {

TStartForm::TStartForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Vælg program"));
    setFixedSize(350, 121);
    setFont(sansFont(11));

    QCheckBox** boxes[] = {&CheckBox1, &CheckBox2, &CheckBox3};
    int y = 16;
    for (QCheckBox** box : boxes) {
        *box = new QCheckBox(this);
        (*box)->setGeometry(16, y, 321, 17);
        y += 16;
    }
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(137, 80, 75, 25);
    Button1->setDefault(true);

    // The toggled signal also fires when setChecked() alters a box, so FormActivate() sets off
    // these handlers too and has to clear Changed as its last step.
    on(CheckBox1, &QCheckBox::toggled, [this] { CheckBox1Click(); });
    on(CheckBox2, &QCheckBox::toggled, [this] { CheckBox2Click(); });
    on(CheckBox3, &QCheckBox::toggled, [this] { CheckBox3Click(); });
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TStartForm::FormActivate() {
    const TBeregningForm& setup = *m_forms.BeregningForm;
    const TNavneForm& names = *m_forms.NavneForm;
    CheckBox1->setChecked(setup.CheckBox4->isChecked());
    CheckBox1->setText(names.Edit1->text());
    CheckBox2->setChecked(setup.CheckBox10->isChecked());
    CheckBox2->setText(names.Edit2->text());
    CheckBox3->setChecked(setup.CheckBox11->isChecked());
    CheckBox3->setText(names.Edit3->text());
    // Copying the flags in is no choice of the user's.
    Changed = false;
}

void TStartForm::CheckBox1Click() {
    Changed = true;
}

void TStartForm::CheckBox2Click() {
    Changed = true;
}

void TStartForm::CheckBox3Click() {
    Changed = true;
}

void TStartForm::Button1Click() {
    close();
}

// OK and the title bar's close button both arrive here, and the result is not looked at, so
// closing the window by either keeps the ticks.
void TStartForm::done(int result) {
    guarded(m_services.messages, [this] { FormClose(); })();
    QDialog::done(result);
}

// The ticks are copied back even when nothing changed, and before any save. A box ticked and then
// unticked leaves Changed true, so the settings are saved although the flags are as before.
void TStartForm::FormClose() {
    TBeregningForm& setup = *m_forms.BeregningForm;
    setup.CheckBox4->setChecked(CheckBox1->isChecked());
    setup.CheckBox10->setChecked(CheckBox2->isChecked());
    setup.CheckBox11->setChecked(CheckBox3->isChecked());
    if (Changed)
        m_forms.Form1->SaveSettings();
}

} // namespace taksivo
