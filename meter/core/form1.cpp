// The main window's construction, start-up sequence and closing.
#include "meter/core/form1.h"

#include "meter/budget/budgetform.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionrecord.h"
#include "meter/log/sessionrecorder.h"
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "meter/settings/providerprofile.h"
#include "meter/ui/infoform.h"
#include "meter/ui/splashform.h"
#include "meter/ui/startform.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/inifile.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace taksivo {

// Controls and menus are built before FormCreate, which places the window and so needs its final
// size. Only the provider's name and the window's place are read from the settings at this stage;
// the full load waits for FormActivate.
TForm1::TForm1(Forms& forms, const Services& services, const FileLocations& locations)
    : m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Taksivo v1.3"));
    setFont(sansFont(9));
    buildControls();
    buildMenus();
    // The window takes the layout's own size and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Settled before the window is placed: a resize after the move would make the stored
    // place the client area's instead of the frame's.
    layout()->activate();

    // The tick is delivered through the event queue rather than straight from the timer's
    // event, so that a window shown modally from inside a tick does not hold the timer up:
    // the next ticks run inside that window's loop, as the meter needs.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, guarded(m_services.messages, [this] { Timer1Timer(); }),
            Qt::QueuedConnection);
    // Started before FormCreate has opened the settings file, which works because a timeout is
    // delivered only once an event loop runs.
    Timer1->start();

    FormCreate(locations);
}

// Defined here and not in the header because the unique_ptr members point to types that the header
// only declares; destroying them needs the full types included above.
TForm1::~TForm1() = default;

// Places the controls by fixed coordinates inside Panel1. StatusBar3, StatusBar4 and Button1 start
// hidden, while the heading, figure and status rows and Button2 are visible from the start.
void TForm1::buildControls() {
    Panel1 = new QWidget(this);
    setCentralWidget(Panel1);

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(1, 26, 399, 67);
    Image1->setScaledContents(true);

    const auto centred = Qt::AlignHCenter;
    HeaderControl1 = new PanelRow(Panel1);
    HeaderControl1->setLook(PanelRow::Look::Heading);
    HeaderControl1->setGeometry(1, 0, 400, 16);
    HeaderControl1->setFont(sansFont(11));
    HeaderControl1->setPanels(
        {{80, centred}, {80, centred}, {80, centred}, {80, centred}, {80, centred}});
    HeaderControl1->setEnabled(false);
    const QStringList headings{QStringLiteral("Klokken"), QStringLiteral("Tid Gået"),
                               QStringLiteral("Kroner"), QStringLiteral("Beløb Ialt"),
                               QStringLiteral("Start / Minut")};
    for (int i = 0; i < headings.size(); ++i)
        HeaderControl1->setPanelText(i, headings[i]);

    StatusBar1 = new PanelRow(Panel1);
    StatusBar1->setLook(PanelRow::Look::Raised);
    StatusBar1->setGeometry(1, 14, 400, 16);
    StatusBar1->setPanels(
        {{79, centred}, {80, centred}, {80, centred}, {80, centred}, {-1, centred}});
    StatusBar1->setEnabled(false);

    Button2 = new QPushButton(QStringLiteral("Start"), Panel1);
    Button2->setGeometry(311, 54, 81, 25);
    Button2->setFont(sansFont(11));

    StatusBar2 = new PanelRow(Panel1);
    StatusBar2->setGeometry(1, 91, 399, 16);
    StatusBar2->setFont(sansFont(11));
    StatusBar2->setPanels(
        {{150, Qt::AlignLeft}, {80, centred}, {158, Qt::AlignLeft}, {-1, centred}});
    StatusBar2->setPanelText(0, QStringLiteral("Vent / Wait..."));
    StatusBar2->setPanelText(3, QStringLiteral(":"));

    StatusBar3 = new PanelRow(Panel1);
    StatusBar3->setGeometry(2, 2, 191, 55);
    StatusBar3->setFont(largeDisplayFont());
    StatusBar3->setShrinkToFit(true);
    StatusBar3->setPanels({{17, centred}, {-1, Qt::AlignRight}});
    StatusBar3->setPanelText(0, QStringLiteral(":"));
    StatusBar3->setPanelText(1, QStringLiteral("0.00"));
    StatusBar3->hide();

    StatusBar4 = new PanelRow(Panel1);
    StatusBar4->setLook(PanelRow::Look::Raised);
    StatusBar4->setGeometry(1, 57, 192, 16);
    StatusBar4->setPanels({{100, centred}, {-1, centred}});
    StatusBar4->setEnabled(false);
    StatusBar4->hide();

    Button1 = new QPushButton(QStringLiteral("Start"), Panel1);
    Button1->setGeometry(200, 16, 38, 25);
    Button1->setFont(sansFont(11));
    Button1->hide();

    fitPanel(false);

    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
    // Both buttons run the same handler, so either one toggles the same session; setStartCaptions
    // keeps their text and enabled state equal.
    on(Button1, &QPushButton::clicked, [this] { Button2Click(); });
    on(StatusBar2, &PanelRow::doubleClicked, [this] { StatusBar2Click(); });
}

