// The once-a-second meter tick and the session state it runs on.
#include "meter/core/form1.h"

#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/kronerialtform.h"
#include "platform/carrier.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programtitle.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"

#include <QCheckBox>
#include <QLocale>

namespace taksivo {

namespace {
constexpr int ElapsedTextLength = 20;

// The part of a money text before its point.
QString wholePart(const QString& amountText) {
    const int point = amountText.indexOf(QLatin1Char('.'));
    return point < 0 ? amountText : amountText.left(point);
}
} // namespace

QString TForm1::clockFormat() {
    // The user's long time format, without the time zone it may name.
    return withoutTimeZone(QLocale().timeFormat(QLocale::LongFormat));
}

void TForm1::Timer1Timer() {
    // A tick already queued when the window closed finds the settings saved and released; one
    // queued when the setup dialog stopped the timer would meter inside the dialog.
    if (m_closed || m_ticksPaused)
        return;
    const TBeregningForm& setup = *m_forms.BeregningForm;
    const bool danish = Language == 0;
    const bool largeDisplay = setup.CheckBox8->isChecked();
    const auto showMark = [&](const QString& mark) {
        StatusBar2->setPanelText(3, mark);
        if (largeDisplay)
            StatusBar3->setPanelText(0, mark);
    };

    const Clock& clock = m_services.clock;
    ledger.sample(clock.monotonicMs(), clock.bootMs());
    followCalendar();
    const bool wasRunning = meter.Running;
    if (setup.CheckBox7->isChecked()) {
        meter.BlinkPhase = !meter.BlinkPhase;
        showMark(meter.BlinkPhase ? QStringLiteral(":") : QStringLiteral(" "));
        ReadCarrier();
        StatusBar2->setPanelText(0, statusText());
        if (meter.CarrierState != 0) {
            if (!meter.Running && meter.CarrierControl)
                ToggleAutoSession();
        } else {
            if (meter.Running && meter.CarrierControl)
                ToggleAutoSession();
        }
    } else {
        StatusBar2->setPanelText(0, statusText());
        showMark(QStringLiteral("."));
    }

    // Every whole second since the last charged one: a stalled or sleeping desktop misses no
    // tick's money, and a tick that comes a little early or late charges one second.
    if (meter.Running && !wasRunning)
        ledger.firstSecondNow(); // the carrier came on in this tick
    const std::uint32_t due = meter.Running ? ledger.secondsDue(clock.monotonicMs()) : 0;
    if (due == 0) {
        UpdateClock();
        logIdleSecond();
        return;
    }

    // The seconds the program could not tick, each as its tick would have charged it.
    QString limitCrossed;
    for (std::uint32_t i = 1; i < due; ++i) {
        ledger.chargeWholeSecond(CurrentMinutePrice);
        logSecond();
        const QString missed = moneyText(meter.SessionAmount);
        if (limitCrossed.isEmpty() && wholePart(missed) == LimitText)
            limitCrossed = missed;
    }
    ledger.chargeRunningSecond(CurrentMinutePrice);
    // A closed totals window is brought up to date by its own activation when it opens, so
    // only an open one is refreshed here.
    for (TKronerIaltForm* totals :
         {m_forms.KronerIaltForm, static_cast<TKronerIaltForm*>(m_forms.KronerIaltForm1)})
        if (totals->isVisible())
            totals->FormActivate();
    ledger.carry();
    meter.ElapsedText = elapsedText(meter.SessionHours, meter.SessionMinutes, meter.SessionSeconds)
                            .left(ElapsedTextLength);
    UpdateClock();
    StatusBar1->setPanelText(1, meter.ElapsedText);
    StatusBar4->setPanelText(0, meter.ElapsedText);
    ledger.showRunningTotal();
    const QString total = moneyText(meter.DisplayedTotal);
    StatusBar1->setPanelText(3, total);
    StatusBar4->setPanelText(1, total);
    const QString amount = moneyText(meter.SessionAmount);
    StatusBar1->setPanelText(2, amount);
    StatusBar3->setPanelText(1, amount);
    ledger.countSecond();
    logSecond();
    if (meter.LimitNoticeShown)
        m_services.title.setTitle(danish ? QStringLiteral("Taksivo - Besked!")
                                         : QStringLiteral("Taksivo - Message!"));
    else
        m_services.title.setTitle(amountTitle(amount));
    CheckBudget();
    // A limit passed among the missed seconds is noticed all the same.
    CheckPriceLimit(wholePart(amount) != LimitText && !limitCrossed.isEmpty() ? limitCrossed
                                                                              : amount);
}

QString TForm1::statusText() const {
    if (logFailing())
        return logFailureText();
    const bool danish = Language == 0;
    if (!m_forms.BeregningForm->CheckBox7->isChecked())
        return danish ? QStringLiteral("Tryk på Start/Stop") : QStringLiteral("Press Start/Stop");
    if (meter.CarrierState != 0)
        return danish ? QStringLiteral("Tilsluttet...") : QStringLiteral("Online...");
    return (danish ? QStringLiteral("Undersøger com ") : QStringLiteral("Checking com ")) +
           QString::number(ComPort);
}

void TForm1::CheckPriceLimit(const QString& amountText) {
    if (!m_forms.BeregningForm->CheckBox3->isChecked())
        return;
    if (wholePart(amountText) != LimitText || !meter.LimitNoticeArmed)
        return;
    meter.LimitNoticeArmed = false;
    meter.LimitNoticeShown = true;
    m_services.modals.showModal(*m_forms.TidBrugtForm);
}

void TForm1::UpdateClock() {
    const QTime now = m_services.clock.now().time();
    StatusBar1->setPanelText(0, m_clockText(now));
    // Taken from the time itself, so that no display format can upset the tariff selection.
    meter.ClockHour = twoDigitText(now.hour());
    meter.ClockMinute = twoDigitText(now.minute());
}

void TForm1::ReadCarrier() {
    meter.CarrierState = m_services.carrier.carrierDetected(ComPort) ? 0x80 : 0;
}

void TForm1::BeginSession() {
    ledger.clearSession();
    FoldSessionAmount();
    ledger.showFoldedTotal();
    SelectTariff();
}

void TForm1::FoldSessionAmount() {
    logFold();
    ledger.fold();
}

void TForm1::startCounting() {
    ledger.startCounting(m_services.clock.monotonicMs(), m_services.clock.bootMs());
}

void TForm1::showCountedTime() {
    // The tick builds the elapsed text before it counts its second; at a stop the figures
    // show all the seconds counted and the amount, as the session log has them.
    // The counters themselves are carried at the next running tick, as they always are.
    std::uint16_t hours = meter.SessionHours;
    std::uint16_t minutes = meter.SessionMinutes;
    std::uint16_t seconds = meter.SessionSeconds;
    carryTime(hours, minutes, seconds);
    meter.ElapsedText = elapsedText(hours, minutes, seconds).left(ElapsedTextLength);
    // The total as the save writes it, also for a session stopped before its first tick.
    ledger.showRunningTotal();
    showMeterFigures();
}

void TForm1::followCalendar() {
    if (m_forms.DatoForm->followToday(m_services.clock.now().date()))
        Calendar1Change();
}

void TForm1::ResetSessionDisplay() {
    BeginSession();
    StatusBar1->setPanelText(1, QStringLiteral("00:00.00"));
    StatusBar1->setPanelText(2, QStringLiteral("0.00"));
    StatusBar3->setPanelText(1, QStringLiteral("0.00"));
    meter.SessionPaused = false;
}

} // namespace taksivo
