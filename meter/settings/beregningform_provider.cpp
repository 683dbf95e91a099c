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
#include <QSignalBlocker>

#include <limits>
#include <optional>

namespace taksivo {

namespace {
// Whether an entry of the provider list names the same settings section as `name`.
bool listedSection(const TBossSelectionForm& list, const QString& name) {
    for (const QString& entry : list.entries())
        if (sameSectionName(entry, name))
            return true;
    return false;
}

// A sign and decimal digits: a whole number, though perhaps too large for any field.
bool wholeDigits(const QString& text) {
    const qsizetype start = text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0;
    if (start == text.size())
        return false;
    for (qsizetype i = start; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    return true;
}
} // namespace

void TBeregningForm::Edit1Change() {
    TForm1& main = *m_forms.Form1;
    enableClose();
    const QString typed = Edit1->text().left(NameLength);
    // A provider that has a profile of its own, listed or only in the file, is edited in it,
    // so that "Luk" never stores another provider's values in its section. Any other name
    // starts as a copy of the provider that was current at the last save.
    if (isStorableProviderName(typed) &&
        (listedSection(*m_forms.BossSelectionForm, typed) || main.settingsFile().hasSection(typed)))
        main.ProviderName = typed;
    else
        main.ProviderName = storedProviderName(main.settingsFile());
    main.LoadSettings();
}

void TBeregningForm::BitBtn1Click() {
    TForm1& main = *m_forms.Form1;
    m_services.modals.showModal(*m_forms.BossSelectionForm);
    // Closed without a pick and nothing named yet, or a name no section can carry: the
    // current provider stays.
    const QString picked = Edit1->text().left(NameLength);
    if (isStorableProviderName(picked))
        main.ProviderName = picked;
    main.LoadSettings();
}

void TBeregningForm::MarkKnownProvider() {
    // The list holds names as they were taken over, cut to their length, and a name in
    // another letter case names the same section.
    const QString name = Edit1->text().left(NameLength);
    ProviderKnown = listedSection(*m_forms.BossSelectionForm, name);
}

QString TBeregningForm::unusableNameMessage(const QString& name) const {
    if (m_forms.Form1->Language == 0)
        return QStringLiteral("Navnet \"%1\" kan ikke bruges som udbyder. Et navn må ikke være "
                              "tomt, begynde eller slutte med mellemrum eller indeholde [ ] = \" "
                              "eller styretegn, og det må ikke være Boss, AlleBoss, Window eller "
                              "Sprog.")
            .arg(name);
    return QStringLiteral("The name \"%1\" cannot be used for a provider. A name must not be "
                          "empty, begin or end with a blank, or hold [ ] = \" or control "
                          "characters, and it must not be Boss, AlleBoss, Window or Sprog.")
        .arg(name);
}

QString TBeregningForm::inLanguage(const QString& danish, const QString& english) const {
    return m_forms.Form1->Language == 0 ? danish : english;
}

bool TBeregningForm::priceEdited(QLineEdit* field) {
    // The Danish decimal comma is the point, and the field shows it as one.
    const QString pointed = pointedPrice(field->text());
    if (pointed != field->text()) {
        const QSignalBlocker quiet(field);
        const int cursor = field->cursorPosition();
        field->setText(pointed);
        field->setCursorPosition(cursor);
    }
    if (isPriceText(pointed)) {
        m_keptPrices.insert(field, pointed);
        return true;
    }
    // Never another number than the one typed: the field keeps its last price.
    {
        const QSignalBlocker quiet(field);
        field->setText(m_keptPrices.value(field));
    }
    m_services.messages.information(
        this, inLanguage(QStringLiteral("\"%1\" er ikke et tal. Feltet beholder sin pris."),
                         QStringLiteral("\"%1\" is not a number. The field keeps its price."))
                  .arg(pointed));
    return false;
}

void TBeregningForm::keepPrices() {
    for (QLineEdit* field : {Edit2, Edit3, Edit5, ComboBox13->lineEdit(), ComboBox8->lineEdit(),
                             ComboBox21->lineEdit()})
        m_keptPrices.insert(field, field->text());
}

void TBeregningForm::Edit2Change() {
    if (!m_filling && priceEdited(Edit2))
        m_forms.Form1->StartPriceText = Edit2->text().left(PriceTextLength);
    enableClose();
}

void TBeregningForm::Edit3Change() {
    // The typed price is in force at once; its text is taken over only by "Luk". Filling the
    // field leaves the price that the selection chose.
    if (!m_filling && priceEdited(Edit3))
        m_forms.Form1->CurrentMinutePrice = toSingle(decimalNumber(Edit3->text()));
    enableClose();
}

void TBeregningForm::Edit5Change() {
    if (!m_filling && priceEdited(Edit5))
        m_forms.Form1->meter.ProviderTotal = toSingle(decimalNumber(Edit5->text()));
    enableClose();
}

void TBeregningForm::ComboBox1Change() {
    m_forms.Form1->CurrencyText = ComboBox1->currentText().left(NameLength);
    enableClose();
}

std::optional<std::int32_t> TBeregningForm::wholeEdited(QLineEdit* field, std::int32_t largest,
                                                        const QString& kept) {
    // An empty field gives 0.
    const QString text = field->text();
    const std::optional<std::int32_t> typed =
        text.isEmpty() ? std::optional<std::int32_t>(0) : strictInteger(text);
    if (typed && *typed >= 0 && *typed <= largest)
        return typed;
    // The field shows the value it keeps; the message says why, once.
    {
        const QSignalBlocker quiet(field);
        field->setText(kept);
    }
    if (typed || wholeDigits(text))
        m_services.messages.generalError(
            inLanguage(QStringLiteral("%1 er uden for området 0 til %2."),
                       QStringLiteral("%1 is out of the range 0 to %2."))
                .arg(text)
                .arg(largest));
    else
        m_services.messages.information(this,
                                        inLanguage(QStringLiteral("\"%1\" er ikke et helt tal."),
                                                   QStringLiteral("\"%1\" is not a whole number."))
                                            .arg(text));
    return std::nullopt;
}

void TBeregningForm::counterChange(QLineEdit* field, std::uint16_t& counter) {
    if (!m_filling) {
        if (const std::optional<std::int32_t> typed =
                wholeEdited(field, 65535, QString::number(counter)))
            counter = std::uint16_t(*typed);
    }
    enableClose();
}

void TBeregningForm::Edit6Change() {
    counterChange(Edit6, m_forms.Form1->meter.TotalHours);
}

void TBeregningForm::Edit7Change() {
    counterChange(Edit7, m_forms.Form1->meter.TotalMinutes);
}

void TBeregningForm::Edit8Change() {
    counterChange(Edit8, m_forms.Form1->meter.TotalSeconds);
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
    if (!Edit10->text().contains(QLatin1Char('.')) && !Edit10->text().isEmpty() && !m_filling) {
        const int kept = m_forms.Form1->DelaySeconds;
        if (const std::optional<std::int32_t> typed = wholeEdited(
                Edit10, std::numeric_limits<std::int32_t>::max(), QString::number(kept)))
            m_forms.Form1->DelaySeconds = *typed;
    }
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
