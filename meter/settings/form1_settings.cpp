// Moving the current provider's profile between the settings file and the working copy, and
// choosing the minute price in force.
#include "meter/core/form1.h"

#include "meter/core/portsettings.h"
#include "meter/settings/beregningform.h"
#include "meter/settings/providerprofile.h"
#include "meter/ui/datoform.h"
#include "meter/ui/navneform.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace taksivo {

namespace {
const QString Window = QStringLiteral("Window");
const QString Boss = QStringLiteral("Boss");
const QString Sprog = QStringLiteral("Sprog");
} // namespace

IniFile& TForm1::settingsFile() const {
    if (!SettingsFile)
        throw Error(QStringLiteral("The settings file is closed"));
    return *SettingsFile;
}

void TForm1::LoadSettings() {
    IniFile& file = settingsFile();
    const bool otherProvider = ledger.loaded() && !ledger.holdsSection(ProviderName);
    try {
        creditFinishedSessions(file);
    } catch (...) {
        // The working copy stays the loaded provider's: no later save may write it elsewhere.
        ProviderName = ledger.section();
        throw;
    }
    {
        struct Loading {
            int& depth;
            explicit Loading(int& d) : depth(++d) {}
            ~Loading() { --depth; }
        } loading(m_loadDepth);
        Language = file.readInteger(Sprog, QStringLiteral("sprog"), 0);
        ProviderCount = file.readInteger(Boss, QStringLiteral("alle"), 0);
        ProviderProfile profile = readProviderProfile(file, ProviderName);
        // A reload of the same provider keeps the money and online time metered since its
        // last save.
        ledger.reloaded(ProviderName, file.readString(ProviderName, QStringLiteral("total"), {}),
                        profile.total, profile.totalhour, profile.totalminute, profile.totalsecund);
        applyProfile(profile);
        readBudget(file);
        Ports = readPortMap(file, ComPort);
        m_services.carrier.usePorts(Ports);
        StatusBar3->repaint();
        ApplyLanguage();
        meter.SessionPaused = false;
        BeginSession();
        m_forms.BeregningForm->FillControls();
    }
    // The figures shown are the new provider's, as its file section holds them.
    if (otherProvider)
        showMeterFigures();
    // A warning asked for by the load is shown once the profile is whole.
    m_forms.BeregningForm->LoadFinished();
    if (m_started)
        CheckBudget();
}

void TForm1::creditFinishedSessions(IniFile& file) {
    if (!ledger.loaded() || ledger.holdsSection(ProviderName))
        return;
    IniFile::Batch batch(file);
    creditTotals(file, ledger.section(), ledger.unsavedMoney(), ledger.unsavedSeconds());
    batch.commit();
    logFold(); // the stopped session's record is final with its amount
    ledger.credited();
}

// Puts a stored profile into the working copy, in the order the old program loaded it:
// setting a check box or an edit field runs its handler, as the user's change would.
void TForm1::applyProfile(const ProviderProfile& p) {
    TBeregningForm& setup = *m_forms.BeregningForm;
    TNavneForm& names = *m_forms.NavneForm;

    StartPriceText = p.start;
    meter.ProviderTotal = p.total;
    MinutePriceText = p.minute;
    CurrentMinutePrice = toSingle(decimalNumber(p.minute));
    meter.TotalHours = p.totalhour;
    meter.TotalMinutes = p.totalminute;
    meter.TotalSeconds = p.totalsecund;
    CurrencyText = p.valuta;
    DelaySeconds = p.delay;
    LoadedDelaySeconds = p.delay;
    Periods = p.periods;

    setup.CheckBox1->setChecked(p.periods[0].Enabled);
    setup.CheckBox2->setChecked(p.periods[1].Enabled);
    setup.CheckBox3->setChecked(p.check3);
    setup.CheckBox5->setChecked(p.periods[2].Enabled);
    LimitText = p.besked;
    setup.CheckBox7->setChecked(p.radio1);
    ComPort = p.port;
    setup.CheckBox6->setChecked(p.radio3);
    setup.CheckBox8->setChecked(p.radio7);
    setup.CheckBox9->setChecked(p.selectboss);
    setup.CheckBox4->setChecked(p.prcheck);
    setup.CheckBox10->setChecked(p.prcheck1);
    setup.CheckBox11->setChecked(p.prcheck2);
    setup.CheckBox12->setChecked(p.prcheck3);
    names.Edit1->setText(p.navn1);
    names.Edit2->setText(p.navn2);
    names.Edit3->setText(p.navn3);
    setup.Edit9->setText(p.program);
    setup.Edit4->setText(p.program1);
    setup.Edit11->setText(p.program2);
    Button2->setVisible(p.startbutton);
}

