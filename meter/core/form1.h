#pragma once

#include "meter/budget/budgetsettings.h"
#include "meter/budget/sessionvolume.h"
#include "meter/core/filelocations.h"
#include "meter/core/meterstate.h"
#include "meter/core/sessionmeter.h"
#include "meter/forms.h"
#include "meter/settings/tariffperiod.h"
#include "platform/carrier.h"
#include "platform/dialogs.h"
#include "platform/netcounters.h"
#include "platform/services.h"
#include "platform/text.h"

#include <QMainWindow>
#include <QTranslator>

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace taksivo {

class IniFile;
class PanelRow;
struct ProviderProfile;
class SessionRecorder;
class TBudgetForm;
class TSessionerForm;

// The main window: owner of the meter, its settings file and its one-second timer.
// Its definition is split by concern: form1.cpp (start-up and lifecycle), form1_tick.cpp,
// form1_commands.cpp, ../settings/form1_settings.cpp, ../ui/form1_menus.cpp and
// ../ui/form1_language.cpp.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `locations` say where the settings file, the help files and the picture are.
    TForm1(Forms& forms, const Services& services, const FileLocations& locations);
    ~TForm1() override;

    // Lifecycle.
    void FormCreate(const FileLocations& locations);
    void FormActivate();
    void Exit3Click();

    // Meter.
    void Timer1Timer();
    void BeginSession();
    void ResetSessionDisplay();
    void FoldSessionAmount();
    void UpdateClock();
    void ReadCarrier();
    // The status message of the mode: manual, or automatic with or without a carrier.
    QString statusText() const;
    // The price-limit check on the money text of the session amount.
    void CheckPriceLimit(const QString& amountText);

    // Commands.
    void Button2Click();
    void ToggleAutoSession();
    void STOPClick();
    void Auto1Click();
    void ResClick();

    // Settings and tariffs.
    void LoadSettings();
    void SaveSettings();
    void SelectTariff();
    void Skiftudbyder1Click();
    void RunProgram(int kind);

    // Display and menus.
    void UpdateTitleAndStatus();
    void Calendar1Change();
    // "Udbyder: " or "Provider: " and the provider's name, in the status line.
    void showProviderLabel();
    // The figure row and the large display from the meter state.
    void showMeterFigures();
    void ApplyDisplayMode();
    void PopupMenu1Popup();
    void PopupMenu2Popup();
    void EnableConfigMenus(bool enable);
    void SkjulStartClick();
    void Display1Click();
    void Kronerdennesession1Click();
    void Kronerialt1Click();
    void BeregningClick();
    void Udbyder1Click();
    void Begivenhed1Click();
    void Sprog1Click();
    void Modem1Click();
    void Start1Click();
    void StatusBar2Click();
    void Om1Click();
    void HjlpClick();
    void ApplyLanguage();
    // Qt's own dialogs follow the language: Danish while Language is 0.
    void useQtTranslations(bool danish);

    // The session log (../log/form1_log.cpp).
    void Sessioner1Click();
    // Records the sessions; the log itself is opened at its first use.
    SessionRecorder& sessionRecorder();

    // Budgets (../budget/form1_budget.cpp).
    void BudgetClick();
    // Shows each alert level the period's use has newly reached, runs the command at 100 %,
    // remembers both in the settings file and marks the program's icon.
    void CheckBudget();
    // The provider's billing period on the clock's date, by the start day given.
    BillingPeriod currentPeriod(int startDay) const;
    // What the provider's sessions that started in `period` used, the one being metered with
    // the money it has now.
    PeriodUsage periodUsage(const BillingPeriod& period);
    // The budget's window, made at its first use.
    TBudgetForm& budgetForm();

    // Whether the start-up sequence has run.
    bool started() const { return m_started; }
    // Whether a load of the settings is in progress.
    bool loadingSettings() const { return m_loadDepth > 0; }
    // Automatic mode switched off again after the mouse-lock warning: only that is stored,
    // into the section of the profile that is loaded.
    void automaticModeRefused();
    // The program title for the current mode: automatic with its port, or manual.
    QString modeTitle() const;
    // The working copy of the current provider's profile, from fields and controls.
    ProviderProfile workingProfile() const;
    // The tariff periods in force, with their enable boxes.
    TariffPeriods tariffPeriods() const;
    // The money text of SessionAmount in the program title.
    void showAmountTitle();
    static QString amountTitle(const QString& amountText);
    // The open settings file; raises an Error once it has been released at close.
    IniFile& settingsFile() const;
    const Services& services() const { return m_services; }
    Forms& forms() const { return m_forms; }

    // Settings and state of the main window.
    QString ProgramDir;
    FileLocations Locations;
    std::unique_ptr<IniFile> SettingsFile;
    QString ProviderName;
    bool SettingsReady = false;
    std::int32_t ProviderCount = 0;
    std::int32_t Language = 0;
    std::uint8_t ConfirmAnswer = 0;
    MeterState meter;
    // The money and online time of `meter`.
    SessionMeter ledger{meter};
    float CurrentMinutePrice = 0.47f;
    QString StartPriceText = QStringLiteral("0.12");
    QString MinutePriceText = QStringLiteral("0.47");
    QString LimitText = QStringLiteral("20");
    QString CurrencyText = QStringLiteral("Kroner");
    std::int32_t DelaySeconds = 0;
    std::int32_t LoadedDelaySeconds = 0;
    std::int32_t ComPort = 4;
    // The billing period, budget and volume price of the provider.
    BudgetSettings ProviderBudget;
    // The devices the port numbers stand for, read with the settings.
    PortMap Ports;
    // Where the byte counters of a port's network interface are read.
    QString InterfaceDirectory = SystemInterfaceDirectory;
    // The data volume of the session on a network interface.
    SessionVolume Volume;
    // The periods' weekdays, times and prices; whether each is enabled lives in its check box
    // of the setup dialog (see tariffPeriods()).
    TariffPeriods Periods;

    // Controls.
    QWidget* Panel1 = nullptr;
    PanelRow* HeaderControl1 = nullptr;
    PanelRow* StatusBar1 = nullptr;
    PanelRow* StatusBar2 = nullptr;
    PanelRow* StatusBar3 = nullptr;
    PanelRow* StatusBar4 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;
    QTimer* Timer1 = nullptr;

    // Main menu.
    QMenu* Fil = nullptr;
    QAction* Skiftudbyder = nullptr;
    QAction* Exit = nullptr;
    QMenu* status = nullptr;
    QAction* SkjulStart = nullptr;
    QAction* Dato = nullptr;
    QAction* Display = nullptr;
    QMenu* Belb = nullptr;
    QAction* Belbdennesession = nullptr;
    QAction* Belbialt = nullptr;
    QAction* Sessioner = nullptr;
    QMenu* konf = nullptr;
    QAction* Beregning = nullptr;
    QAction* Auto = nullptr;
    QAction* Res = nullptr;
    QMenu* Panik = nullptr;
    QAction* STOP = nullptr;
    QMenu* Om = nullptr;
    QAction* Taksivo = nullptr;
    QAction* Hjlp = nullptr;

    // Popup menu.
    QMenu* PopupMenu1 = nullptr;
    QAction* Skiftudbyder1 = nullptr;
    QAction* Auto1 = nullptr;
    QAction* res1 = nullptr;
    QAction* SkjulStartknap1 = nullptr;
    QMenu* Panik1 = nullptr;
    QAction* STOP1 = nullptr;
    QAction* Udbyder1 = nullptr;
    QAction* Begivenhed1 = nullptr;
    QAction* Sprog1 = nullptr;
    QAction* Modem1 = nullptr;
    QAction* Start1 = nullptr;
    QAction* Dato1 = nullptr;
    QAction* Display1 = nullptr;
    QMenu* Om1 = nullptr;
    QAction* Taksivo1 = nullptr;
    QAction* Hjlp1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Sessioner1 = nullptr;
    // "Budget..." under Konfiguration, and its twin in the popup menu.
    QAction* Budgetkonf = nullptr;
    QAction* Budget1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void FormCloseQuery();
    // Money of finished sessions that the file does not hold yet belongs to the provider whose
    // profile was loaded while they ran; it is written into that provider's total before
    // another provider's profile replaces the working copy.
    void creditFinishedSessions(IniFile& file);
    // Sets the automatic-mode box with the menu check marks, the program title and the tab.
    void setAutomaticMode(bool on);
    void buildControls();
    void buildMenus();
    // Underlines a letter of every menu caption, after the captions have changed.
    void setMenuLetters();
    // F10: the menu bar opens on its first menu, as on other desktop programs.
    void openMenuBar();
    void applyProfile(const ProviderProfile& profile);
    float startPrice() const;
    // The provider's own minute price: as stored, or as being edited in the setup dialog.
    float providerMinutePrice() const;
    void setPanicEnabled(bool enable);
    // Sizes the client area for the layout, and for the Start button in the large display.
    void fitPanel(bool large);
    void openSetupOnTab(int tab);
    static QString clockFormat();
    void setStartCaptions(const QString& caption, bool enabled);
    // Counting of a session starts on the steady clocks' readings of now.
    void startCounting();
    // The working date follows the calendar until the user moves it.
    void followCalendar();
    // The figures show the seconds counted and the money, as the stop leaves them.
    void showCountedTime();
    // Connects a handler to a signal behind the general error box.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, guarded(m_services.messages, std::move(handler)));
    }

    // What the session log records.
    void showLogFailure();
    // The log opened once the window is up; an earlier meter's running sessions are marked.
    void openSessionLog();
    static constexpr int SessionLogOpenDelayMs = 1000;
    bool logFailing() const;
    QString logFailureText() const;
    void logSessionStart(const QString& startedBy);
    void logSessionResume();
    void logSecond();
    void logIdleSecond();
    void logSessionStop(const QString& endedBy);
    void logFold();
    void applySessionLanguage();
    void buildBudgetMenus();
    void applyBudgetLanguage();
    void readBudget(IniFile& file);
    void runBudgetCommand();
    // A fresh session on a port mapped to a network interface starts counting its volume.
    void startVolume(const QString& provider, const QDateTime& start);
    // The counters read, their price charged and the bytes given to the log.
    void readVolume();

    Forms& m_forms;
    const Services& m_services;
    std::unique_ptr<SessionRecorder> m_recorder;
    std::unique_ptr<TSessionerForm> m_sessionerForm;
    std::unique_ptr<TBudgetForm> m_budgetForm;
    // The alert levels shown in the period, as stored under "budgetstate".
    AlertState m_alertState;
    // The use of finished sessions in a period, read from the log once for each period,
    // provider and session being metered.
    struct UsageCache {
        QString provider;
        BillingPeriod period;
        std::int64_t liveId = -1;
        bool liveInPeriod = false;
        bool valid = false;
        taksivo::PeriodUsage finished;
    } m_usage;
    bool m_started = false;
    bool m_closed = false;

    // The window's place (form1_place.cpp): where the file put its frame's corner, and where
    // the window went, kept inside the screen. The file keeps the stored place until the user
    // moves the window.
    void placeWindow();
    void settlePlace();
    QPoint placeToStore() const;
    QPoint m_storedPlace;
    QPoint m_placedAt;
    // Placed before the desktop framed the window: placed again once the frame is known.
    bool m_placing = false;
    // The provider whose figures the window shows.
    QString m_figuresProvider;
    // Qt's own texts (the print and file dialogs, the message boxes' buttons) in Danish.
    QTranslator m_qtDanish;
    bool m_qtDanishInstalled = false;
    // No ticks while the setup dialog is open from the menu, also none already queued.
    bool m_ticksPaused = false;
    int m_loadDepth = 0;
    const TimeText m_clockText{QLocale(), clockFormat()};
};

} // namespace taksivo
