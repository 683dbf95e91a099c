// The main window's menus, its two layouts and the commands that open the other windows.
#include "meter/core/form1.h"

#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/helpform.h"
#include "meter/ui/kronerialtform.h"
#include "meter/ui/omform.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "platform/widgets/mnemonics.h"
#include "platform/widgets/panelrow.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

namespace taksivo {

namespace {
// Sizes of Panel1 in pixels, used by fitPanel. The large layout is 246 wide with Button2 and 193
// without it, so 53 pixels go when the button is hidden.
constexpr int NormalWidth = 401;
constexpr int NormalHeight = 108;
constexpr int LargeWidth = 246;
constexpr int LargeNarrowWidth = 193;
constexpr int LargeHeight = 73;

// The menu owns the action it returns, so the pointers kept in the window stay valid as long as
// the menu does.
QAction* item(QMenu* menu, const QString& caption) {
    return menu->addAction(caption);
}
} // namespace

// Builds the menu bar first and then the popup, whose items copy captions from the bar. Both
// copies of a command are wired to one handler, so they cannot drift apart. It has to run before
// ApplyLanguage, EnableConfigMenus or PopupMenu1Popup, which use the item pointers unchecked. The
// captions start in Danish until ApplyLanguage replaces them.
void TForm1::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setFont(sansFont(9));

    Fil = bar->addMenu(QStringLiteral("Fil"));
    Skiftudbyder = item(Fil, QStringLiteral("Skift Udbyder"));
    Fil->addSeparator();
    Exit = item(Fil, QStringLiteral("Afslut"));
    Exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    status = bar->addMenu(QStringLiteral("Vis"));
    SkjulStart = item(status, QStringLiteral("Skjul \"Start\""));
    Dato = item(status, QStringLiteral("Dato"));
    Display = item(status, QStringLiteral("Display"));
    Display->setCheckable(true);
    status->addSeparator();
    Belb = status->addMenu(QStringLiteral("Beløb"));
    Belbdennesession = item(Belb, QStringLiteral("Beløb denne session"));
    Belbialt = item(Belb, QStringLiteral("Beløb ialt"));
    Sessioner = item(status, QStringLiteral("Sessioner..."));

    konf = bar->addMenu(QStringLiteral("Konfiguration"));
    Beregning = item(konf, QStringLiteral("Opsætning"));
    konf->addSeparator();
    Auto = item(konf, QStringLiteral("Automatisk"));
    Auto->setCheckable(true);
    Res = item(konf, QStringLiteral("Nulstil"));

    Panik = bar->addMenu(QStringLiteral("Panik"));
    STOP = item(Panik, QStringLiteral("STOP"));

    Om = bar->addMenu(QStringLiteral("Om"));
    Taksivo = item(Om, QStringLiteral("Taksivo"));
    Hjlp = item(Om, QStringLiteral("Hjælp"));
    Hjlp->setShortcut(QKeySequence(Qt::Key_F1));
    // The keys also work in the large display, where the menu bar is put away.
    addActions({Exit, Hjlp});

    PopupMenu1 = new QMenu(this);
    Skiftudbyder1 = item(PopupMenu1, Skiftudbyder->text());
    Auto1 = item(PopupMenu1, Auto->text());
    Auto1->setCheckable(true);
    res1 = item(PopupMenu1, Res->text());
    SkjulStartknap1 = item(PopupMenu1, SkjulStart->text());
    Panik1 = PopupMenu1->addMenu(Panik->title());
    STOP1 = item(Panik1, QStringLiteral("STOP"));
    PopupMenu1->addSeparator();
    Udbyder1 = item(PopupMenu1, QStringLiteral("Udbyder"));
    Begivenhed1 = item(PopupMenu1, QStringLiteral("Begivenhed"));
    Sprog1 = item(PopupMenu1, QStringLiteral("Sprog"));
    Modem1 = item(PopupMenu1, QStringLiteral("Modem"));
    Start1 = item(PopupMenu1, QStringLiteral("Start"));
    PopupMenu1->addSeparator();
    Dato1 = item(PopupMenu1, Dato->text());
    Display1 = item(PopupMenu1, QStringLiteral("Display"));
    Display1->setCheckable(true);
    PopupMenu1->addSeparator();
    Om1 = PopupMenu1->addMenu(Om->title());
    Taksivo1 = item(Om1, QStringLiteral("Taksivo"));
    Hjlp1 = item(Om1, Hjlp->text());
    Exit1 = item(PopupMenu1, Exit->text());
    Exit1->setShortcut(Exit->shortcut());
    // The popup's copy only shows the shortcut; the main menu's item owns it.
    Exit1->setShortcutContext(Qt::WidgetShortcut);
    Sessioner1 = item(PopupMenu1, Sessioner->text());