ProviderProfile TForm1::workingProfile() const {
    const TBeregningForm& setup = *m_forms.BeregningForm;
    const TNavneForm& names = *m_forms.NavneForm;
    ProviderProfile p;
    p.start = StartPriceText;
    p.total = meter.ProviderTotal;
    p.minute = MinutePriceText;
    p.totalhour = meter.TotalHours;
    p.totalminute = meter.TotalMinutes;
    p.totalsecund = meter.TotalSeconds;
    p.valuta = CurrencyText;
    p.delay = DelaySeconds;
    p.periods = tariffPeriods();
    p.check3 = setup.CheckBox3->isChecked();
    p.besked = LimitText;
    p.radio1 = setup.CheckBox7->isChecked();
    p.port = ComPort;
    p.radio3 = setup.CheckBox6->isChecked();
    p.radio7 = setup.CheckBox8->isChecked();
    p.selectboss = setup.CheckBox9->isChecked();
    p.prcheck = setup.CheckBox4->isChecked();
    p.prcheck1 = setup.CheckBox10->isChecked();
    p.prcheck2 = setup.CheckBox11->isChecked();
    p.prcheck3 = setup.CheckBox12->isChecked();
    p.program = setup.Edit9->text();
    p.program1 = setup.Edit4->text();
    p.program2 = setup.Edit11->text();
    p.navn1 = names.Edit1->text();
    p.navn2 = names.Edit2->text();
    p.navn3 = names.Edit3->text();
    p.startbutton = !Button2->isHidden();
    return p;
}

TariffPeriods TForm1::tariffPeriods() const {
    const TBeregningForm& setup = *m_forms.BeregningForm;
    TariffPeriods periods = Periods;
    periods[0].Enabled = setup.CheckBox1->isChecked();
    periods[1].Enabled = setup.CheckBox2->isChecked();
    periods[2].Enabled = setup.CheckBox5->isChecked();
    return periods;
}

void TForm1::SaveSettings() {
    if (!SettingsFile)
        return;
    IniFile& file = *SettingsFile;
    // One save is one write of the file: it lands whole or, when refused, not at all.
    IniFile::Batch batch(file);
    const QPoint place = placeToStore();
    file.writeInteger(Window, QStringLiteral("left"), place.x());
    file.writeInteger(Window, QStringLiteral("top"), place.y());
    if (ProviderName != NoProvider) {
        file.writeString(Boss, QStringLiteral("boss"), ProviderName);
        file.writeInteger(Boss, QStringLiteral("alle"), ProviderCount);
    }
    ProviderProfile profile = workingProfile();
    const bool loadedSection = ledger.holdsSection(ProviderName);
    ledger.totalsToSave(ProviderName, file.hasSection(ProviderName), profile.total,
                        profile.totalhour, profile.totalminute, profile.totalsecund);
    writeProfilePrices(file, ProviderName, profile);
    file.writeInteger(Sprog, QStringLiteral("sprog"), Language);
    writeProfileOptions(file, ProviderName, profile);
    writeBudgetSettings(file, ProviderName, ProviderBudget);
    batch.commit();
    if (loadedSection)
        ledger.saved();
}

float TForm1::providerMinutePrice() const {
    const TBeregningForm& setup = *m_forms.BeregningForm;
    // While a load runs, the dialog's field still shows the previous profile's price.
    const QString text =
        setup.isVisible() && !loadingSettings() ? setup.Edit3->text() : MinutePriceText;
    return toSingle(decimalNumber(text));
}

void TForm1::SelectTariff() {
    followCalendar();
    // Every selection starts from the provider's own price, so that a period's price chosen
    // for one session never carries over to a later session outside every period.
    const float fallback = providerMinutePrice();
    const int weekday = m_forms.DatoForm->weekday();
    const TariffPeriods periods = tariffPeriods();
    bool anyApplies = false;
    for (int i = 0; i < 3; ++i)
        anyApplies = anyApplies || periodApplies(periods, i, weekday);
    if (anyApplies)
        UpdateClock();
    CurrentMinutePrice =
        selectTariffPrice(periods, weekday, meter.ClockHour, meter.ClockMinute, fallback);
    StatusBar1->setPanelText(4, StartPriceText + QStringLiteral(" / ") +
                                    moneyText(CurrentMinutePrice));
}

void TForm1::Skiftudbyder1Click() {
    TBeregningForm& setup = *m_forms.BeregningForm;
    setup.BitBtn1Click();
    setup.Button2Click();
    SelectTariff();
}

} // namespace taksivo
