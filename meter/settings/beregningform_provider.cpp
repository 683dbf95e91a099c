// The setup dialog's provider tab: provider, prices, currency, totals and delay, and the
// provider list behind the "..." button.
#include "meter/settings/beregningform.h"

#include "meter/core/form1.h"
#include "meter/settings/bossselectionform.h"
#include "meter/settings/providerprofile.h"
#include "meter/ui/infoform.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace taksivo {

namespace {
// Whether an entry of the provider list names the same settings section as `name`
// (sections ignore letter case).
bool listedSection(const QListWidget& list, const QString& name) {
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
} // namespace

void TBeregningForm::Edit1Change() {
    TForm1& main = *m_forms.Form1;
    enableClose();
    const QString typed = Edit1->text().left(NameLength);
    // A listed provider is edited in its own profile, so that "Luk" never stores another
    // provider's values in its section. Any other name starts as a copy of the provider that
    // was current at the last save.
    if (!typed.isEmpty() && listedSection(*m_forms.BossSelectionForm->ListBox1, typed))
        main.ProviderName = typed;
    else
        main.ProviderName = storedProviderName(main.settingsFile());
    main.LoadSettings();
}

void TBeregningForm::BitBtn1Click() {
    TForm1& main = *m_forms.Form1;
    m_services.modals.showModal(*m_forms.BossSelectionForm);
    // Closed without a pick and nothing named yet: the current provider stays.
    if (!Edit1->text().isEmpty())
        main.ProviderName = Edit1->text().left(NameLength);
    main.LoadSettings();
}

void TBeregningForm::MarkKnownProvider() {
    // The list holds names as they were taken over, cut to their length.
    const QString name = Edit1->text().left(NameLength);
    const QListWidget& list = *m_forms.BossSelectionForm->ListBox1;
    ProviderKnown = false;
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text() == name) {
            ProviderKnown = true;
            break;
        }
    }
}

void TBeregningForm::Edit2Change() {
    m_forms.Form1->StartPriceText = Edit2->text().left(PriceTextLength);
    enableClose();
}

void TBeregningForm::Edit3Change() {
    // The typed price is in force at once; its text is taken over only by "Luk".
    m_forms.Form1->CurrentMinutePrice = toSingle(decimalNumber(Edit3->text()));
    enableClose();
}

void TBeregningForm::Edit5Change() {
    m_forms.Form1->meter.ProviderTotal = toSingle(decimalNumber(Edit5->text()));
    enableClose();
}

void TBeregningForm::ComboBox1Change() {
    m_forms.Form1->CurrencyText = ComboBox1->currentText().left(NameLength);
    enableClose();
}

void TBeregningForm::Edit6Change() {
    m_forms.Form1->meter.TotalHours = counterNumber(Edit6->text());
    enableClose();
}

void TBeregningForm::Edit7Change() {
    m_forms.Form1->meter.TotalMinutes = counterNumber(Edit7->text());
    enableClose();
}

void TBeregningForm::Edit8Change() {
    m_forms.Form1->meter.TotalSeconds = counterNumber(Edit8->text());
    enableClose();
}

QString TBeregningForm::pointMessage() const {
    return m_forms.Form1->Language == 0 ? QStringLiteral("\".\" er ikke tilladt")
                                        : QStringLiteral("\".\" is not allowed");
}

void TBeregningForm::Edit10Change() {
    // The delay is whole seconds. The key filter lets a point through; it is taken out here,
    // one at a time: putting the shorter text in runs this handler again for the rest, and
    // each point removed gets its own message.
    const QString text = Edit10->text();
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        Edit10->setText(QString(text).remove(point, 1));
        m_services.messages.information(this, pointMessage());
    }
    const QString digits = Edit10->text().remove(QLatin1Char('.'));
    if (!digits.isEmpty())
        m_forms.Form1->DelaySeconds = wholeNumber(digits);
    enableClose();
}

void TBeregningForm::Button3Click() {
    TForm1& main = *m_forms.Form1;
    if (!m_forms.InfoForm->Ask(main.Language == 0 ? QStringLiteral("Slet beløb?")
                                                  : QStringLiteral("Delete amount?")))
        return;
    main.meter.ProviderTotal = 0.0f;
    Edit5->setText(QStringLiteral("0.0"));
    main.StatusBar1->setPanelText(2, QStringLiteral("0.0"));
    enableClose();
}

void TBeregningForm::Button6Click() {
    TForm1& main = *m_forms.Form1;
    if (!m_forms.InfoForm->Ask(main.Language == 0 ? QStringLiteral("Slet tid gået?")
                                                  : QStringLiteral("Delete time elapsed?")))
        return;
    Edit6->setText(QStringLiteral("0"));
    Edit7->setText(QStringLiteral("0"));
    Edit8->setText(QStringLiteral("0"));
    main.meter.TotalHours = 0;
    main.meter.TotalMinutes = 0;
    main.meter.TotalSeconds = 0;
    main.StatusBar1->setPanelText(1, QStringLiteral("00:00.00"));
    enableClose();
}

} // namespace taksivo
