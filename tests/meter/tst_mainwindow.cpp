// The main window as the user sees it: its two layouts, its menus, the price-limit notice,
// and a whole session driven through the real window.
#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/kronerialtform.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

using namespace taksivo;
using namespace taksivo::test;

namespace {
QByteArray tele(const QByteArray& keys = {}) {
    return "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n" + keys;
}

QList<QAction*> topLevelItems(TForm1& f) {
    return {f.Fil->menuAction(), f.status->menuAction(), f.konf->menuAction(),
            f.Panik->menuAction(), f.Om->menuAction()};
}
} // namespace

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
    void noticeRearmsOnlyAfterFreshSession();
    void noticeOffComparesNothing();
    void ticksGoOnWhileNoticeIsOpen();
    void ticksGoOnInsideRealModalLoop();

    void totalsWindowsRefreshEveryTick();
    void endToEndManualSession();
};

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
    TestApp app(tele("radio7=" + QByteArray(large ? "1" : "0") +
                     "\r\nstartbutton=" + QByteArray(startShown ? "1" : "0") + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.show();
    QCOMPARE(f.centralWidget()->size(), client);
    QCOMPARE(f.Display->isChecked(), large);
    QCOMPARE(f.Display1->isChecked(), large);
    QCOMPARE(f.StatusBar3->isVisible(), large);
    QCOMPARE(f.StatusBar4->isVisible(), large);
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
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
    f.show();
    f.Display1->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(246, 73));
    f.SkjulStart->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(193, 73));
    f.SkjulStartknap1->trigger();
    QCOMPARE(f.centralWidget()->size(), QSize(246, 73));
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
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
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
    QVERIFY(!f.Panik->menuAction()->isEnabled());
    QVERIFY(!f.Panik1->menuAction()->isEnabled());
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
    TestApp app(tele("[Sprog]\r\nsprog=1\r\n"));
    app.start();
    TForm1& f = app.form1();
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
    const auto check = [&] {
        for (const auto& [a, b] : twins) {
            QCOMPARE(a->text(), b->text());
            QCOMPARE(a->isChecked(), b->isChecked());
            QVERIFY2(a->isEnabled() == b->isEnabled(), qPrintable(a->text()));
        }
    };
    check();
    QCOMPARE(f.Skiftudbyder1->text(), QStringLiteral("Change provider"));
    QCOMPARE(f.Exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(f.Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(f.Hjlp->shortcut(), QKeySequence(Qt::Key_F1));
    f.SkjulStartknap1->trigger();
    f.Button2Click();
    check();
    QCOMPARE(f.SkjulStart->text(), QStringLiteral("Show \"Start\""));
}

void TestMainWindow::hideShowCaption_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Danish, shown") << QByteArray("0") << true << "Skjul \"Start\"";
    QTest::newRow("Danish, hidden") << QByteArray("0") << false << "Vis \"Start\"";
    QTest::newRow("English, shown") << QByteArray("1") << true << "Hide \"Start\"";
    QTest::newRow("English, hidden") << QByteArray("1") << false << "Show \"Start\"";
}

