// The main window as the user sees it: its two layouts, its menus, the price-limit notice,
// and a whole session driven through the real window.
#include "meter/core/tidbrugtform.h"
#include "meter/meterapp.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/kronerialtform.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/widgets/mnemonics.h"
#include "platform/widgets/panelrow.h"
#include "platform/windowsystem.h"
#include "tests/support/exact.h"
#include "tests/support/files.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <type_traits>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// A menu's title in the bar is the QAction from menuAction(), and its visibility and enabled state
// live there. The tests therefore ask these actions rather than the QMenu, whose own isVisible()
// only says whether it is popped up.
QList<QAction*> topLevelItems(TForm1& f) {
    return {f.Fil->menuAction(), f.status->menuAction(), f.konf->menuAction(),
            f.Panik->menuAction(), f.Om->menuAction()};
}

// A menu's entries in order: captions, "-" for a separator, submenus as "caption>".
QStringList entries(const QMenu* menu) {
    QStringList list;
    for (const QAction* a : menu->actions()) {
        // Separators are sorted out first because they are actions too and would otherwise add a
        // caption of their own. A menu of "Dato", a separator and the submenu "Om" comes out as
        // "Dato", "-", "Om>", the form in which the expected lists below are written.
        if (a->isSeparator())
            list << QStringLiteral("-");
        else if (a->menu())
            list << withoutMnemonic(a->text()) + QLatin1Char('>');
        else
            list << withoutMnemonic(a->text());
    }
    return list;
}

// Every item of a menu and of its submenus, submenus included.
QList<QAction*> allItems(const QList<QAction*>& actions) {
    QList<QAction*> items;
    for (QAction* a : actions) {
        if (a->isSeparator())
            continue;
        // The submenu's own action goes in ahead of what it holds, so a test that walks the result
        // also checks titles such as the panic menu's, which is greyed as a whole. The order is
        // depth first, as the menu reads from top to bottom.
        items << a;
        if (a->menu())
            items << allItems(a->menu()->actions());
    }
    return items;
}
// The region that the widgets of a window paint, in the window's coordinates, and how many
// paint events each widget gets.
class PaintRecorder final : public QObject {
public:
    // The filter goes on the window and on the widgets that exist inside it now; a child created
    // later would not be recorded. Counting starts here, so build the recorder once earlier paints
    // have been delivered.
    explicit PaintRecorder(QWidget& window) : m_window(window) {
        window.installEventFilter(this);
        for (QWidget* w : window.findChildren<QWidget*>())
            w->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // The cast holds because the constructor installs the filter on widgets alone.
            auto* w = static_cast<QWidget*>(watched);
            // A paint region comes in the coordinates of its own widget. Shifting it by the
            // widget's place in the window lets regions from different widgets be added together:
            // a strip at (0, 0) of a row that sits at (0, 30) counts as (0, 30).
            const QPoint at = w == &m_window ? QPoint() : w->mapTo(&m_window, QPoint());
            painted += static_cast<QPaintEvent*>(event)->region().translated(at);
            ++paints[w];
        }
        // False passes the event on, so the widget still paints itself; the recorder only watches.
        return false;
    }
    void clear() {
        painted = QRegion();
        paints.clear();
    }
    QRegion painted;
    // A widget gets a key on its first paint event, so comparing this hash with an expected one
    // also fails when some widget that should have stayed still was painted.
    QHash<QWidget*, int> paints;

private:
    // Held by reference: the window must outlive the recorder. In the test below the recorder is a
    // local made after the window, and so is destroyed before it.
    QWidget& m_window;
};

// Each panel's text of the visible panel rows of the main window, by "row:panel".
QMap<QString, QString> panelTexts(TForm1& f) {
    // A QMap keeps its keys sorted, so the panels come back in text order, "StatusBar1:3" before
    // "StatusBar2:0". The expected lists of tickRepaintsOnlyChangedPanels rely on that order.
    QMap<QString, QString> texts;
    for (PanelRow* row : f.findChildren<PanelRow*>()) {
        // Rows of the layout not in use are left out. Asking relative to the window, and not with
        // isVisible(), gives the same answer whether or not the window itself is on screen.
        if (!row->isVisibleTo(&f))
            continue;
        // The key is built from the object name, so the rows need distinct names before this is
        // called; rows without one would overwrite each other's entries.
        for (int i = 0; i < row->panelCount(); ++i)
            texts[row->objectName() + QLatin1Char(':') + QString::number(i)] = row->panelText(i);
    }
    return texts;
}
} // namespace

// QTest runs each private slot as a test, and one that has a partner ending in _data runs once for
// each row of it. Apart from mainWindowShownWhileTheOthersAreBuilt, each test builds its own
// TestApp from settings text, so no state passes from one to the next. Time moves by app.tick(),
// not by waiting, except where a test starts Timer1 itself. A handler for a modal window is
// registered with modals.expect before the action that opens it, and runs while that window is
// open.
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void layoutSizes_data();
    void layoutSizes();
    void layoutSwitchesBack();
    void configMenusDuringSession();
    void twinsKeepTheSameState();
    void hideShowCaption_data();
    void hideShowCaption();
    void statusLineShowsDateAndProvider();
    void dateWindowFromStatusLine();
    void setupDialogFromMenuPausesTimer();
    void popupOpensSetupOnItsTab_data();
    void popupOpensSetupOnItsTab();

    void noticeAtLimit();
    void noticeNotWithStartPriceAboveRange();
    void limitIsComparedAsText_data();
    void limitIsComparedAsText();
    void noticeRearmsOnlyAfterFreshSession();
    void noticeOffComparesNothing();
    void ticksGoOnWhileNoticeIsOpen();
    void ticksGoOnInsideRealModalLoop();

    void totalsWindowsRefreshEveryTick();
    void tickRepaintsOnlyChangedPanels_data();
    void tickRepaintsOnlyChangedPanels();
    void endToEndManualSession();
    void mainWindowShownWhileTheOthersAreBuilt();

    void menusHoldEveryItem_data();
    void menusHoldEveryItem();
    void menusHaveLetters_data();
    void menusHaveLetters();
    void keysOpenTheMenuBar_data();
    void keysOpenTheMenuBar();
    void menuItemsRunTheirHandlers_data();
    void menuItemsRunTheirHandlers();
    void sessionGreysExactlyTheConfigItems();
    void popupOnRightClickAnywhere_data();
    void popupOnRightClickAnywhere();
    void shortcutsInBothLayouts_data();
    void shortcutsInBothLayouts();
    void windowIsItsClientAreaAndMenuBar_data();
    void windowIsItsClientAreaAndMenuBar();
    void largeDisplayFont();
    void largeDisplayDigitsShowWhole();
};

// The sizes are those of the central widget, without the menu bar. Hiding "Start" narrows only the
// large layout, from 246 to 193 pixels; the normal one stays at 401 by 108.
// windowIsItsClientAreaAndMenuBar takes its rows from here too, so a changed size is entered once.
void TestMainWindow::layoutSizes_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("startShown");
    QTest::addColumn<QSize>("client");
    QTest::newRow("normal") << false << true << QSize(401, 108);
    QTest::newRow("normal, Start hidden") << false << false << QSize(401, 108);
    QTest::newRow("large") << true << true << QSize(246, 73);
    QTest::newRow("large, Start hidden") << true << false << QSize(193, 73);
}