    setPanicEnabled(false);

    // Listens to triggered, which comes from a click or a shortcut but not from setChecked. The
    // code that sets the ticks on Auto and Display therefore does not run their handlers again.
    const auto handle = [this](QAction* action, auto handler) {
        on(action, &QAction::triggered, handler);
    };
    for (QAction* a : {Skiftudbyder, Skiftudbyder1})
        handle(a, [this] { Skiftudbyder1Click(); });
    for (QAction* a : {Exit, Exit1})
        handle(a, [this] { Exit3Click(); });
    for (QAction* a : {SkjulStart, SkjulStartknap1})
        handle(a, [this] { SkjulStartClick(); });
    for (QAction* a : {Dato, Dato1})
        handle(a, [this] { StatusBar2Click(); });
    // A click flips the tick of the clicked copy alone; Display1Click ends in ApplyDisplayMode,
    // which sets both copies from the option.
    for (QAction* a : {Display, Display1})
        handle(a, [this] { Display1Click(); });
    for (QAction* a : {Auto, Auto1})
        handle(a, [this] { Auto1Click(); });
    for (QAction* a : {Res, res1})
        handle(a, [this] { ResClick(); });
    for (QAction* a : {STOP, STOP1})
        handle(a, [this] { STOPClick(); });
    for (QAction* a : {Taksivo, Taksivo1})
        handle(a, [this] { Om1Click(); });
    for (QAction* a : {Hjlp, Hjlp1})
        handle(a, [this] { HjlpClick(); });
    handle(Belbdennesession, [this] { Kronerdennesession1Click(); });
    handle(Belbialt, [this] { Kronerialt1Click(); });
    handle(Beregning, [this] { BeregningClick(); });
    for (QAction* a : {Sessioner, Sessioner1})
        handle(a, [this] { Sessioner1Click(); });
    handle(Udbyder1, [this] { Udbyder1Click(); });
    handle(Begivenhed1, [this] { Begivenhed1Click(); });
    handle(Sprog1, [this] { Sprog1Click(); });
    handle(Modem1, [this] { Modem1Click(); });
    handle(Start1, [this] { Start1Click(); });
    // Ticks and the Start caption are brought up to date just before the popup appears.
    on(PopupMenu1, &QMenu::aboutToShow, [this] { PopupMenu1Popup(); });
    buildBudgetMenus();

    // F10 belongs to an action of the window and leads to openMenuBar, which also selects the
    // first usable item.
    auto* menuKey = new QAction(this);
    menuKey->setShortcut(QKeySequence(Qt::Key_F10));
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] { openMenuBar(); });
    setMenuLetters();
}

// Needed again after captions change, so buildMenus, ApplyLanguage and PopupMenu1Popup all end
// with it or call it near their end. The bar and the popup are handled separately.
void TForm1::setMenuLetters() {
    setMenuMnemonics(*menuBar());
    setMenuMnemonics(*PopupMenu1);
}

void TForm1::openMenuBar() {
    // The large display puts the bar away; its menus are then the popup's.
    if (!menuBar()->isVisible())
        return;
    menuBar()->setActiveAction(Fil->menuAction());
    // As Alt with the menu's letter opens it: on its first item, for Enter and the arrows.
    for (QAction* first : Fil->actions()) {
        // While EnableConfigMenus(false) is in force, Skiftudbyder is disabled; it and the
        // separator after it are passed over, and Exit is selected.
        if (!first->isSeparator() && first->isEnabled()) {
            Fil->setActiveAction(first);
            break;
        }
    }
}

