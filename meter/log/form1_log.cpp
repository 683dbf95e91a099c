// The main window's side of the session log: what it records of each session, and the window
// that shows the log.
#include "meter/core/form1.h"

#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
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
    StatusBar2->setToolTip(sessionRecorder().failure());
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
    sessionRecorder().started(std::move(r));
    showLogFailure();
}

void TForm1::logSessionResume() {
    sessionRecorder().resumed(ledger.takePausedSeconds(m_services.clock.bootMs()),
                              CurrentMinutePrice, meter.SessionAmount);
    showLogFailure();
}

void TForm1::logSecond() {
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
