// The setup dialog's "Begivenhed" tab: the three tariff periods and the price limit, and
// filling every field of the dialog from the working copy.
#include "meter/settings/beregningform.h"

#include "meter/core/form1.h"
#include "meter/settings/providerprofile.h"
#include "meter/ui/languagetexts.h"
#include "platform/dialogs.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <utility>

namespace taksivo {

namespace {
// Hours run 1 to 24; midnight is shown as "00".
QString hourText(int hour) {
    return hour == 24 ? QStringLiteral("00") : QString::number(hour);
}

void selectItem(QComboBox* list, int number, int count) {
    list->setCurrentIndex(number >= 1 && number <= count ? number - 1 : -1);
}

// A typed hour or minute: digits only, at most `largest`. Anything else gives nothing.
std::optional<int> periodTime(const QString& text, int largest) {
    if (text.isEmpty() || text.size() > 2)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int value = text.toInt();
    if (value > largest)
        return std::nullopt;
    return value;
}
} // namespace

void TBeregningForm::showListText(QComboBox* list, const QString& text) {
    // An editable list whose text differs from its current item picks the matching item when
    // it loses focus, and reports that as a choice; so the matching item becomes current first.
    list->setCurrentIndex(list->findText(text, Qt::MatchFixedString));
    list->setEditText(text);
}

void TBeregningForm::FillControls() {
    // Every field shows the working copy. Putting a different text into an edit field runs
    // its change handler, as typing would; the lists' handlers do not run.
    TForm1& main = *m_forms.Form1;
    struct Filling {
        bool& filling;
        explicit Filling(bool& f) : filling(f) { filling = true; }
        ~Filling() { filling = false; }
    } filling(m_filling);
    Edit2->setText(main.StartPriceText);
    Edit3->setText(main.MinutePriceText);
    Edit5->setText(moneyText(main.meter.ProviderTotal).left(PriceTextLength));
    Edit6->setText(QString::number(main.meter.TotalHours).left(PriceTextLength));
    Edit7->setText(QString::number(main.meter.TotalMinutes).left(PriceTextLength));
    Edit8->setText(QString::number(main.meter.TotalSeconds).left(PriceTextLength));
    for (int i = 0; i < 3; ++i) {
        const PeriodRow& row = m_periodRows[std::size_t(i)];
        const TariffPeriod& period = main.Periods[std::size_t(i)];
        if (row.weekday)
            selectItem(row.weekday, period.Weekday, 7);
        showListText(row.fromHour, hourText(period.FromHour));
        showListText(row.fromMinute, twoDigitText(period.FromMinute));
        showListText(row.toHour, hourText(period.ToHour));
        showListText(row.toMinute, twoDigitText(period.ToMinute));
        showListText(row.price, moneyText(period.Price).left(PriceTextLength));
    }
    selectItem(ComboBox14, main.ComPort, 4);
    showPortDevice();
    showListText(ComboBox16, main.LimitText);
    Label6->setText(main.CurrencyText);
    Edit10->setText(QString::number(main.DelaySeconds).left(PriceTextLength));
    BitBtn1->setEnabled(main.ProviderName != NoProvider);
    keepPrices();
}

void TBeregningForm::LoadFinished() {
    if (!std::exchange(m_warningAfterLoad, false))
        return;
    checkAutomaticMode();
}

void TBeregningForm::UpdateControlStates() {
    for (const PeriodRow& row : m_periodRows) {
        const bool on = row.enabled->isChecked();
        for (QComboBox* list :
             {row.weekday, row.fromHour, row.fromMinute, row.toHour, row.toMinute, row.price})
            if (list)
                list->setEnabled(on);
    }
    Edit9->setEnabled(CheckBox4->isChecked());
    Button12->setEnabled(CheckBox4->isChecked());
    Edit4->setEnabled(CheckBox10->isChecked());
    Button1->setEnabled(CheckBox10->isChecked());
    Edit11->setEnabled(CheckBox11->isChecked());
    Button5->setEnabled(CheckBox11->isChecked());
    ComboBox16->setEnabled(CheckBox3->isChecked());
}

void TBeregningForm::DayFromName(const QString& name, int& weekday) {
    for (const LanguageTexts* texts : {&danishTexts(), &englishTexts()}) {
        const qsizetype day = texts->weekdays.indexOf(name);
        if (day >= 0) {
            weekday = int(day) + 1;
            return;
        }
    }
}

void TBeregningForm::CheckBox1Click() {
    enableClose();
    UpdateControlStates();
}

void TBeregningForm::CheckBox2Click() {
    enableClose();
    UpdateControlStates();
}

void TBeregningForm::CheckBox5Click() {
    enableClose();
    UpdateControlStates();
}

void TBeregningForm::periodWeekdayChange(int period, const QComboBox* list) {
    DayFromName(list->currentText(), m_forms.Form1->Periods[std::size_t(period)].Weekday);
    enableClose();
}

void TBeregningForm::periodHourChange(QComboBox* list, int& hour) {
    // "00" is midnight, kept as hour 24. A period may run across midnight. An hour that is
    // no time of day keeps the hour, the list shows it again and a message says why; an
    // emptied list waits for the next digit.
    const QString text = list->currentText();
    if (const std::optional<int> typed = periodTime(text, 24)) {
        hour = *typed == 0 ? 24 : *typed;
    } else if (!text.isEmpty()) {
        list->setEditText(hourText(hour));
        m_services.messages.information(
            this, inLanguage(QStringLiteral("\"%1\" kan ikke bruges som time. En time er fra 0 "
                                            "til 24, og 0 er midnat."),
                             QStringLiteral("\"%1\" cannot be used as an hour. An hour is from 0 "
                                            "to 24, and 0 is midnight."))
                      .arg(text));
    }
    enableClose();
}

void TBeregningForm::periodMinuteChange(QComboBox* list, int& minute) {
    const QString text = list->currentText();
    if (const std::optional<int> typed = periodTime(text, 59)) {
        minute = *typed;
    } else if (!text.isEmpty()) {
        list->setEditText(twoDigitText(minute));
        m_services.messages.information(
            this, inLanguage(QStringLiteral("\"%1\" kan ikke bruges som minut. Et minut er fra "
                                            "0 til 59."),
                             QStringLiteral("\"%1\" cannot be used as a minute. A minute is "
                                            "from 0 to 59."))
                      .arg(text));
    }
    enableClose();
}

void TBeregningForm::periodPriceChange(int period, const QComboBox* list) {
    if (priceEdited(list->lineEdit()))
        m_forms.Form1->Periods[std::size_t(period)].Price =
            toSingle(decimalNumber(list->currentText()));
    enableClose();
}

void TBeregningForm::ComboBox2Change() {
    periodWeekdayChange(0, ComboBox2);
}

void TBeregningForm::ComboBox9Change() {
    periodHourChange(ComboBox9, m_forms.Form1->Periods[0].FromHour);
}

void TBeregningForm::ComboBox10Change() {
    periodMinuteChange(ComboBox10, m_forms.Form1->Periods[0].FromMinute);
}

void TBeregningForm::ComboBox11Change() {
    periodHourChange(ComboBox11, m_forms.Form1->Periods[0].ToHour);
}

void TBeregningForm::ComboBox12Change() {
    periodMinuteChange(ComboBox12, m_forms.Form1->Periods[0].ToMinute);
}

void TBeregningForm::ComboBox13Change() {
    periodPriceChange(0, ComboBox13);
}

void TBeregningForm::ComboBox3Change() {
    periodWeekdayChange(1, ComboBox3);
}

void TBeregningForm::ComboBox4Change() {
    periodHourChange(ComboBox4, m_forms.Form1->Periods[1].FromHour);
}

void TBeregningForm::ComboBox5Change() {
    periodMinuteChange(ComboBox5, m_forms.Form1->Periods[1].FromMinute);
}

void TBeregningForm::ComboBox6Change() {
    periodHourChange(ComboBox6, m_forms.Form1->Periods[1].ToHour);
}

void TBeregningForm::ComboBox7Change() {
    periodMinuteChange(ComboBox7, m_forms.Form1->Periods[1].ToMinute);
}

void TBeregningForm::ComboBox8Change() {
    periodPriceChange(1, ComboBox8);
}

void TBeregningForm::ComboBox17Change() {
    periodHourChange(ComboBox17, m_forms.Form1->Periods[2].FromHour);
}

void TBeregningForm::ComboBox18Change() {
    periodMinuteChange(ComboBox18, m_forms.Form1->Periods[2].FromMinute);
}

void TBeregningForm::ComboBox19Change() {
    periodHourChange(ComboBox19, m_forms.Form1->Periods[2].ToHour);
}

void TBeregningForm::ComboBox20Change() {
    periodMinuteChange(ComboBox20, m_forms.Form1->Periods[2].ToMinute);
}

void TBeregningForm::ComboBox21Change() {
    periodPriceChange(2, ComboBox21);
}

void TBeregningForm::CheckBox3Click() {
    UpdateControlStates();
    enableClose();
}

void TBeregningForm::ComboBox16Change() {
    // The limit is a whole amount of the currency: every point is taken out again, each with
    // its own message.
    TForm1& main = *m_forms.Form1;
    main.LimitText = ComboBox16->currentText().left(PriceTextLength);
    for (int point = main.LimitText.indexOf(QLatin1Char('.')); point >= 0;
         point = main.LimitText.indexOf(QLatin1Char('.'))) {
        main.LimitText.remove(point, 1);
        ComboBox16->setEditText(main.LimitText);
        m_services.messages.information(this, pointMessage());
    }
    enableClose();
}

} // namespace taksivo