// Accepting the event keeps it from going on to a parent widget. popup() returns at once and the
// chosen item arrives later through its triggered signal.
void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

// showMeterFigures stores the provider it has shown, so the comparison redraws the figures once
// for each change and not at every call.
void TForm1::UpdateTitleAndStatus() {
    setWindowTitle(QStringLiteral("Taksivo v1.3"));
    Calendar1Change();
    // The figures follow the provider the status line names: after a change of provider the
    // last one's total would otherwise stay up until a session runs.
    if (ProviderName != m_figuresProvider)
        showMeterFigures();
}

// Fills the rows of both layouts, hidden ones too, so that switching the display shows current
// figures without another call. The session window reads its elapsed time back from panel 1 of
// StatusBar1, so that panel's place matters beyond this window.
void TForm1::showMeterFigures() {
    m_figuresProvider = ProviderName;
    StatusBar1->setPanelText(1, meter.ElapsedText);
    StatusBar4->setPanelText(0, meter.ElapsedText);
    const QString amount = moneyText(meter.SessionAmount);
    StatusBar1->setPanelText(2, amount);
    StatusBar3->setPanelText(1, amount);
    StatusBar1->setPanelText(3, moneyText(meter.DisplayedTotal));
    StatusBar4->setPanelText(1, moneyText(meter.DisplayedTotal));
}

// Copies the date of the date window into panel 1 of the status line, from where the total
// window's print-out also takes it.
void TForm1::Calendar1Change() {
    StatusBar2->setPanelText(1, m_forms.DatoForm->dateText());
    showProviderLabel();
}

// The label is put together from Language and ProviderName and is not in the table of texts, so a
// change of either needs a call here.
void TForm1::showProviderLabel() {
    StatusBar2->setPanelText(
        2, (Language != 0 ? QStringLiteral("Provider: ") : QStringLiteral("Udbyder: ")) +
               ProviderName);
}

// Asks isHidden and not isVisible: before the window itself is shown, isVisible is false for each
// of its children, and the narrow width would be chosen although Button2 belongs to the layout.
void TForm1::fitPanel(bool large) {
    if (large)
        Panel1->setFixedSize(Button2->isHidden() ? LargeNarrowWidth : LargeWidth, LargeHeight);
    else
        Panel1->setFixedSize(NormalWidth, NormalHeight);
}

// CheckBox8 of the setup window alone decides the layout; the two menu ticks only mirror it. The
// rows of one layout are hidden as those of the other are shown, so calling it twice gives the
// same result.
void TForm1::ApplyDisplayMode() {
    const bool large = m_forms.BeregningForm->CheckBox8->isChecked();
    Display->setChecked(large);
    Display1->setChecked(large);
    Button1->setVisible(large);
    StatusBar3->setVisible(large);
    StatusBar2->setVisible(!large);
    HeaderControl1->setVisible(!large);
    StatusBar1->setVisible(!large);
    Image1->setVisible(!large);
    fitPanel(large);
    // A menu in the bar is hidden through its menuAction; hiding the QMenu itself would only close
    // it if it were open.
    for (QMenu* menu : {Fil, status, konf, Panik, Om})
        menu->menuAction()->setVisible(!large);
    // With all of its items hidden the bar itself goes, so that the figures get the room.
    menuBar()->setVisible(!large);
    StatusBar4->setVisible(large);
}

