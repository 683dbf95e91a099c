// The main window's side of the budget: its menu items, what the period has used, the alerts
// as the money grows, and the command at 100 %.
#include "meter/core/form1.h"

#include "meter/budget/budgetform.h"
#include "meter/budget/budgettexts.h"
#include "meter/budget/periodusage.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessionstats.h"
#include "meter/settings/providerprofile.h"
#include "platform/clock.h"
#include "platform/error.h"
#include "platform/inifile.h"
#include "platform/notifications.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"
#include "platform/text.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace taksivo {

namespace {
// The command is run when this level is reached, whether or not it is one that is shown.
constexpr int CommandLevel = 100;

QString onlineTimeText(std::int64_t seconds) {
    return elapsedText(std::uint16_t(std::min<std::int64_t>(seconds / 3600, 65535)),
                       std::uint16_t(seconds / 60 % 60), std::uint16_t(seconds % 60));
}
} // namespace

void TForm1::buildBudgetMenus() {
    const QString caption = budgetTexts(0).menuItem;
    Budgetkonf = konf->addAction(caption);
    Budget1 = PopupMenu1->addAction(caption);
    for (QAction* a : {Budgetkonf, Budget1})
        on(a, &QAction::triggered, [this] { BudgetClick(); });
}

void TForm1::applyBudgetLanguage() {
    if (Language != 0 && Language != 1)
        return;
    Budgetkonf->setText(budgetTexts(Language).menuItem);
    Budget1->setText(Budgetkonf->text());
    if (m_budgetForm)
        m_budgetForm->ApplyLanguage();
}

TBudgetForm& TForm1::budgetForm() {
    if (!m_budgetForm) {
        m_budgetForm = std::make_unique<TBudgetForm>(m_forms, m_services, this);
        m_budgetForm->ApplyLanguage();
    }
    return *m_budgetForm;
}

void TForm1::BudgetClick() {
    m_services.modals.showModal(budgetForm());
}

void TForm1::readBudget(IniFile& file) {
    ProviderBudget = readBudgetSettings(file, ProviderName);
    m_alertState = readAlertState(file, ProviderName);
    m_usage.valid = false;
}

BillingPeriod TForm1::currentPeriod(int startDay) const {
    return billingPeriodOf(m_services.clock.now().date(), startDay);
}

PeriodUsage TForm1::periodUsage(const BillingPeriod& period) {
    SessionRecorder& recorder = sessionRecorder();
    const std::int64_t liveId = recorder.currentId();
    const bool metered = meter.Running || meter.SessionPaused || liveId != 0;
    if (!m_usage.valid || m_usage.period != period || m_usage.liveId != liveId ||
        !sameSectionName(m_usage.provider, ProviderName)) {
        m_usage = UsageCache{ProviderName, period, liveId, metered, true, {}};
        if (SessionLog* log = recorder.log()) {
            std::vector<SessionRecord> finished;
            for (const Month& month : monthsOf(period)) {
                const auto records = log->records(month);
                if (!records)
                    continue;
                for (const SessionRecord& r : *records) {
                    if (r.id == liveId && liveId != 0)
                        m_usage.liveInPeriod = period.contains(r.start.date());
                    else
                        finished.push_back(r);
                }
            }
            m_usage.finished = taksivo::periodUsage(finished, ProviderName, period);
        }
    }
    taksivo::PeriodUsage usage = m_usage.finished;
    // The session being metered counts with what it has now; the log has it only each minute.
    if (metered && m_usage.liveInPeriod) {
        usage.amount = toSingle(double(usage.amount) + double(meter.SessionAmount));
        usage.seconds += std::int64_t(meter.SessionHours) * 3600 +
                         std::int64_t(meter.SessionMinutes) * 60 + meter.SessionSeconds;
        usage.bytes += Volume.bytes();
    }
    return usage;
}

void TForm1::CheckBudget() {
    if (!SettingsFile)
        return;
    const BillingPeriod period = currentPeriod(ProviderBudget.periodday);
    taksivo::Budget limits = ProviderBudget.limits();
    if (!limits.isSet()) {
        m_services.title.setAlertLevel(0);
        return;
    }
    const AlertLevels shownLevels = limits.levels;
    if (std::find(limits.levels.begin(), limits.levels.end(), CommandLevel) ==
        limits.levels.end()) {
        limits.levels.push_back(CommandLevel);
        std::sort(limits.levels.begin(), limits.levels.end());
    }
    const taksivo::PeriodUsage usage = periodUsage(period);
    const AlertState before = m_alertState;
    const AlertLevels raised = raiseAlerts(m_alertState, period, limits, usage);

    int highest = 0;
    for (int level : m_alertState.raised)
        if (std::find(shownLevels.begin(), shownLevels.end(), level) != shownLevels.end())
            highest = std::max(highest, level);
    m_services.title.setAlertLevel(highest);

    // A period in which nothing has been shown yet is stored as nothing.
    const auto stored = [](const AlertState& s) { return s.raised.empty() ? AlertState{} : s; };
    if (stored(m_alertState) == stored(before))
        return;
    // Remembered before it is shown: a refused write must not show it at every tick.
    try {
        IniFile::Batch batch(*SettingsFile);
        writeAlertState(*SettingsFile, ProviderName, stored(m_alertState));
        batch.commit();
    } catch (const Error& e) {
        // The alert is still news; the tick that found it goes on.
        m_services.messages.generalError(e.message());
    }
    const BudgetTexts& t = budgetTexts(Language);
    for (int level : raised) {
        if (std::find(shownLevels.begin(), shownLevels.end(), level) == shownLevels.end())
            continue;
        // Told by the first limit that is set: the amount, the online time, the volume.
        const QString text =
            limits.amount > 0.0f ? t.alert.arg(level).arg(ProviderName, moneyText(usage.amount),
                                                          moneyText(limits.amount), CurrencyText)
            : limits.seconds > 0
                ? t.alertTime.arg(level).arg(ProviderName, onlineTimeText(usage.seconds),
                                             onlineTimeText(limits.seconds))
                : t.alertVolume.arg(level).arg(ProviderName, volumeText(usage.bytes),
                                               volumeText(limits.bytes));
        m_services.notifications.notify(QStringLiteral("Taksivo"), text);
    }
    if (std::find(raised.begin(), raised.end(), CommandLevel) != raised.end())
        runBudgetCommand();
}

void TForm1::runBudgetCommand() {
    const QString command = ProviderBudget.budgetcommand.trimmed();
    if (command.isEmpty())
        return;
    if (m_services.programs.start(command) > 32)
        return;
    // Shown without waiting for an answer: the command may come from inside a tick.
    m_services.notifications.notify(QStringLiteral("Taksivo"),
                                    budgetTexts(Language).commandFailed.arg(command));
}

} // namespace taksivo