// Needs the controls in place, and must run before anything uses SettingsFile, which is null until
// this point.
void TForm1::FormCreate(const FileLocations& locations) {
    Locations = locations;
    ProgramDir = locations.programDir;
    SettingsFile = std::make_unique<IniFile>(locations.settingsFile);
    ProviderName = storedProviderName(*SettingsFile);
    // The stored place is kept apart from where the window really goes, so that a correction to
    // fit the screen does not replace the user's choice. 196 and 223 are the fallback values.
    m_storedPlace =
        QPoint(SettingsFile->readInteger(QStringLiteral("Window"), QStringLiteral("left"), 196),
               SettingsFile->readInteger(QStringLiteral("Window"), QStringLiteral("top"), 223));
    placeWindow();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The start-up sequence needs every window and a running message loop: it runs once, from
    // the loop, after the window has first come up.
    if (!m_started) {
        // A zero delay puts the call behind the events already waiting. If the window is shown
        // twice before it runs, two calls are queued, and FormActivate ignores the second.
        QTimer::singleShot(0, this, guarded(m_services.messages, [this] { FormActivate(); }));
        // Nobody waits for the log: it is opened once the start-up is over (a Start before then
        // opens it itself).
        QTimer::singleShot(SessionLogOpenDelayMs, this,
                           guarded(m_services.messages, [this] { openSessionLog(); }));
    }
}

// Runs the start-up in a fixed order: load the settings, set the meter idle, fill the figures,
// then open dialogs and start programs. The modal windows run their own event loops, so the state
// they rely on has to be complete before the first of them opens.
void TForm1::FormActivate() {
    if (m_started)
        return;
    // Set before any other work, so that a second queued call arriving inside one of the modal
    // loops below returns at once.
    m_started = true;
    TBeregningForm& setup = *m_forms.BeregningForm;

    // Stays false until the loaded values have been applied to the display and the window's place,
    // so that a half-loaded state is not marked as ready.
    SettingsReady = false;
    LoadSettings();
    ApplyDisplayMode();
    settlePlace();
    SettingsReady = true;

    // The pointer is cleared along with the close, so that later code does not reach for a splash
    // window that is gone.
    if (m_forms.SplashForm) {
        m_forms.SplashForm->close();
        m_forms.SplashForm = nullptr;
    }

    UpdateTitleAndStatus();
    // This is the idle state that Button2Click also leaves after a stop: not running, with carrier
    // control on.
    meter.LimitNoticeArmed = true;
    meter.CarrierControl = true;
    meter.Running = false;
    m_services.title.setTitle(modeTitle());
    m_forms.BossSelectionForm->FormActivate();

    StatusBar1->setPanelText(1, QStringLiteral("00:00.00"));
    StatusBar1->setPanelText(2, QStringLiteral("0.00"));
    StatusBar3->setPanelText(1, QStringLiteral("0.00"));
    StatusBar4->setPanelText(0, QStringLiteral("00:00.00"));
    // Comes before the two panels below because they read meter.DisplayedTotal; both rows then
    // show the same amount.
    ledger.showFoldedTotal();
    StatusBar1->setPanelText(3, moneyText(meter.DisplayedTotal));
    StatusBar4->setPanelText(1, moneyText(meter.DisplayedTotal));
    PopupMenu1Popup();
    PopupMenu2Popup();

    // Without a provider the setup dialog opens on its first tab. The start-up goes on after it
    // closes, whether or not a provider was chosen.
    if (ProviderName == NoProvider) {
        setup.selectTab(0);
        m_services.modals.showModal(setup);
    }
    // A request to end the program may have closed the window from inside a modal window.
    if (m_closed)
        return;

    QPixmap picture;
    // dataFile looks beside the program first, then in the installed data directory. If the
    // picture is missing or unreadable, the label stays empty and the start-up continues.
    if (picture.load(Locations.dataFile(QStringLiteral("front.bmp"))))
        Image1->setPixmap(picture);

    setWindowState(setup.CheckBox6->isChecked() ? Qt::WindowMinimized : Qt::WindowNoState);

    if (setup.CheckBox12->isChecked())
        m_services.modals.showModal(*m_forms.StartForm);
    // The close has released the settings file, so the remaining steps must not run after it. The
    // check is repeated because StartForm is a second modal window that may have been open during
    // the close.
    if (m_closed)
        return;
    // The argument is the number of the edit field holding the command line, not that of the box:
    // CheckBox4 starts the command in Edit9, and CheckBox10 the one in Edit4.
    if (setup.CheckBox4->isChecked())
        RunProgram(9);
    if (setup.CheckBox10->isChecked())
        RunProgram(4);
    if (setup.CheckBox11->isChecked())
        RunProgram(11);
    // Done after the dialogs, so that tariff and budget are worked out from the settings as the
    // user left them there.
    SelectTariff();
    CheckBudget();
    if (setup.CheckBox9->isChecked())
        setup.BitBtn1Click();
}

