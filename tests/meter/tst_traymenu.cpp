// The tray icon's menu: Start/Stop, Show/Hide and Exit run the main window's own handlers.
#include "meter/ui/infoform.h"
#include "meter/ui/traymenu.h"
#include "platform/widgets/mnemonics.h"
#include "tests/support/testapp.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

// Each test builds its own TestApp and TrayMenu, so no window, meter or settings state passes from
// one test or row to the next. Emitting aboutToShow by hand stands for the user opening the menu;
// texts and enabled states are checked after it.
class TestTrayMenu : public QObject {
    Q_OBJECT
private slots:
    void startStopFollowsTheStartButton();
    void showHide();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void waitsForModalWindow();
    void textsInBothLanguages_data();
    void textsInBothLanguages();
    void clickOnTheIconShowsAndHides();
    void toolTipNamesAmountAndCurrency();
    void desktopTitleInTheToolTip();
};

void TestTrayMenu::startStopFollowsTheStartButton() {
    TestApp app(unlistedTele("start=0\r\nminute=6\r\n"));
    app.start();
    TForm1& f = app.form1();
    // Declared after app, so it is destroyed first, while the form it was given still exists.
    TrayMenu menu(f);
    emit menu.aboutToShow();
    QCOMPARE(withoutMnemonic(menu.StartStop->text()), QStringLiteral("Start"));
    menu.StartStop->trigger();
    QVERIFY(f.meter.Running);
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
    // The new text is asked for only after another aboutToShow; the test does not require it to
    // change at the trigger itself.
    emit menu.aboutToShow();
    QCOMPARE(withoutMnemonic(menu.StartStop->text()), QStringLiteral("Stop"));
    app.tick(4);
    menu.StartStop->trigger();
    QVERIFY(!f.meter.Running);
    // Stopping saved the session, as the button's stop does.
    QVERIFY(app.iniBytes().contains("totalsecund=4\r\n"));
}

void TestTrayMenu::showHide() {
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    TrayMenu menu(f);
    f.show();
    emit menu.aboutToShow();
    QCOMPARE(withoutMnemonic(menu.ShowHide->text()), QStringLiteral("Skjul vindue"));
    menu.ShowHide->trigger();
    QVERIFY(!f.isVisible());
    emit menu.aboutToShow();
    QCOMPARE(withoutMnemonic(menu.ShowHide->text()), QStringLiteral("Vis vindue"));
    menu.ShowHide->trigger();
    QVERIFY(f.isVisible());
    // A minimised window comes back rather than hiding.
    f.showMinimized();
    menu.ShowHide->trigger();
    QVERIFY(f.isVisible());
    // A minimised window still counts as visible in Qt, so it is this check, not the one above,
    // that proves the window was restored.
    QVERIFY(!f.isMinimized());
}

void TestTrayMenu::exitAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestTrayMenu::exitAsksFirst() {
    QFETCH(bool, yes);
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    f.show();
    TrayMenu menu(f);
    QString question;
    // Registered before the trigger because the question is opened and answered inside trigger().
    // The captured locals are filled by the time it returns.
    app.t.modals.expect<TInfoForm>([&](TInfoForm& w) {
        question = w.Label1->text();
        yes ? w.Button1Click() : w.Button2Click();
    });
    menu.Exit->trigger();
    QCOMPARE(question, QStringLiteral("Vil du afslutte?"));
    QCOMPARE(f.isVisible(), !yes);
    // The window's close is what writes the [Window] section, so after a "no" it must be absent
    // from the settings.
    QCOMPARE(app.iniBytes().contains("[Window]"), yes);
}

void TestTrayMenu::waitsForModalWindow() {
    TestApp app(unlistedTele());
    app.start();
    TrayMenu menu(app.form1());
    QDialog dialog;
    // Set before show(), since Qt applies a change of modality only when the window is next shown.
    // show() returns at once, unlike exec(), so the test can go on while the dialog is open.
    dialog.setModal(true);
    dialog.show();
    emit menu.aboutToShow();
    for (const QAction* a : {menu.StartStop, menu.ShowHide, menu.Exit})
        QVERIFY(!a->isEnabled());
    dialog.close();
    emit menu.aboutToShow();
    for (const QAction* a : {menu.StartStop, menu.ShowHide, menu.Exit})
        QVERIFY(a->isEnabled());
}

void TestTrayMenu::textsInBothLanguages_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Danish") << QByteArray("[Sprog]\r\nsprog=0\r\n")
                            << QStringList{QStringLiteral("Start"), QStringLiteral("Vis vindue"),
                                           QString(), QStringLiteral("Afslut")};
    QTest::newRow("English") << QByteArray("[Sprog]\r\nsprog=1\r\n")
                             << QStringList{QStringLiteral("Start"), QStringLiteral("Show window"),
                                            QString(), QStringLiteral("Exit")};
}