void TestMainWindow::hideShowCaption() {
    QFETCH(QByteArray, language);
    QFETCH(bool, shown);
    QFETCH(QString, caption);
    TestApp app(tele("startbutton=" + QByteArray(shown ? "1" : "0") +
                     "\r\n[Sprog]\r\nsprog=" + language + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(f.SkjulStartknap1->text(), caption);
    QCOMPARE(f.SkjulStart->text(), caption);
    f.Button2->setVisible(!shown);
    emit f.PopupMenu1->aboutToShow(); // the popup refreshes itself before it opens
    QVERIFY(f.SkjulStartknap1->text() != caption);
}

void TestMainWindow::statusLineShowsDateAndProvider() {
    TestApp app;
    app.t.clock.set(1996, 12, 21, 10, 0);
    TestApp english(tele("[Sprog]\r\nsprog=1\r\n"));
    app.start();
    english.start();
    QCOMPARE(app.form1().StatusBar2->panelText(2), QStringLiteral("Udbyder: Ingen/None"));
    QCOMPARE(english.form1().StatusBar2->panelText(2), QStringLiteral("Provider: Tele"));
    QCOMPARE(english.form1().StatusBar2->panelText(1), QStringLiteral("13-01-1997"));
}

void TestMainWindow::dateWindowFromStatusLine() {
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
    f.show();
    app.t.modals.expect<TDatoForm>(
        [](TDatoForm& d) { d.Calendar1->setSelectedDate(QDate(2001, 5, 6)); });
    QTest::mouseDClick(f.StatusBar2, Qt::LeftButton, {}, f.StatusBar2->panelRect(1).center());
    QCOMPARE(app.t.modals.shown().last(), QStringLiteral("TDatoForm"));
    QCOMPARE(f.StatusBar2->panelText(1), QStringLiteral("06-05-2001"));
}

void TestMainWindow::setupDialogFromMenuPausesTimer() {
    TestApp app(tele("minute=0.50\r\ncheck4=1\r\n"));
    app.t.clock.set(1997, 1, 13, 12, 0);
    app.start();
    TForm1& f = app.form1();
    f.Timer1->start();
    bool timerDuringDialog = true;
    app.t.modals.expect<TBeregningForm>([&](TBeregningForm&) {
        timerDuringDialog = f.Timer1->isActive();
        app.t.clock.set(1997, 1, 13, 20, 0);
    });
    f.Beregning->trigger();
    QVERIFY(!timerDuringDialog);
    QVERIFY(f.Timer1->isActive());
    QCOMPARE(f.CurrentMinutePrice, 0.32f); // chosen again after the dialog
    f.Timer1->stop();
}

void TestMainWindow::popupOpensSetupOnItsTab_data() {
    QTest::addColumn<int>("tab");
    for (int i = 0; i < 5; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void TestMainWindow::popupOpensSetupOnItsTab() {
    QFETCH(int, tab);
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
    int shownTab = -1;
    bool timerDuringDialog = false;
    f.Timer1->start();
    app.t.modals.expect<TBeregningForm>([&](TBeregningForm& d) {
        shownTab = d.TabControl1->currentIndex();
        timerDuringDialog = f.Timer1->isActive();
    });
    const QList<QAction*> items{f.Udbyder1, f.Begivenhed1, f.Sprog1, f.Modem1, f.Start1};
    items[tab]->trigger();
    f.Timer1->stop();
    QCOMPARE(shownTab, tab);
    QVERIFY(timerDuringDialog);
}

void TestMainWindow::noticeAtLimit() {
    TestApp app(tele("start=0\r\nminute=0.60\r\ncheck3=1\r\nbesked=20\r\n"));
    app.start();
    TForm1& f = app.form1();
    QString label;
    QString amountAtNotice;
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
    QVERIFY(moneyText(f.meter.SessionAmount) > QStringLiteral("21.00"));
    QVERIFY(!f.meter.LimitNoticeShown);
}

void TestMainWindow::noticeNotWithStartPriceAboveRange() {
    TestApp app(tele("start=25\r\nminute=0.60\r\ncheck3=1\r\nbesked=20\r\n"));
    app.start();
    app.form1().Button2Click();
    app.tick(200);
    QCOMPARE(app.t.modals.shown().count(QStringLiteral("TTidBrugtForm")), 0);
}

void TestMainWindow::noticeRearmsOnlyAfterFreshSession() {
    TestApp app(tele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\n"));
    app.start();
    TForm1& f = app.form1();
    const auto notices = [&] {
        return app.t.modals.shown().count(QStringLiteral("TTidBrugtForm"));
    };
    f.Button2Click(); // 1.00 at once
    app.tick(1);      // 2.00
    QCOMPARE(notices(), 1);
    f.Button2Click();
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
    f.ResClick();
    f.Button2Click();
    app.tick(1);
    QCOMPARE(notices(), 2);
    // Stop and start again without a reset: the limit passes by in silence.
    f.Button2Click();
    f.meter.SessionAmount = 0.0f;
    f.Button2Click();
    app.tick(1);
    QCOMPARE(moneyText(f.meter.SessionAmount), QStringLiteral("2.00"));
    QCOMPARE(notices(), 2);
}

void TestMainWindow::noticeOffComparesNothing() {
    TestApp app(tele("start=0\r\nminute=60\r\ncheck3=0\r\nbesked=2\r\n"));
    app.start();
    app.form1().Button2Click();
    app.tick(3);
    QCOMPARE(app.t.modals.shown().count(QStringLiteral("TTidBrugtForm")), 0);
    QVERIFY(app.form1().meter.LimitNoticeArmed);
}

void TestMainWindow::ticksGoOnWhileNoticeIsOpen() {
    TestApp app(tele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\nradio1=1\r\nport=1\r\n"
                     "[Sprog]\r\nsprog=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    QStringList titles, amounts;
    bool stoppedInside = false;
    app.t.modals.expect<TTidBrugtForm>([&](TTidBrugtForm&) {
        for (int i = 0; i < 3; ++i) {
            app.tick();
            titles << app.t.title.title();
            amounts << moneyText(f.meter.SessionAmount);
        }
        app.t.carrier.set(1, false); // the line drops while the notice is up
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
    TestApp app(tele("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=2\r\n"), &desktop);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    float amountWhenClosed = 0.0f;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (f.meter.LimitNoticeShown && f.meter.SessionAmount >= 5.0f) {
            amountWhenClosed = f.meter.SessionAmount;
            app.forms().TidBrugtForm->Button1Click();
        }
    });
    closer.start();
    f.Timer1->setInterval(5);
    f.Timer1->start();
    QTRY_VERIFY_WITH_TIMEOUT(amountWhenClosed >= 5.0f, 10000);
    f.Timer1->stop();
    QVERIFY(!f.meter.LimitNoticeShown);
}

void TestMainWindow::totalsWindowsRefreshEveryTick() {
    TestApp app(tele("start=0\r\nminute=0.60\r\ntotal=1.00\r\n"));
    app.start();
    TForm1& f = app.form1();
    TKronerIaltForm1& totals = *app.forms().KronerIaltForm1;
    f.Button2Click();
    app.tick(3);
    // The windows read the figures before the tick writes them: the time is one tick behind.
    QCOMPARE(app.forms().KronerIaltForm->StatusBar1->panelText(0), QStringLiteral("00:00.01"));
    QCOMPARE(app.forms().KronerIaltForm->StatusBar1->panelText(1), QStringLiteral("0.04"));
    QCOMPARE(totals.StatusBar1->panelText(0), QStringLiteral("00:00.02"));
    QCOMPARE(totals.StatusBar1->panelText(1), QStringLiteral("1.03"));
}

void TestMainWindow::endToEndManualSession() {
    TestApp app(tele("start=0.12\r\nminute=0.60\r\n"));
    TForm1& f = app.form1();
    app.t.clock.set(1997, 1, 13, 14, 5, 9);
    f.show();
    QTRY_VERIFY(f.started());
    f.Timer1->stop();
    QCOMPARE(f.windowTitle(), QStringLiteral("Taksivo v1.3"));
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.12 / 0.60"));
    app.tick();
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Tryk på Start/Stop"));
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("14:05:09"));

    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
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
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (0.16)"));
    QCOMPARE(f.Button2->text(), QStringLiteral("Start"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