void TestMainWindow::layoutSizes() {
    QFETCH(bool, large);
    QFETCH(bool, startShown);
    QFETCH(QSize, client);
    // The layout and the button are set through the settings, so this covers starting up in a
    // layout; switching at run time is covered by layoutSwitchesBack.
    TestApp app(unlistedTele("radio7=" + QByteArray(large ? "1" : "0") +
                             "\r\nstartbutton=" + QByteArray(startShown ? "1" : "0") + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.show();
    QCOMPARE(f.centralWidget()->size(), client);
    // Both check marks are tested because the main menu and the popup each have a display item of
    // their own, and the two must agree from the start.
    QCOMPARE(f.Display->isChecked(), large);
    QCOMPARE(f.Display1->isChecked(), large);
    QCOMPARE(f.StatusBar3->isVisible(), large);
    QCOMPARE(f.StatusBar4->isVisible(), large);
    // Button1 follows the layout alone, while Button2 follows the "startbutton" key in both
    // layouts. With "Start" hidden in the large layout Button1 still reports itself visible; the
    // position check at the end shows that it lies beyond the client area.
    QCOMPARE(f.Button1->isVisible(), large);
    QCOMPARE(f.HeaderControl1->isVisible(), !large);
    QCOMPARE(f.StatusBar1->isVisible(), !large);
    QCOMPARE(f.StatusBar2->isVisible(), !large);
    QCOMPARE(f.Image1->isVisible(), !large);
    QCOMPARE(f.Button2->isVisible(), startShown);
    QCOMPARE(f.menuBar()->isVisible(), !large);
    for (QAction* a : topLevelItems(f))
        QCOMPARE(a->isVisible(), !large);
    // The small button stays where it is; the narrow window leaves it outside.
    QVERIFY(!large || startShown || f.Button1->x() >= client.width());
}

void TestMainWindow::layoutSwitchesBack() {
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    f.show();
    // The hide item of the main menu and that of the popup act on one shared state, so they can be
    // used in turn: 246 wide, hidden at 193, shown again at 246.
    f.Display1->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(246, 73));
    f.SkjulStart->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(193, 73));
    f.SkjulStartknap1->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(246, 73));
    // Hides "Start" before leaving the large layout, so the return to 401 by 108 is tested from
    // the narrow state. The trigger after the switch then shows the button again, which is why
    // Button2 must be visible at the end.
    f.SkjulStart->trigger();
    f.Display->trigger(); // back to normal, whatever the button's state
    QCOMPARE(f.centralWidget()->size(), QSize(401, 108));
    QVERIFY(f.menuBar()->isVisible());
    for (QAction* a : topLevelItems(f))
        QVERIFY(a->isVisible());
    f.SkjulStart->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(401, 108));
    QVERIFY(f.Button2->isVisible());
}

void TestMainWindow::configMenusDuringSession() {
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    // These are the items that must not be used while a session runs, with the popup's copies next
    // to those of the main menu. sessionGreysExactlyTheConfigItems holds the same set; an item
    // that joins or leaves it has to be changed in both tests.
    const QList<QAction*> greyed{
        f.Skiftudbyder, f.Skiftudbyder1, f.Belbialt,    f.Beregning, f.Auto,   f.Auto1, f.Res,
        f.res1,         f.Udbyder1,      f.Begivenhed1, f.Sprog1,    f.Start1, f.Modem1};
    const QList<QAction*> usable{f.Belbdennesession,
                                 f.STOP,
                                 f.STOP1,
                                 f.Exit,
                                 f.Exit1,
                                 f.Dato,
                                 f.Dato1,
                                 f.Display,
                                 f.Display1,
                                 f.SkjulStart,
                                 f.SkjulStartknap1,
                                 f.Taksivo,
                                 f.Taksivo1,
                                 f.Hjlp,
                                 f.Hjlp1};
    // The panic menus work the other way round from the configuration items: grey between sessions
    // and enabled during one. Their state sits on the menu's own action.
    QVERIFY(!f.Panik->menuAction()->isEnabled());
    QVERIFY(!f.Panik1->menuAction()->isEnabled());
    // The handler is called directly and acts as a toggle: the first call starts the session, the
    // second stops it.
    f.Button2Click();
    for (QAction* a : greyed)
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    for (QAction* a : usable)
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    QVERIFY(f.Panik->menuAction()->isEnabled());
    QVERIFY(f.Panik1->menuAction()->isEnabled());
    f.Button2Click();
    for (QAction* a : greyed)
        QVERIFY2(a->isEnabled(), qPrintable(a->text()));
    QVERIFY(!f.Panik1->menuAction()->isEnabled());
}