// The Start caption names what a click will do: with Button2 in the layout it offers to hide it,
// otherwise to show it. The bar's items are updated together with the popup's. The letters are set
// last because setText has just replaced two captions.
void TForm1::PopupMenu1Popup() {
    const bool automatic = m_forms.BeregningForm->CheckBox7->isChecked();
    Auto->setChecked(automatic);
    Auto1->setChecked(automatic);
    const bool danish = Language == 0;
    QString caption;
    if (!Button2->isHidden())
        caption = danish ? QStringLiteral("Skjul \"Start\"") : QStringLiteral("Hide \"Start\"");
    else
        caption = danish ? QStringLiteral("Vis \"Start\"") : QStringLiteral("Show \"Start\"");
    SkjulStartknap1->setText(caption);
    SkjulStart->setText(caption);
    setMenuLetters();
}

void TForm1::PopupMenu2Popup() {
    PopupMenu1Popup();
}

// Switches both copies of a command together. Items left out of the list, such as Dato, Display
// and Belbdennesession, are not touched and stay usable when `enable` is false.
void TForm1::EnableConfigMenus(bool enable) {
    for (QAction* a : {Skiftudbyder, Skiftudbyder1, Belbialt, Beregning, Auto, Auto1, Res, res1,
                       Udbyder1, Begivenhed1, Sprog1, Start1, Modem1})
        a->setEnabled(enable);
}

// The button is switched first because fitPanel reads its new state for the width, and the
// settings are saved once everything has been changed.
void TForm1::SkjulStartClick() {
    Button2->setVisible(Button2->isHidden());
    // By the layout on the screen, not by the option, which may have been changed since; the
    // normal layout keeps its size.
    if (!StatusBar3->isHidden())
        fitPanel(true);
    PopupMenu1Popup();
    SaveSettings();
}

// The option itself is flipped in the setup window and the layout then follows it, so the menu and
// the setup window cannot disagree.
void TForm1::Display1Click() {
    QCheckBox* large = m_forms.BeregningForm->CheckBox8;
    large->setChecked(!large->isChecked());
    ApplyDisplayMode();
    SaveSettings();
}

void TForm1::Kronerdennesession1Click() {
    m_services.modals.showModal(*m_forms.KronerIaltForm);
}

void TForm1::Kronerialt1Click() {
    m_services.modals.showModal(*m_forms.KronerIaltForm1);
}

void TForm1::BeregningClick() {
    // No ticks while the profile is being edited here; configuration is only open between
    // sessions, so nothing is metered meanwhile.
    Timer1->stop();
    m_ticksPaused = true;
    // Its destructor starts the ticks again on every way out of the function, an exception
    // included. The pause flag is cleared before the timer starts, so the first tick no longer
    // finds it set.
    struct Restart {
        QTimer* timer;
        bool& paused;
        ~Restart() {
            paused = false;
            timer->start();
        }
    } restart{Timer1, m_ticksPaused};
    m_services.modals.showModal(*m_forms.BeregningForm);
    // Still runs with the timer stopped, since `restart` is destroyed after it; the tariff is
    // settled before the next tick.
    SelectTariff();
}

// The tab is chosen before showModal, which returns only when the window has been closed. Timer1
// is not stopped here, unlike in BeregningClick.
void TForm1::openSetupOnTab(int tab) {
    TBeregningForm& setup = *m_forms.BeregningForm;
    setup.selectTab(tab);
    m_services.modals.showModal(setup);
}

// The numbers in this and the next four commands follow the order of the tabs, counted from 0;
// reordering the tabs means changing them, and the tab titles in ApplyLanguage as well.
void TForm1::Udbyder1Click() {
    openSetupOnTab(0);
}

void TForm1::Begivenhed1Click() {
    openSetupOnTab(1);
}

void TForm1::Sprog1Click() {
    openSetupOnTab(2);
}

void TForm1::Modem1Click() {
    openSetupOnTab(3);
}

void TForm1::Start1Click() {
    openSetupOnTab(4);
}

// Calendar1Change comes after the window has closed and so shows the date chosen in it.
void TForm1::StatusBar2Click() {
    m_services.modals.showModal(*m_forms.DatoForm);
    Calendar1Change();
}

void TForm1::Om1Click() {
    m_services.modals.showModal(*m_forms.OmForm);
}

void TForm1::HjlpClick() {
    m_services.modals.showModal(*m_forms.HelpForm);
}

} // namespace taksivo