void TestTrayMenu::textsInBothLanguages() {
    QFETCH(QByteArray, language);
    QFETCH(QStringList, texts);
    TestApp app(unlistedTele() + language);
    app.start();
    // The form is not shown in this test, which is why the expected texts offer to show the window
    // and not to hide it.
    TrayMenu menu(app.form1());
    emit menu.aboutToShow();
    QStringList shown;
    QSet<QChar> letters;
    for (const QAction* a : menu.actions()) {
        // The separator adds its empty text to the list, so the comparison checks its place among
        // the items too.
        shown.append(withoutMnemonic(a->text()));
        if (a->isSeparator())
            continue;
        // Each item has a letter of its own for the keyboard.
        const qsizetype at = a->text().indexOf(QLatin1Char('&'));
        QVERIFY2(at >= 0 && at + 1 < a->text().size(), qPrintable(a->text()));
        // Lower case makes "S" and "s" one key, as they are on the keyboard. The check above keeps
        // the index within the text.
        letters.insert(a->text()[at + 1].toLower());
    }
    QCOMPARE(shown, texts);
    // The set drops duplicates: four entries less the separator need three letters, and two items
    // sharing one would leave only two.
    QCOMPARE(letters.size(), shown.size() - shown.count(QString()));
}

void TestTrayMenu::clickOnTheIconShowsAndHides() {
    TestApp app(unlistedTele());
    app.start();
    TForm1& f = app.form1();
    TrayMenu menu(f);
    f.show();
    TrayIconActions actions = menu.trayIconActions();
    QCOMPARE(actions.menu, &menu);
    actions.clicked();
    QVERIFY(!f.isVisible());
    actions.clicked();
    QVERIFY(f.isVisible());
    f.showMinimized();
    actions.clicked();
    QVERIFY(f.isVisible());
    QVERIFY(!f.isMinimized());
    // A double click comes as a click, then itself: it ends with the window shown.
    for (const bool shown : {true, false}) {
        // If shown, the click hides the window and the double click brings it back; if hidden, the
        // click shows it and the double click must leave it so. A double click that toggled would
        // fail the second case.
        shown ? f.show() : f.hide();
        actions.clicked();
        actions.doubleClicked();
        QVERIFY(f.isVisible());
    }
    // While a window is shown modally the click waits, as the menu does.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    actions.clicked();
    actions.doubleClicked();
    QVERIFY(f.isVisible());
    // The check above would also pass if both calls had acted, the click hiding and the double
    // click showing. Starting from a hidden window proves that the double click does nothing, so
    // the click cannot have hidden it either.
    f.hide();
    actions.doubleClicked();
    QVERIFY(!f.isVisible());
}

void TestTrayMenu::toolTipNamesAmountAndCurrency() {
    TestApp app(unlistedTele("start=0\r\nminute=6\r\nvaluta=Euro\r\n"));
    app.start();
    TForm1& f = app.form1();
    TrayMenu menu(f);
    // A title without an amount is returned unchanged, with no currency added.
    QCOMPARE(menu.ToolTipText(QStringLiteral("Taksivo - Man")), QStringLiteral("Taksivo - Man"));
    f.Button2Click();
    // At 6 a minute a second costs 0.10, and the start charges one at once: four ticks make five
    // seconds, 0.50.
    app.tick(4);
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (0.50)"));
    QCOMPARE(menu.ToolTipText(app.t.title.title()), QStringLiteral("Taksivo (0.50 Euro)"));
    app.tick(1);
    QCOMPARE(menu.ToolTipText(app.t.title.title()), QStringLiteral("Taksivo (0.60 Euro)"));
    f.Button2Click();
    // With the meter stopped the currency is no longer added, whatever the title now says.
    QCOMPARE(menu.ToolTipText(app.t.title.title()), app.t.title.title());
}

// The desktop's title takes its tooltip from the menu, title by title.
void TestTrayMenu::desktopTitleInTheToolTip() {
    TestApp app(unlistedTele("start=0\r\nminute=6\r\nvaluta=Euro\r\n"));
    app.start();
    TForm1& f = app.form1();
    TrayMenu menu(f);
    DesktopProgramTitle title;
    // The actions must be attached before a title is set for the tooltip to come from the menu.
    // Being declared last, title is also destroyed before the menu and the form.
    title.attach(&f, menu.trayIconActions());
    f.Button2Click();
    app.tick(2);
    // The program under test sets its title on the test's own object, so it is handed on by hand.
    // Two ticks and the start make three seconds, 0.30.
    title.setTitle(app.t.title.title());
    QCOMPARE(title.toolTip(), QStringLiteral("Taksivo (0.30 Euro)"));
}

// The tests open real widgets, so they need the QApplication this macro creates.
QTEST_MAIN(TestTrayMenu)
#include "tst_traymenu.moc"
