// The commands that start and stop sessions and switch the meter's mode.
#include "meter/core/form1.h"

#include "meter/log/sessionrecord.h"
#include "meter/log/sessionrecorder.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/infoform.h"
#include "platform/clock.h"
#include "platform/inifile.h"
#include "platform/programtitle.h"
#include "platform/text.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>

namespace taksivo {

// Parsed anew on each call, so a changed StartPriceText applies from the next session; the default
// text "0.12" gives 0.12 in single precision.
float TForm1::startPrice() const {
    return toSingle(decimalNumber(StartPriceText));
}

// A menu's action is its entry in the parent menu, so both are switched to keep the entry and its
// contents in step.
void TForm1::setPanicEnabled(bool enable) {
    Panik->setEnabled(enable);
    Panik->menuAction()->setEnabled(enable);
    Panik1->setEnabled(enable);
    Panik1->menuAction()->setEnabled(enable);
}

void TForm1::setStartCaptions(const QString& caption, bool enabled) {
    for (QPushButton* button : {Button2, Button1}) {
        button->setText(caption);
        button->setEnabled(enabled);
    }
}

// Toggles a manual session. A manual stop leaves SessionPaused set, so the next Start resumes that
// session without a new start price and is logged as a resume; a fresh session first folds the old
// amount and takes the start price.
void TForm1::Button2Click() {
    meter.Running = !meter.Running;
    if (meter.Running) {
        EnableConfigMenus(false);
        // Must precede chargeStart below, which uses the CurrentMinutePrice in force now.
        SelectTariff();
        meter.CarrierControl = false;
        setPanicEnabled(true);
        setStartCaptions(QStringLiteral("Stop"), true);
        // Starting by hand takes the meter out of automatic mode.
        m_forms.BeregningForm->CheckBox7->setChecked(false);
        Belbialt->setEnabled(false);
        const bool fresh = !meter.SessionPaused;
        if (fresh) {
            // The amount of an automatic session that ended just before is still pending;
            // it goes into the total before the new session replaces it.
            FoldSessionAmount();
            ledger.showFoldedTotal();
            ledger.startPrice(startPrice());
            ledger.addSessionToDisplayedTotal();
        }
        ledger.chargeStart(CurrentMinutePrice);
        if (fresh)
            logSessionStart(StartedBy::Manual);
        else
            logSessionResume();
        startCounting();
        return;
    }
    EnableConfigMenus(true);
    meter.CarrierControl = true;
    setPanicEnabled(false);
    setStartCaptions(QStringLiteral("Start"), true);
    Belbialt->setEnabled(true);
    meter.SessionPaused = true;
    ledger.pause(m_services.clock.bootMs());
    showAmountTitle();
    showCountedTime();
    logSessionStop(EndedBy::Manual);
    SaveSettings();
}

// Toggles a session driven by the carrier. Each start is logged as a new session, never as a
// resume.
void TForm1::ToggleAutoSession() {
    meter.Running = !meter.Running;
    if (meter.Running) {
        EnableConfigMenus(false);
        ResetSessionDisplay();
        SelectTariff();
        setPanicEnabled(true);
        // The buttons read "Stop" but are disabled, since the carrier ends this session; the panic
        // menu remains available for stopping it by hand.
        setStartCaptions(QStringLiteral("Stop"), false);
        Belbialt->setEnabled(false);
        if (!meter.SessionPaused)
            ledger.startPrice(startPrice());
        DelaySeconds = LoadedDelaySeconds;
        ledger.chargeDelay(CurrentMinutePrice, LoadedDelaySeconds);
        ledger.addSessionToDisplayedTotal();
        logSessionStart(StartedBy::Carrier);
        startCounting();
        return;
    }
    EnableConfigMenus(true);
    setPanicEnabled(false);
    setStartCaptions(QStringLiteral("Start"), true);
    Belbialt->setEnabled(true);
    // Unlike a manual stop, this leaves nothing to resume: the next manual Start counts as fresh,
    // folds this session's amount into the total and charges a new start price.
    meter.SessionPaused = false;
    showAmountTitle();
    showCountedTime();
    logSessionStop(EndedBy::Carrier);
    SaveSettings();
}

// Works by toggling, so it must be called only while a session runs; otherwise it would start one.
// The recorder is told first because the toggle logs the stop.
void TForm1::STOPClick() {
    sessionRecorder().panicStop();
    if (m_forms.BeregningForm->CheckBox7->isChecked()) {
        ToggleAutoSession();
        // CheckBox7 is still ticked here, so this switches to manual mode and saves.
        Auto1Click();
    } else {
        Button2Click();
    }
}

void TForm1::Auto1Click() {
    setAutomaticMode(!m_forms.BeregningForm->CheckBox7->isChecked());
    SaveSettings();
}

// Can run inside setAutomaticMode(true), from the box's own handler; the outer call then reads the
// box again and sees it off. The pointer is null once the window has closed, and nothing is
// written then.
void TForm1::automaticModeRefused() {
    setAutomaticMode(false);
    if (SettingsFile)
        SettingsFile->writeBool(ledger.section(), QStringLiteral("radio1"), false);
}

void TForm1::setAutomaticMode(bool on) {
    TBeregningForm& setup = *m_forms.BeregningForm;
    setup.CheckBox7->setChecked(on);
    // The box's handler may have switched it off again (the mouse-lock warning).
    const bool automatic = setup.CheckBox7->isChecked();
    Auto->setChecked(automatic);
    Auto1->setChecked(automatic);
    // Comes after the box is settled, because modeTitle reads it.
    m_services.title.setTitle(modeTitle());
    // The page follows the tab: this can run inside the open dialog (the mouse-lock warning).
    setup.selectTab(0);
}

void TForm1::ResClick() {
    if (m_forms.InfoForm->Ask(Language == 0 ? QStringLiteral("Nulstil tæller?")
                                            : QStringLiteral("Reset counter?")))
        ResetSessionDisplay();
}

} // namespace taksivo