void TForm1::Exit3Click() {
    if (!m_forms.InfoForm->Ask(Language == 0 ? QStringLiteral("Vil du afslutte?")
                                             : QStringLiteral("Quit?")))
        return;
    // An Error from this save leaves the function before close(), so the window stays open. After
    // a successful save, close() leads to FormCloseQuery, which saves once more with a running
    // session ended and its amount folded.
    SaveSettings();
    close();
}

// The close is accepted in every case. m_closed lets the shutdown work run only once, since a
// second pass would find the settings file already released.
void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    FormCloseQuery();
}

// The order matters: the running session is logged as ended while its figures still stand, its
// amount is then folded into the total, and only after that are the settings saved, so that the
// file gets the final total.
void TForm1::FormCloseQuery() {
    Timer1->stop();
    if (meter.Running)
        logSessionStop(EndedBy::Exit);
    FoldSessionAmount();
    // A failed save is reported but not passed on, so the file is still released and the window
    // still closes.
    try {
        SaveSettings();
    } catch (const Error& e) {
        m_services.messages.generalError(e.message());
    }
    // From here on settingsFile() raises an Error, and code that can run this late has to test the
    // pointer first, as automaticModeRefused does.
    SettingsFile.reset();
}

// The mode is read from CheckBox7, so callers must set the box before asking for the title. With
// the box ticked and ComPort 4 the result is "Taksivo - Aut (com 4)".
QString TForm1::modeTitle() const {
    if (m_forms.BeregningForm->CheckBox7->isChecked())
        return QStringLiteral("Taksivo - Aut (com %1)").arg(ComPort);
    return QStringLiteral("Taksivo - Man");
}

void TForm1::showAmountTitle() {
    m_services.title.setTitle(amountTitle(moneyText(meter.SessionAmount)));
}

// The text is inserted as given, without a currency: "12.50" becomes "Taksivo (12.50)".
QString TForm1::amountTitle(const QString& amountText) {
    return QStringLiteral("Taksivo (") + amountText + QLatin1Char(')');
}

// Accepts 9, 4 or 11, the number of the edit field to read; another value leaves the command line
// empty.
void TForm1::RunProgram(int kind) {
    const TBeregningForm& setup = *m_forms.BeregningForm;
    QString commandLine;
    if (kind == 9)
        commandLine = setup.Edit9->text();
    else if (kind == 4)
        commandLine = setup.Edit4->text();
    else if (kind == 11)
        commandLine = setup.Edit11->text();
    // A result of 33 or more counts as started; 32 or less brings up the error box with the
    // command line in it.
    if (m_services.programs.start(commandLine) > 32)
        return;
    m_services.messages.error(
        this, QStringLiteral("Error"),
        Language == 0 ? QStringLiteral("Programmet: %1 kunne ikke opstartes").arg(commandLine)
                      : QStringLiteral("Unable to run program: %1").arg(commandLine));
}

} // namespace taksivo
