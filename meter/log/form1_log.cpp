// The main window's side of the session log: what it records of each session, and the window
// that shows the log.
#include "meter/core/form1.h"

#include "meter/budget/budgetsettings.h"
#include "meter/budget/periodusage.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessionstats.h"
#include "meter/log/sessiontexts.h"
#include "meter/settings/providerprofile.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"

#include <QAction>

namespace taksivo {

SessionRecorder& TForm1::sessionRecorder() {
    if (!m_recorder)
        m_recorder = std::make_unique<SessionRecorder>(SessionLog::pathBeside(
            SettingsFile ? SettingsFile->path() : ProgramDir + QStringLiteral("taksivo.Ini")));
    return *m_recorder;
}

void TForm1::showLogFailure() {
    // Stays in the status line (statusText) until the log works again.
    StatusBar2->setPanelText(0, statusText());
    // The status line has no room for more: the reason, or else the session's data volume,
    // is its tooltip.
    const QString& failure = sessionRecorder().failure();
    StatusBar2->setToolTip(!failure.isEmpty() || !Volume.counting()
                               ? failure
                               : sessionTexts(Language).volumeTip.arg(volumeText(Volume.received()),
                                                                      volumeText(Volume.sent())));
}

bool TForm1::logFailing() const {
    return m_recorder && !m_recorder->failure().isEmpty();
}

QString TForm1::logFailureText() const {
    return sessionTexts(Language).logFailed;
}

void TForm1::openSessionLog() {
    if (m_closed)
        return;
    sessionRecorder().opened();
    showLogFailure();
}

void TForm1::logSessionStart(const QString& startedBy) {
    SessionRecord r;
    r.provider = ProviderName;
    r.start = m_services.clock.now();
    r.startPrice = startPrice();
    r.minutePrice = CurrentMinutePrice;
    r.amount = meter.SessionAmount;
    r.currency = CurrencyText;
    r.startedBy = startedBy;
    startVolume(r.provider, r.start);
    sessionRecorder().started(std::move(r));
    showLogFailure();
}

void TForm1::startVolume(const QString& provider, const QDateTime& start) {
    const QString interfaceName = networkInterfaceOf(Ports.device(ComPort));
    VolumePrice price;
    std::uint64_t periodBytes = 0;
    if (!interfaceName.isEmpty()) {
        // The session's provider is the one whose profile is loaded.
        const BudgetSettings& budget = ProviderBudget;
        price = budget.volumePrice();
        // Only a price needs the period's earlier volume, for its allowance.
        SessionLog* log = price.perGigabyte > 0.0f ? sessionRecorder().log() : nullptr;
        if (log) {
            const BillingPeriod period = billingPeriodOf(start, budget.periodday);
            if (const auto records = periodRecords(*log, period))
                periodBytes = taksivo::periodUsage(*records, provider, period).bytes;
        }
    }
    Volume.start(interfaceName, InterfaceDirectory, price, periodBytes);
}

void TForm1::readVolume() {
    if (!Volume.counting())
        return;
    ledger.chargeBeside(Volume.read(meter.SessionAmount));
    sessionRecorder().volumeCounted(std::int64_t(Volume.received()), std::int64_t(Volume.sent()));
}

void TForm1::logSessionResume() {
    Volume.resume();
    sessionRecorder().resumed(ledger.takePausedSeconds(m_services.clock.bootMs()),
                              CurrentMinutePrice, meter.SessionAmount);
    showLogFailure();
}

void TForm1::logSecond() {
    if (sessionRecorder().writesAtNextTick())
        readVolume();
    sessionRecorder().ticked(meter.SessionAmount);
    showLogFailure();
}

void TForm1::logIdleSecond() {
    // Only a failing log has anything to do between sessions: try it again each minute.
    if (!logFailing())
        return;
    sessionRecorder().idled();
    showLogFailure();
}

void TForm1::logSessionStop(const QString& endedBy) {
    const float before = meter.SessionAmount;
    readVolume();
    // The figures were shown before the last reading's price.
    if (before != meter.SessionAmount) {
        ledger.showRunningTotal();
        showMeterFigures();
    }
    sessionRecorder().stopped(meter.SessionAmount, endedBy);
    showLogFailure();
}

void TForm1::logFold() {
    sessionRecorder().folded(meter.SessionAmount);
    showLogFailure();
}

void TForm1::Sessioner1Click() {
    if (!m_sessionerForm)
        m_sessionerForm = std::make_unique<TSessionerForm>(m_forms, m_services);
    m_services.modals.showModal(*m_sessionerForm);
}

void TForm1::applySessionLanguage() {
    if (Language != 0 && Language != 1)
        return;
    const SessionTexts& t = sessionTexts(Language);
    Sessioner->setText(t.menuItem);
    Sessioner1->setText(Sessioner->text());
    if (m_sessionerForm)
        m_sessionerForm->ApplyLanguage();
}

} // namespace taksivo