void TestMainWindow::twinsKeepTheSameState() {
    TestApp app(unlistedTele("[Sprog]\r\nsprog=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    // Each pair is one command, first as the main menu has it and then as the popup has it. Items
    // found in only one of the menus have no partner to compare and are not listed.
    const QList<QPair<QAction*, QAction*>> twins{{f.Skiftudbyder, f.Skiftudbyder1},
                                                 {f.Auto, f.Auto1},
                                                 {f.Res, f.res1},
                                                 {f.SkjulStart, f.SkjulStartknap1},
                                                 {f.Display, f.Display1},
                                                 {f.Dato, f.Dato1},
                                                 {f.Exit, f.Exit1},
                                                 {f.Panik->menuAction(), f.Panik1->menuAction()},
                                                 {f.Om->menuAction(), f.Om1->menuAction()},
                                                 {f.Hjlp, f.Hjlp1}};
    // Used once on the fresh window and once after changes. A failing QCOMPARE in a lambda ends,
    // by default, only the lambda: the test is marked as failed, but the lines after the call
    // still run.
    const auto check = [&] {
        for (const auto& [a, b] : twins) {
            // Each menu underlines letters of its own; the words are the same.
            QCOMPARE(withoutMnemonic(a->text()), withoutMnemonic(b->text()));
            QCOMPARE(a->isChecked(), b->isChecked());
            QVERIFY2(a->isEnabled() == b->isEnabled(), qPrintable(a->text()));
        }
    };
    check();
    QCOMPARE(withoutMnemonic(f.Skiftudbyder1->text()), QStringLiteral("Change provider"));
    QCOMPARE(f.Exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(f.Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(f.Hjlp->shortcut(), QKeySequence(Qt::Key_F1));
    // Uses the popup's item and then starts a session, so that the second check sees a changed
    // caption and greyed items in both menus. The caption is read from the main menu's item, the
    // one that was not triggered.
    f.SkjulStartknap1->trigger();
    f.Button2Click();
    check();
    QCOMPARE(withoutMnemonic(f.SkjulStart->text()), QStringLiteral("Show \"Start\""));
}

void TestMainWindow::hideShowCaption_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    // A bare literal is stored in the row as a QString, which suits the caption column. The
    // language column holds a QByteArray and so needs the explicit type; QFETCH does not accept a
    // row whose type differs from what it asks for.
    QTest::newRow("Danish, shown") << QByteArray("0") << true << "Skjul \"Start\"";
    QTest::newRow("Danish, hidden") << QByteArray("0") << false << "Vis \"Start\"";
    QTest::newRow("English, shown") << QByteArray("1") << true << "Hide \"Start\"";
    QTest::newRow("English, hidden") << QByteArray("1") << false << "Show \"Start\"";
}

void TestMainWindow::hideShowCaption() {
    QFETCH(QByteArray, language);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    TestApp app(unlistedTele("startbutton=" + QByteArray(shown ? "1" : "0") +
                             "\r\n[Sprog]\r\nsprog=" + language + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(withoutMnemonic(f.SkjulStartknap1->text()), caption);
    QCOMPARE(withoutMnemonic(f.SkjulStart->text()), caption);
    // Changes the button behind the menu's back, so that only the refresh on aboutToShow can bring
    // the caption up to date. The window is not shown in this test, so the caption has to follow
    // the button's own state and not whether it can be seen on screen.
    f.Button2->setVisible(!shown);
    emit f.PopupMenu1->aboutToShow(); // the popup refreshes itself before it opens
    QVERIFY(withoutMnemonic(f.SkjulStartknap1->text()) != caption);
}

void TestMainWindow::statusLineShowsDateAndProvider() {
    // Built without settings of its own, this application has no provider, and the status line
    // must say so in the words "Ingen/None".
    TestApp app;
    // Each TestApp has its own clock. Moving this one to December 1996 must leave the second
    // application at 13-01-1997, as the last check shows.
    app.t.clock.set(1996, 12, 21, 10, 0);
    TestApp english(unlistedTele("[Sprog]\r\nsprog=1\r\n"));
    app.start();
    english.start();
    QCOMPARE(app.form1().StatusBar2->panelText(2), QStringLiteral("Udbyder: Ingen/None"));
    QCOMPARE(english.form1().StatusBar2->panelText(2), QStringLiteral("Provider: Tele"));
    QCOMPARE(english.form1().StatusBar2->panelText(1), QStringLiteral("13-01-1997"));
}

void TestMainWindow::dateWindowFromStatusLine() {
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    f.show();
    // Registered before the double click, because the date window is modal and has opened and
    // closed again by the time mouseDClick returns. Day and month are different numbers, so 6 May
    // 2001 can only read 06-05-2001 if the day comes first.
    app.t.modals.expect<TDatoForm>(
        [](TDatoForm& d) { d.Calendar1()->setSelectedDate(QDate(2001, 5, 6)); });
    // Aims at the middle of panel 1, the date, through panelRect, so the test does not depend on
    // how wide the panels are.
    QTest::mouseDClick(f.StatusBar2, Qt::LeftButton, {}, f.StatusBar2->panelRect(1).center());
    QCOMPARE(app.t.modals.shown().last(), QStringLiteral("TDatoForm"));
    QCOMPARE(f.StatusBar2->panelText(1), QStringLiteral("06-05-2001"));
}

void TestMainWindow::setupDialogFromMenuPausesTimer() {
    TestApp app(unlistedTele("minute=0.50\r\ncheck4=1\r\n"));
    // The day starts at noon and is moved to 20:00 while the dialog is open. The price must
    // therefore be picked after the dialog closes: 0.32 in the evening, not the 0.50 given by the
    // "minute" key.
    app.t.clock.set(1997, 1, 13, 12, 0);
    app.start();
    TForm1& f = app.form1();
    f.Timer1->start();
    // Starts as true, the value that fails, so the test also fails if the dialog does not open.
    // The flag can only turn false inside the handler, while the dialog is up.
    bool timerDuringDialog = true;
    app.t.modals.expect<TBeregningForm>([&](TBeregningForm&) {
        timerDuringDialog = f.Timer1->isActive();
        app.t.clock.set(1997, 1, 13, 20, 0);
    });
    f.Beregning->trigger();
    QVERIFY(!timerDuringDialog);
    QVERIFY(f.Timer1->isActive());
    COMPARE_EXACT(f.CurrentMinutePrice, 0.32f); // chosen again after the dialog
    // The timer was really running, so it is stopped before the test ends; otherwise real ticks
    // could mix with the ones made by hand.
    f.Timer1->stop();
}

void TestMainWindow::popupOpensSetupOnItsTab_data() {
    QTest::addColumn<int>("tab");
    for (int i = 0; i < 5; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void TestMainWindow::popupOpensSetupOnItsTab() {
    QFETCH(int, tab);
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    // No tab has the index -1, so a dialog that does not open fails the comparison for each of the
    // five rows.
    int shownTab = -1;
    bool timerDuringDialog = false;
    f.Timer1->start();
    app.t.modals.expect<TBeregningForm>([&](TBeregningForm& d) {
        shownTab = d.TabControl1->currentIndex();
        timerDuringDialog = f.Timer1->isActive();
    });
    // The position in this list is the tab number expected in the dialog: Udbyder1 is tab 0 and
    // Start1 is tab 4. A new tab needs its item at the matching place and one more row in the
    // data.
    const QList<QAction*> items{f.Udbyder1, f.Begivenhed1, f.Sprog1, f.Modem1, f.Start1};
    items[tab]->trigger();
    f.Timer1->stop();
    QCOMPARE(shownTab, tab);
    // Here the timer keeps running while the dialog is open, unlike the way through Beregning in
    // setupDialogFromMenuPausesTimer. Both behaviours are fixed by tests, so the two handlers
    // cannot simply be merged.
    QVERIFY(timerDuringDialog);
}

// At 0.60 a minute a second costs 0.01. The click charges the first second, so about 1999 ticks
// bring 20.00, and 2100 ticks go on past 21.00. That surplus proves that the session keeps
// counting after the notice has closed.
void TestMainWindow::noticeAtLimit() {
    TestApp app(unlistedTele("start=0\r\nminute=0.60\r\ncheck3=1\r\nbesked=20\r\n"));
    app.start();
    TForm1& f = app.form1();
    QString label;
    QString amountAtNotice;
    // Runs while the notice is open, in the middle of the tick that opened it. The amount is
    // copied here because the later ticks raise it further.
    app.t.modals.expect<TTidBrugtForm>([&](TTidBrugtForm& n) {
        label = n.Label1->text();
        amountAtNotice = moneyText(f.meter.SessionAmount);
    });
    f.Button2Click();
    app.tick(2100);
    QCOMPARE(amountAtNotice, QStringLiteral("20.00"));
    QCOMPARE(label, QStringLiteral("Du har nu brugt for: 20.00 Kroner"));
    QCOMPARE(app.t.messages.beeps, 1);
    QCOMPARE(app.t.modals.shown().count(QStringLiteral("TTidBrugtForm")), 1);
    QVERIFY(f.meter.SessionAmount > 21.0f);
    // The flag stands for a notice on screen at this moment, so it must be down again once the
    // window has closed.
    QVERIFY(!f.meter.LimitNoticeShown);
}

// The amount starts above the limit, at about 25.00, and 200 ticks add about 2.00, so it never
// reads 20. No notice may come: the rule is meeting the limit, not being at or above it.
void TestMainWindow::noticeNotWithStartPriceAboveRange() {
    TestApp app(unlistedTele("start=25\r\nminute=0.60\r\ncheck3=1\r\nbesked=20\r\n"));
    app.start();
    app.form1().Button2Click();
    app.tick(200);
    QCOMPARE(app.t.modals.shown().count(QStringLiteral("TTidBrugtForm")), 0);
}

void TestMainWindow::limitIsComparedAsText_data() {
    QTest::addColumn<QByteArray>("stored"); // the value of "besked" in the file
    QTest::addColumn<int>("noticeAt");      // the whole amount at the notice, 0 for none
    QTest::newRow("20") << QByteArray("20") << 20;
    // Quotes around a value belong to the file format and are taken off on reading, so "20" in
    // quotes acts like plain 20. Blanks inside the quotes are kept, which is why the two rows with
    // blanks give no notice.
    QTest::newRow("quoted 20") << QByteArray("\"20\"") << 20;
    QTest::newRow("leading zero") << QByteArray("020") << 0;
    QTest::newRow("leading blank") << QByteArray("\" 20\"") << 0;
    QTest::newRow("trailing blank") << QByteArray("\"20 \"") << 0;
    QTest::newRow("plus sign") << QByteArray("+20") << 0;
    QTest::newRow("decimals") << QByteArray("20.0") << 0;
    // A limit of 2 must fire at 2.00 and not again at 20.00: the session runs to 25.00 and the
    // test allows one notice in all.
    QTest::newRow("2, not 20") << QByteArray("2") << 2;
    QTest::newRow("zero") << QByteArray("0") << 0; // the first second already charges 1.00
}

void TestMainWindow::limitIsComparedAsText() {
    QFETCH(QByteArray, stored);
    QFETCH(int, noticeAt);
    // One currency unit a second.
    TestApp app(unlistedTele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=" + stored + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    QString amountAtNotice;
    // The handler is registered only where a notice is due; the other rows are checked by the
    // count of zero.
    if (noticeAt)
        app.t.modals.expect<TTidBrugtForm>(
            [&](TTidBrugtForm&) { amountAtNotice = moneyText(f.meter.SessionAmount); });
    f.Button2Click();
    // The click charges 1.00 and 24 ticks bring 25.00, so the amount passes through each whole
    // number up to 25. A limit of 20 is met at the nineteenth tick.
    app.tick(24);
    QCOMPARE(app.t.modals.shown().count(QStringLiteral("TTidBrugtForm")), noticeAt ? 1 : 0);
    if (noticeAt)
        QCOMPARE(amountAtNotice, QStringLiteral("%1.00").arg(noticeAt));
}

void TestMainWindow::noticeRearmsOnlyAfterFreshSession() {
    TestApp app(unlistedTele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\n"));
    app.start();
    TForm1& f = app.form1();
    // Counts the notices since the application was built, so the expected numbers add up across
    // the sessions: 1, then 2, then still 2. No handler is registered for them; a window without
    // one is recorded as well.
    const auto notices = [&] {
        return app.t.modals.shown().count(QStringLiteral("TTidBrugtForm"));
    };
    f.Button2Click(); // 1.00 at once
    app.tick(1);      // 2.00
    QCOMPARE(notices(), 1);
    f.Button2Click();
    // The reset asks for confirmation in a modal window, and the handler presses its Button1. It
    // has to be registered before ResClick, which returns only after the answer.
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
    f.ResClick();
    f.Button2Click();
    app.tick(1);
    QCOMPARE(notices(), 2);
    // Stop and start again without a reset: the limit passes by in silence.
    f.Button2Click();
    // Sets the amount back by hand, without the reset. The session passes 2.00 once more, so a
    // missing notice shows that it was not armed again, and not that the amount missed the limit.
    f.meter.SessionAmount = 0.0f;
    f.Button2Click();
    app.tick(1);
    QCOMPARE(moneyText(f.meter.SessionAmount), QStringLiteral("2.00"));
    QCOMPARE(notices(), 2);
}

void TestMainWindow::noticeOffComparesNothing() {
    TestApp app(unlistedTele("start=0\r\nminute=60\r\ncheck3=0\r\nbesked=2\r\n"));
    app.start();
    app.form1().Button2Click();
    app.tick(3);
    QCOMPARE(app.t.modals.shown().count(QStringLiteral("TTidBrugtForm")), 0);
    // With "check3" off the amount runs from 1.00 to 4.00 and so passes the limit of 2. The notice
    // must still be armed afterwards, which shows that the comparison was skipped and not just the
    // window.
    QVERIFY(app.form1().meter.LimitNoticeArmed);
}

void TestMainWindow::ticksGoOnWhileNoticeIsOpen() {
    TestApp app(
        unlistedTele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\nradio1=1\r\nport=1\r\n"
                     "[Sprog]\r\nsprog=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    QStringList titles, amounts;
    bool stoppedInside = false;
    // These ticks run inside the tick that opened the notice and has not returned yet, so the tick
    // code has to stand being entered again. It must go on charging, 3.00 to 5.00, leave the
    // notice's title alone and open no second notice.
    app.t.modals.expect<TTidBrugtForm>([&](TTidBrugtForm&) {
        for (int i = 0; i < 3; ++i) {
            app.tick();
            titles << app.t.title.title();
            amounts << moneyText(f.meter.SessionAmount);
        }
        app.t.carrier.set(1, false); // the line drops while the notice is up
        // The session runs in automatic mode on port 1, so the tick after the carrier drops ends
        // it, even with the notice still open. The outer tick then finishes on a session that has
        // already stopped.
        app.tick();
        stoppedInside = !f.meter.Running;
    });
    app.t.carrier.set(1, true);
    app.tick(2); // 1.00, 2.00: the notice
    QCOMPARE(titles, QStringList(3, QStringLiteral("Taksivo - Message!")));
    QCOMPARE(amounts,
             (QStringList{QStringLiteral("3.00"), QStringLiteral("4.00"), QStringLiteral("5.00")}));
    QVERIFY(stoppedInside);
    QVERIFY(!f.meter.LimitNoticeShown);
}

void TestMainWindow::ticksGoOnInsideRealModalLoop() {
    // With the desktop's modal loop, the timer keeps ticking while the notice that a tick
    // opened is on screen.
    DesktopModalRunner desktop;
    // The runner is declared before the application, which gets a pointer to it, so that it is
    // destroyed after the application and stays valid for as long as it may be used.
    TestApp app(unlistedTele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\n"), &desktop);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    float amountWhenClosed = 0.0f;
    QTimer closer;
    closer.setInterval(10);
    // Closes the notice only when the amount has reached 5.00. The click gives 1.00 and the first
    // tick opens the notice at 2.00, so three more ticks must have run inside the modal loop by
    // then.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (f.meter.LimitNoticeShown && f.meter.SessionAmount >= 5.0f) {
            amountWhenClosed = f.meter.SessionAmount;
            app.forms().TidBrugtForm->Button1Click();
        }
    });
    closer.start();
    // Five milliseconds in place of the usual interval, so that the test need not wait for real
    // seconds. The charge goes by ticks, so the amounts stay the same.
    f.Timer1->setInterval(5);
    f.Timer1->start();
    // The amount doubles as the sign that the notice was closed. The modal loop runs inside the
    // event processing of this wait, so the wait can go on only after that loop has returned, and
    // the flag checked below has been cleared by then.
    QTRY_VERIFY_WITH_TIMEOUT(amountWhenClosed >= 5.0f, 10000);
    f.Timer1->stop();
    QVERIFY(!f.meter.LimitNoticeShown);
}

void TestMainWindow::totalsWindowsRefreshEveryTick() {
    // Each window is opened after the first running tick; two more ticks run while it is open.
    const auto figures = [](auto window) {
        TestApp app(unlistedTele("start=0\r\nminute=0.60\r\ntotal=1.00\r\n"));
        app.start();
        TForm1& f = app.form1();
        f.Button2Click();
        app.tick();
        QStringList shown;
        using Window = std::remove_pointer_t<decltype(window)>;
        // The handler must be in place before the click handler below, which returns only when the
        // window has closed. By then the strings are filled in.
        app.t.modals.expect<Window>([&](Window& w) {
            app.tick(2);
            shown << w.StatusBar1->panelText(0) << w.StatusBar1->panelText(1);
        });
        // The choice is made when compiling, because the two windows are opened by different
        // handlers of the main window.
        if constexpr (std::is_same_v<Window, TKronerIaltForm1>)
            f.Kronerialt1Click();
        else
            f.Kronerdennesession1Click();
        return shown;
    };
    // The windows read the figures before the tick writes them: the time is one tick behind.
    QCOMPARE(figures(static_cast<TKronerIaltForm*>(nullptr)),
             (QStringList{QStringLiteral("00:00.01"), QStringLiteral("0.04")}));
    QCOMPARE(figures(static_cast<TKronerIaltForm1*>(nullptr)),
             (QStringList{QStringLiteral("00:00.02"), QStringLiteral("1.03")}));
}

// The entries of "changed" are row and panel number, and must be written in sorted order, as
// panelTexts returns them. In the automatic case the carrier comes on port 2, which the test
// switches on before start-up.
void TestMainWindow::tickRepaintsOnlyChangedPanels_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<bool>("clockMoves");
    QTest::addColumn<QStringList>("changed");
    QTest::newRow("clock held, the amounts change")
        << QByteArray("minute=0.60\r\n") << false
        << QStringList{"StatusBar1:1", "StatusBar1:2", "StatusBar1:3"};
    QTest::newRow("free minute, the amounts stay")
        << QByteArray("minute=0\r\n") << true << QStringList{"StatusBar1:0", "StatusBar1:1"};
    QTest::newRow("automatic, the mark blinks")
        << QByteArray("minute=0.60\r\nradio1=1\r\nport=2\r\n") << false
        << QStringList{"StatusBar1:1", "StatusBar1:2", "StatusBar1:3", "StatusBar2:3"};
    QTest::newRow("large display") << QByteArray("minute=0.60\r\nradio7=1\r\n") << true
                                   << QStringList{"StatusBar3:1", "StatusBar4:0", "StatusBar4:1"};
}

// A running tick repaints the panels whose text it changed and nothing else: not the other
// panels of their row, not the heading row or the picture that the figure row overlaps.
void TestMainWindow::tickRepaintsOnlyChangedPanels() {
    QFETCH(QByteArray, keys);
    QFETCH(bool, clockMoves);
    QFETCH(QStringList, changed);
    TestApp app(unlistedTele("start=0\r\n" + keys));
    app.t.carrier.set(2, true);
    app.start();
    TForm1& f = app.form1();
    // panelTexts names its keys after these, and findChild below finds the row again by the same
    // name, so both need them set.
    f.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    f.StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    f.StatusBar3->setObjectName(QStringLiteral("StatusBar3"));
    f.StatusBar4->setObjectName(QStringLiteral("StatusBar4"));
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    if (!keys.contains("radio1")) // automatic mode starts on the carrier
        f.Button2Click();
    // The clock is moved before the tick, which reads it. Processing the events afterwards
    // delivers the paints that the tick asked for; without that they would fall into the next tick
    // or not be counted.
    const auto tick = [&] {
        if (clockMoves)
            app.t.clock.set(app.t.clock.now().addSecs(1));
        app.tick();
        QCoreApplication::processEvents();
    };
    tick(); // the first running tick also writes the texts that stay
    QVERIFY(f.meter.Running);
    // Made after the first tick and its paints, so it records the second tick alone. The texts are
    // read before that tick and again after it to find which panels ought to have been painted.
    PaintRecorder recorder(f);
    const QMap<QString, QString> before = panelTexts(f);
    tick();
    const QMap<QString, QString> after = panelTexts(f);

    QStringList changedPanels;
    QRegion expected;
    QHash<QWidget*, int> expectedPaints;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value())
            continue;
        changedPanels << it.key();
        const QStringList where = it.key().split(QLatin1Char(':'));
        auto* row = f.findChild<PanelRow*>(where[0]);
        expected += row->panelRect(where[1].toInt()).translated(row->mapTo(&f, QPoint()));
        // One paint event for the row, however many of its panels changed: Qt gathers the updates
        // asked for during a tick into one event with a combined region. Three changed amounts in
        // StatusBar1 still count as 1.
        expectedPaints[row] = 1;
    }
    QCOMPARE(changedPanels, changed);
    // The regions must match exactly. One pixel outside the changed panels fails as much as a
    // panel left unpainted.
    QCOMPARE(recorder.painted, expected);
    QCOMPARE(recorder.paints, expectedPaints);
}

void TestMainWindow::endToEndManualSession() {
    TestApp app(unlistedTele("start=0.12\r\nminute=0.60\r\n"));
    TForm1& f = app.form1();
    app.t.clock.set(1997, 1, 13, 14, 5, 9);
    f.show();
    // Showing the window sets off the real start-up, which runs from the event loop, so the test
    // waits for it instead of calling app.start(). The timer is then stopped, and from there on
    // time passes only through app.tick().
    QTRY_VERIFY(f.started());
    f.Timer1->stop();
    QCOMPARE(f.windowTitle(), QStringLiteral("Taksivo v1.3"));
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.12 / 0.60"));
    app.tick();
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Tryk på Start/Stop"));
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("14:05:09"));

    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
    // The click charges the start price 0.12 and the first second 0.01, and the three ticks add
    // 0.03, which makes 0.16. The clock panel ends at 14:05:12, the time of the last tick, while
    // the elapsed time reads 2 seconds.
    for (int s = 10; s < 13; ++s) {
        app.t.clock.set(1997, 1, 13, 14, 5, s);
        app.tick();
    }
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("14:05:12"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.02"));
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.16"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("0.16"));
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (0.16)"));
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    // Stopping leaves the last amount in the title, so the user can still read what the session
    // cost.
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (0.16)"));
    QCOMPARE(f.Button2->text(), QStringLiteral("Start"));
}

// The program shows its main window as soon as it is built, and builds the other windows
// after that, before the message loop runs. No one can tell: the splash and the program title
// came first as before, the settings file holds what it held, the start-up sequence still
// runs from the loop once every window exists, and a click that reaches the window at once
// waits for it, as a click at the first moment did before.
void TestMainWindow::mainWindowShownWhileTheOthersAreBuilt() {
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("taksivo"));
    // The text is kept so that the file can be compared with it later, byte for byte: start-up
    // must not rewrite the settings before the loop runs.
    const QByteArray ini = tele("start=0.12\r\nminute=0.60\r\n");
    QVERIFY(writeFile(program + QStringLiteral(".Ini"), ini));
    const auto stored = [&] {
        QFile file(program + QStringLiteral(".Ini"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto windows = [] {
        QStringList built;
        // The order of topLevelWidgets() is not fixed, hence the sort below. Only classes whose
        // full name begins with "taksivo::T" count, which leaves out Qt's own windows such as
        // menus; mid(9) then cuts off the nine characters of "taksivo::".
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            const QString name = QString::fromLatin1(w->metaObject()->className());
            if (name.startsWith(QStringLiteral("taksivo::T")))
                built << name.mid(9) + (w->isVisible() ? QStringLiteral(" shown") : QString());
        }
        built.sort();
        return built;
    };
    TestServices t;
    t.clock.set(1997, 1, 13, 14, 5, 9);
    QStringList atShowing;
    QString titleAtShowing;
    QByteArray fileAtShowing;
    // The callback runs inside the constructor, when the main window is built and the others are
    // not. It only takes notes there; the comparisons come after the constructor, since a failing
    // QCOMPARE in the callback would not end the test.
    MeterApp app(t.services, fileLocations(program), [&](TForm1& f) {
        f.show();
        flushWindowSystem();
        atShowing = windows();
        titleAtShowing = t.title.title();
        fileAtShowing = stored();
        // As the window system delivers a click: queued until the loop runs.
        const QPoint at = f.Button2->rect().center();
        const QPoint global = f.Button2->mapToGlobal(at);
        // The queue takes ownership of events given to postEvent, so they are made with new and
        // not deleted here. sendEvent would deliver the click at once, before the other windows
        // exist, and would not test the waiting.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(f.Button2, new QMouseEvent(type, at, global, Qt::LeftButton,
                                                                   Qt::LeftButton, Qt::NoModifier));
    });
    TForm1& f = app.form1();
    QCOMPARE(atShowing, (QStringList{"TForm1 shown", "TSplashForm shown"}));
    QCOMPARE(titleAtShowing, QStringLiteral("Taksivo"));
    QCOMPARE(fileAtShowing, ini);

    // Every window exists before anything reaches one.
    QCOMPARE(windows(), (QStringList{"TBeregningForm", "TBossSelectionForm", "TCreditForm",
                                     "TDatoForm", "TForm1 shown", "THelpForm", "TInfoForm",
                                     "TKronerIaltForm", "TKronerIaltForm1", "TNavneForm", "TOmForm",
                                     "TSplashForm shown", "TStartForm", "TTidBrugtForm"}));
    // The constructor did not run the loop, so the start-up sequence has not begun and the queued
    // click is still waiting. The button must still read "Start".
    QVERIFY(!f.started());
    QCOMPARE(f.Button2->text(), QStringLiteral("Start"));
    QCOMPARE(stored(), ini);

    // The start-up sequence first, then the click: it starts a session on the loaded profile.
    QTRY_VERIFY(f.started());
    // The start-up and the click were both queued, and each wait runs the loop until its condition
    // holds. The prices checked below show that the session uses the loaded profile, so the click
    // did not overtake the start-up.
    QTRY_COMPARE(f.Button2->text(), QStringLiteral("Stop"));
    f.Timer1->stop();
    QVERIFY(f.meter.Running);
    QVERIFY(!windows().contains(QStringLiteral("TSplashForm shown")));
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.12 / 0.60"));
    QCOMPARE(f.StatusBar2->panelText(2), QStringLiteral("Udbyder: Tele"));
    QCOMPARE(t.title.title(), QStringLiteral("Taksivo - Man"));
}

// Each row is one menu in one language, in the notation of entries(): "-" for a separator and ">"
// after a submenu. "bar" stands for the menu bar, which is not a QMenu and is read separately.
void TestMainWindow::menusHoldEveryItem_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("expected");
    // The item reads "Skjul", to hide, because the button is shown unless the settings say
    // otherwise. The caption with the button hidden is tested in hideShowCaption.
    const QString hide = QStringLiteral("Skjul \"Start\"");
    QTest::newRow("bar") << QByteArray("0") << "bar"
                         << QStringList{"Fil>", "Vis>", "Konfiguration>", "Panik>", "Om>"};
    QTest::newRow("Fil") << QByteArray("0") << "Fil" << QStringList{"Skift Udbyder", "-", "Afslut"};
    QTest::newRow("status") << QByteArray("0") << "status"
                            << QStringList{hide, "Dato", "Display", "-", "Beløb>", "Sessioner..."};
    QTest::newRow("Belb") << QByteArray("0") << "Belb"
                          << QStringList{"Beløb denne session", "Beløb ialt"};
    QTest::newRow("konf") << QByteArray("0") << "konf"
                          << QStringList{"Opsætning", "-", "Automatisk", "Nulstil", "Budget..."};
    QTest::newRow("Panik") << QByteArray("0") << "Panik" << QStringList{"STOP"};
    QTest::newRow("Om") << QByteArray("0") << "Om" << QStringList{"Taksivo", "Hjælp"};
    QTest::newRow("PopupMenu1")
        << QByteArray("0") << "PopupMenu1"
        << QStringList{"Skift Udbyder", "Automatisk", "Nulstil", hide,    "Panik>", "-",
                       "Udbyder",       "Begivenhed", "Sprog",   "Modem", "Start",  "-",
                       "Dato",          "Display",    "-",       "Om>",   "Afslut", "Sessioner...",
                       "Budget..."};
    QTest::newRow("Panik1") << QByteArray("0") << "Panik1" << QStringList{"STOP"};
    QTest::newRow("Om1") << QByteArray("0") << "Om1" << QStringList{"Taksivo", "Hjælp"};

    const QString englishHide = QStringLiteral("Hide \"Start\"");
    QTest::newRow("English bar") << QByteArray("1") << "bar"
                                 << QStringList{"File>", "View>", "Options>", "Panic>", "About>"};
    QTest::newRow("English Fil") << QByteArray("1") << "Fil"
                                 << QStringList{"Change provider", "-", "Exit"};
    QTest::newRow("English status")
        << QByteArray("1") << "status"
        << QStringList{englishHide, "Date", "Display", "-", "Amount>", "Sessions..."};
    QTest::newRow("English Belb") << QByteArray("1") << "Belb"
                                  << QStringList{"Amount this session", "Total Amount"};
    QTest::newRow("English konf") << QByteArray("1") << "konf"
                                  << QStringList{"Configuration", "-", "Automatic", "Reset",
                                                 "Budget..."};
    QTest::newRow("English Om") << QByteArray("1") << "Om" << QStringList{"Taksivo", "Help"};
    QTest::newRow("English PopupMenu1") << QByteArray("1") << "PopupMenu1"
                                        << QStringList{"Change provider",
                                                       "Automatic",
                                                       "Reset",
                                                       englishHide,
                                                       "Panic>",
                                                       "-",
                                                       "Provider",
                                                       "Events",
                                                       "Language",
                                                       "Modem",
                                                       "Start",
                                                       "-",
                                                       "Date",
                                                       "Display",
                                                       "-",
                                                       "About>",
                                                       "Exit",
                                                       "Sessions...",
                                                       "Budget..."};
    QTest::newRow("English Om1") << QByteArray("1") << "Om1" << QStringList{"Taksivo", "Help"};
}

// Both menus hold the items of their tables in order, with their separators; only the
// automatic mode and the display carry check marks, and only quitting and help have keys.
void TestMainWindow::menusHoldEveryItem() {
    QFETCH(QByteArray, language);
    QFETCH(QString, menu);
    QFETCH(QStringList, expected);
    TestApp app(unlistedTele("[Sprog]\r\nsprog=" + language + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    const QHash<QString, QMenu*> menus{{"Fil", f.Fil},
                                       {"status", f.status},
                                       {"Belb", f.Belb},
                                       {"konf", f.konf},
                                       {"Panik", f.Panik},
                                       {"Om", f.Om},
                                       {"PopupMenu1", f.PopupMenu1},
                                       {"Panik1", f.Panik1},
                                       {"Om1", f.Om1}};
    QStringList got;
    if (menu == QLatin1String("bar")) {
        for (const QAction* a : f.menuBar()->actions())
            got << withoutMnemonic(a->text()) + QLatin1Char('>');
    } else {
        got = entries(menus.value(menu));
    }
    QCOMPARE(got, expected);

    const QList<QAction*> checkable{f.Auto, f.Auto1, f.Display, f.Display1};
    const QHash<QAction*, QKeySequence> keys{{f.Exit, QKeySequence(Qt::CTRL | Qt::Key_X)},
                                             {f.Exit1, QKeySequence(Qt::CTRL | Qt::Key_X)},
                                             {f.Hjlp, QKeySequence(Qt::Key_F1)}};
    for (QAction* a : allItems(f.menuBar()->actions()) + allItems(f.PopupMenu1->actions())) {
        QVERIFY2(a->isCheckable() == checkable.contains(a), qPrintable(a->text()));
        // For an item that is not in the table value() gives an empty key sequence, so a shortcut
        // that turns up on another item fails too. Hjlp1 is left out on purpose: of the two help
        // items only the main menu's carries F1.
        QVERIFY2(a->shortcut() == keys.value(a), qPrintable(a->text()));
    }
}

void TestMainWindow::menuItemsRunTheirHandlers_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    for (const char* name : {"Skiftudbyder", "Skiftudbyder1"})
        QTest::newRow(name) << name << "TBossSelectionForm";
    for (const char* name : {"Exit", "Exit1", "Res", "res1"})
        QTest::newRow(name) << name << "TInfoForm";
    for (const char* name : {"Dato", "Dato1"})
        QTest::newRow(name) << name << "TDatoForm";
    QTest::newRow("Belbdennesession") << "Belbdennesession"
                                      << "TKronerIaltForm";
    QTest::newRow("Belbialt") << "Belbialt"
                              << "TKronerIaltForm1";
    QTest::newRow("Beregning") << "Beregning"
                               << "TBeregningForm";
    for (const char* name : {"Taksivo", "Taksivo1"})
        QTest::newRow(name) << name << "TOmForm";
    for (const char* name : {"Hjlp", "Hjlp1"})
        QTest::newRow(name) << name << "THelpForm";
}

// Each main-menu item and its popup twin open the same window.
void TestMainWindow::menuItemsRunTheirHandlers() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    const QHash<QString, QAction*> items{{"Skiftudbyder", f.Skiftudbyder},
                                         {"Skiftudbyder1", f.Skiftudbyder1},
                                         {"Exit", f.Exit},
                                         {"Exit1", f.Exit1},
                                         {"Res", f.Res},
                                         {"res1", f.res1},
                                         {"Dato", f.Dato},
                                         {"Dato1", f.Dato1},
                                         {"Belbdennesession", f.Belbdennesession},
                                         {"Belbialt", f.Belbialt},
                                         {"Beregning", f.Beregning},
                                         {"Taksivo", f.Taksivo},
                                         {"Taksivo1", f.Taksivo1},
                                         {"Hjlp", f.Hjlp},
                                         {"Hjlp1", f.Hjlp1}};
    // Windows opened during start-up are recorded as well, so the list is emptied to make the
    // first entry the one that the item opened.
    app.t.modals.clearShown();
    items.value(item)->trigger();
    QVERIFY(!app.t.modals.shown().isEmpty());
    // Only the first window is compared, so an item whose handler opens a further one afterwards
    // still passes.
    QCOMPARE(app.t.modals.shown().first(), window);
    f.Timer1->stop();
}

// Exactly the configuration items go grey in both menus while a session runs, by hand or
// by the carrier, and only the panic stop is grey between sessions.
void TestMainWindow::sessionGreysExactlyTheConfigItems() {
    TestApp app(unlistedTele("radio1=1\r\nport=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    const QList<QAction*> all =
        allItems(f.menuBar()->actions()) + allItems(f.PopupMenu1->actions());
    // Returns the whole set of disabled items. Comparing sets fails both ways, for an item that
    // should be grey and is not and for one that is grey without reason; configMenusDuringSession
    // checks only the items it lists.
    const auto greyed = [&] {
        QSet<QAction*> set;
        for (QAction* a : all)
            if (!a->isEnabled())
                set.insert(a);
        return set;
    };
    const QSet<QAction*> config{
        f.Skiftudbyder, f.Skiftudbyder1, f.Belbialt,    f.Beregning, f.Auto,   f.Auto1, f.Res,
        f.res1,         f.Udbyder1,      f.Begivenhed1, f.Sprog1,    f.Start1, f.Modem1};
    const QSet<QAction*> panic{f.Panik->menuAction(), f.Panik1->menuAction()};
    QCOMPARE(greyed(), panic);

    // The settings choose automatic mode on port 1, so the tick that sees the carrier starts the
    // session without a click, and the tick after it drops ends the session.
    app.t.carrier.set(1, true);
    app.tick();
    QVERIFY(f.meter.Running);
    QCOMPARE(greyed(), config);
    app.t.carrier.set(1, false);
    app.tick();
    QVERIFY(!f.meter.Running);
    QCOMPARE(greyed(), panic);

    // Switches automatic mode off, so the second round starts by the button. The same items must
    // go grey whichever way the session began.
    f.Auto1Click(); // by hand now
    f.Button2Click();
    QCOMPARE(greyed(), config);
    f.Button2Click();
    QCOMPARE(greyed(), panic);
}

void TestMainWindow::popupOnRightClickAnywhere_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<QString>("control");
    for (const char* name :
         {"HeaderControl1", "StatusBar1", "Image1", "Button2", "StatusBar2", "Panel1"})
        QTest::newRow(name) << false << name;
    for (const char* name : {"StatusBar3", "StatusBar4", "Button1", "Panel1"})
        QTest::newRow(qPrintable(QStringLiteral("large, ") + name)) << true << name;
}

// A right click on any control, disabled ones included, opens the popup, refreshed first.
void TestMainWindow::popupOnRightClickAnywhere() {
    QFETCH(bool, large);
    QFETCH(QString, control);
    TestApp app(unlistedTele(large ? "radio7=1\r\n" : ""));
    app.start();
    TForm1& f = app.form1();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QHash<QString, QWidget*> controls{{"HeaderControl1", f.HeaderControl1},
                                            {"StatusBar1", f.StatusBar1},
                                            {"Image1", f.Image1},
                                            {"Button2", f.Button2},
                                            {"StatusBar2", f.StatusBar2},
                                            {"StatusBar3", f.StatusBar3},
                                            {"StatusBar4", f.StatusBar4},
                                            {"Button1", f.Button1},
                                            {"Panel1", f.Panel1}};
    QWidget* w = controls.value(control);
    QVERIFY(w->isVisible());
    // A spot of the window that no control covers when the whole window is meant.
    const QPoint spot =
        w == f.Panel1 ? (large ? QPoint(240, 60) : QPoint(395, 40)) : w->rect().center();
    // Changed after start-up, so the captions are still Danish. They can turn English only if the
    // popup refreshes itself before it opens, which the caption check below depends on.
    f.Language = 1;
    QVERIFY(!f.PopupMenu1->isVisible());
    // Through the window, as the desktop delivers it, so that the click becomes a context
    // menu request.
    QTest::mouseClick(f.windowHandle(), Qt::RightButton, {}, w->mapTo(&f, spot));
    QTRY_VERIFY(f.PopupMenu1->isVisible());
    QCOMPARE(withoutMnemonic(f.SkjulStartknap1->text()), QStringLiteral("Hide \"Start\""));
    f.PopupMenu1->hide();
}

void TestMainWindow::shortcutsInBothLayouts_data() {
    QTest::addColumn<bool>("large");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("window");
    QTest::newRow("F1") << false << QKeySequence(Qt::Key_F1) << "THelpForm";
    QTest::newRow("Ctrl+X") << false << QKeySequence(Qt::CTRL | Qt::Key_X) << "TInfoForm";
    QTest::newRow("large, F1") << true << QKeySequence(Qt::Key_F1) << "THelpForm";
    QTest::newRow("large, Ctrl+X") << true << QKeySequence(Qt::CTRL | Qt::Key_X) << "TInfoForm";
}

// The keys work from the window in either layout, also when the large display has put the
// menu bar away.
void TestMainWindow::shortcutsInBothLayouts() {
    QFETCH(bool, large);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, window);
    TestApp app(unlistedTele(large ? "radio7=1\r\n" : ""));
    app.start();
    TForm1& f = app.form1();
    f.show();
    f.activateWindow();
    // Shortcuts reach only the active window, so the key must not be sent before the window has
    // become active.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Cleared so that the comparison covers the key press alone. The whole list is compared, so a
    // key that opened its window twice, or a second one with it, would fail.
    app.t.modals.clearShown();
    QTest::keySequence(&f, keys);
    QCOMPARE(app.t.modals.shown(), QStringList{window});
}

void TestMainWindow::menusHaveLetters_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("hidden"); // "Start" hidden: "Vis \"Start\"" in place of "Skjul"
    QTest::newRow("Danish") << 0 << false;
    QTest::newRow("Danish, Start hidden") << 0 << true;
    QTest::newRow("English") << 1 << false;
    QTest::newRow("English, Start hidden") << 1 << true;
}

// Every caption of the bar, of each menu and of the popup has a letter of its own to press,
// none twice in one menu.
void TestMainWindow::menusHaveLetters() {
    QFETCH(int, language);
    QFETCH(bool, hidden);
    TestApp app(unlistedTele("startbutton=" + QByteArray(hidden ? "0" : "1") +
                             "\r\n[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    // The popup refreshes its captions when it is about to open, so the signal is sent by hand to
    // test the letters the user would see, with "Vis" or "Skjul" as the button has it.
    emit f.PopupMenu1->aboutToShow();
    const auto check = [](const QString& where, const QList<QAction*>& actions) {
        // A new set for each call: the same letter may serve in two menus, but within one menu it
        // would no longer choose a single item.
        QSet<QKeySequence> letters;
        for (const QAction* a : actions) {
            if (a->isSeparator())
                continue;
            const QKeySequence letter = QKeySequence::mnemonic(a->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(where + QStringLiteral(": ") + a->text()));
            QVERIFY2(!letters.contains(letter),
                     qPrintable(where + QStringLiteral(": ") + a->text()));
            letters.insert(letter);
        }
    };
    check(QStringLiteral("bar"), f.menuBar()->actions());
    for (const QMenu* m : f.findChildren<QMenu*>())
        check(withoutMnemonic(m->title()), m->actions());
    check(QStringLiteral("popup"), f.PopupMenu1->actions());
}

void TestMainWindow::keysOpenTheMenuBar_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("menu");
    // F10 opens the first menu whatever the language, while the letters follow the captions: Alt+O
    // is "Om" in Danish but "Options", the konf menu, in English. The last column names the menu
    // by its member, so it stays the same in both languages.
    QTest::newRow("F10") << 0 << QKeySequence(Qt::Key_F10) << "Fil";
    QTest::newRow("F10, English") << 1 << QKeySequence(Qt::Key_F10) << "Fil";
    QTest::newRow("Alt+F") << 0 << QKeySequence(Qt::ALT | Qt::Key_F) << "Fil";
    QTest::newRow("Alt+V") << 0 << QKeySequence(Qt::ALT | Qt::Key_V) << "status";
    QTest::newRow("Alt+K") << 0 << QKeySequence(Qt::ALT | Qt::Key_K) << "konf";
    QTest::newRow("Alt+O") << 0 << QKeySequence(Qt::ALT | Qt::Key_O) << "Om";
    QTest::newRow("Alt+O, English") << 1 << QKeySequence(Qt::ALT | Qt::Key_O) << "konf";
    QTest::newRow("Alt+A, English") << 1 << QKeySequence(Qt::ALT | Qt::Key_A) << "Om";
}

// The menu bar opens from the keyboard, as on other desktop programs.
void TestMainWindow::keysOpenTheMenuBar() {
    QFETCH(int, language);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, menu);
    TestApp app(unlistedTele("[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    const QHash<QString, QMenu*> menus{
        {"Fil", f.Fil}, {"status", f.status}, {"konf", f.konf}, {"Panik", f.Panik}, {"Om", f.Om}};
    QTest::keySequence(&f, keys);
    QTRY_VERIFY(menus.value(menu)->isVisible());
    QCOMPARE(f.menuBar()->activeAction(), menus.value(menu)->menuAction());
    // On its first item, so that Enter chooses it and the arrows go on from there.
    QCOMPARE(menus.value(menu)->activeAction(), menus.value(menu)->actions().first());
    menus.value(menu)->hide();
}

void TestMainWindow::windowIsItsClientAreaAndMenuBar_data() {
    // Runs while QTest is filling this test's table, so the columns and rows land here.
    layoutSizes_data();
}

// The window is no larger than its client area and, in the normal layout, the menu bar
// above it; switching over at run time gives the same sizes as starting in the layout.
void TestMainWindow::windowIsItsClientAreaAndMenuBar() {
    QFETCH(bool, large);
    QFETCH(bool, startShown);
    QFETCH(QSize, client);
    TestApp app(unlistedTele("startbutton=" + QByteArray(startShown ? "1" : "0") + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Works the size out anew at each try of QTRY_COMPARE, since the height of the menu bar
    // belongs to the style and may settle only after showing. Normal: 401 wide and 108 plus the
    // bar high; large: the client size alone.
    const auto expectedWindow = [&] {
        return large ? client : client + QSize(0, f.menuBar()->height());
    };
    // The application starts in the normal layout in each row, so the large sizes are reached here
    // by switching and not through the settings.
    if (large)
        f.Display1->trigger();
    QTRY_COMPARE(f.size(), expectedWindow());
    QCOMPARE(f.centralWidget()->size(), client);
    QCOMPARE(f.centralWidget()->pos(), QPoint(0, large ? 0 : f.menuBar()->height()));
    QVERIFY(!f.isMaximized());
    // Equal limits fix the window's size, so the user cannot drag it larger; a change of layout
    // has to move both limits along with the size.
    QCOMPARE(f.minimumSize(), f.maximumSize());
    // Display1 toggles, so two triggers go to the other layout and back. The size must be the same
    // as before, with nothing left over from the layout in between.
    f.Display1->trigger();
    f.Display1->trigger();
    QTRY_COMPARE(f.size(), expectedWindow());
}

void TestMainWindow::largeDisplayFont() {
    TestApp app(unlistedTele("radio7=1\r\n"));
    app.start();
    const QFont font = app.form1().StatusBar3->font();
    QCOMPARE(font.pixelSize(), 60);
    QVERIFY(font.bold());
    // The digit font may be missing on the machine. Where it is installed, QFontInfo tells which
    // family is really used and not just asked for; otherwise the family must be that of the
    // system's general font.
    if (QFontDatabase::hasFamily(QStringLiteral("DSEG7 Classic")))
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("DSEG7 Classic"));
    else
        QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QCOMPARE(app.form1().StatusBar3->panelText(1), QStringLiteral("0.00"));
}

// The big figures are drawn whole inside their panel: no ink on its frame, none cut off.
void TestMainWindow::largeDisplayDigitsShowWhole() {
    TestApp app(unlistedTele("radio7=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.show();
    // The digit 8 lights all segments of a seven-segment font, so "8.88" reaches as high and as
    // low as any amount can.
    f.StatusBar3->setPanelText(1, QStringLiteral("8.88"));
    const QImage image = f.StatusBar3->grab().toImage();
    const QRect panel = f.StatusBar3->panelRect(1);
    int top = -1, bottom = -1;
    // Looks for dark pixels row by row: the first row with ink sets top, each later one moves
    // bottom down, and the break goes on to the next row after one hit. Pixels and panelRect share
    // coordinates as long as the device pixel ratio is 1.
    for (int y = panel.top(); y <= panel.bottom(); ++y) {
        for (int x = panel.left(); x <= panel.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 80) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
        }
    }
    const QString where = QStringLiteral("ink %1..%2 in %3..%4")
                              .arg(top)
                              .arg(bottom)
                              .arg(panel.top())
                              .arg(panel.bottom());
    // Ink on the first or last row of the panel would touch its frame, so both ends must lie
    // strictly inside. If no ink is found, top stays -1 and this check fails as well.
    QVERIFY2(top > panel.top() && bottom < panel.bottom(), qPrintable(where));
    // The font is 60 pixels high, so whole digits span at least 40 rows. This catches digits that
    // are clipped or drawn small, which would pass the check above.
    QVERIFY2(bottom - top >= 40, qPrintable(where));
}

// Creates the application object that widgets need and runs the slots of the class. The .moc file
// is included because the Q_OBJECT class is defined in this .cpp file; without it the class would
// lack its meta-object code.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
