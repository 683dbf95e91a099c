// The budget in the meter: alerts at each level once per period, also across a restart, a new
// period and a raised budget re-arming them, the command at 100 %, the budget window, the tray,
// and a settings file that keeps its bytes when no budget is set.
#include "meter/budget/budgetform.h"
#include "meter/ui/traymenu.h"
#include "platform/widgets/mnemonics.h"
#include "tests/support/inivalues.h"
#include "tests/support/testapp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// 0.10 a second: 8 seconds are 80 % of a budget of 1.00.
const QByteArray Tenth = "start=0\r\nminute=6\r\n";

// Ticks a manual session until `count` notifications have come, at most `limit` ticks; returns
// the session amount's text when the last one came.
QString tickUntilNotified(TestApp& app, std::size_t count, int limit = 100) {
    // The count is the total since the app was made, not the number of new ones, so a later call
    // must ask for a higher count. If it is already reached, no tick is made. The limit ends the
    // loop when an alert fails to come.
    for (int i = 0; i < limit && app.t.notifications.shown.size() < count; ++i)
        app.tick();
    // On reaching the limit this is simply the amount at that point, so a caller that compares the
    // text also notices a missing alert.
    return moneyText(app.form1().meter.SessionAmount);
}

// One button both starts and stops a session. Without the check on Running, a call during a
// session would stop it.
void startSession(TestApp& app) {
    if (!app.form1().meter.Running)
        app.form1().Button2Click();
}

// The counterpart of startSession: on a meter already stopped, the click would start a new
// session.
void stopSession(TestApp& app) {
    if (app.form1().meter.Running)
        app.form1().Button2Click();
}
} // namespace

class TestBudget : public QObject {
    Q_OBJECT
private slots:
    void alertsOncePerLevel();
    void alertsSurviveARestart();
    void newPeriodRearms();
    void raisedBudgetRearmsTheLevelsAbove();
    void sessionBelongsToThePeriodItStartedIn();
    void timeBudget();
    void commandAtFullBudget_data();
    void commandAtFullBudget();
    void perProvider();
    void windowTextsFollowTheLanguage();
    void windowRoundTrip();
    void windowRefuses_data();
    void windowRefuses();
    void figuresBesideTheLimit();
    void trayShowsSpendAndLevel();
    void nothingSetKeepsTheFile();
};

void TestBudget::alertsOncePerLevel() {
    TestApp app(tele(Tenth + "budget=1.00\r\n"));
    app.start();
    // Starting with nothing spent must not raise an alert.
    QVERIFY(app.t.notifications.shown.empty());
    startSession(app);
    // No budgetalerts line is set here, so the levels are the default ones, 80 and 100.
    QCOMPARE(tickUntilNotified(app, 1), QStringLiteral("0.80"));
    QCOMPARE(app.t.notifications.shown[0].text,
             QStringLiteral("80 % af budgettet for Tele er brugt: 0.80 af 1.00 Kroner"));
    QCOMPARE(app.t.title.alertLevel, 80);
    QCOMPARE(tickUntilNotified(app, 2), QStringLiteral("1.00"));
    QCOMPARE(app.t.notifications.shown[1].text,
             QStringLiteral("100 % af budgettet for Tele er brugt: 1.00 af 1.00 Kroner"));
    QCOMPARE(app.t.title.alertLevel, 100);
    // Spending goes far beyond 100 %, and then a second session runs in the same period. Neither
    // may repeat a level already shown.
    app.tick(30);
    stopSession(app);
    startSession(app);
    app.tick(5);
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(2));
    // The state line holds the first day of the period and then the levels shown in it. The date
    // is what tells a later run whether the levels still apply.
    compareFile(app.iniBytes(), {"Tele/budgetstate=1997-01-01 80 100"});
}

void TestBudget::alertsSurviveARestart() {
    // The directory must outlive all three apps: each block destroys its app, and the next one
    // knows only what was left on disk.
    QTemporaryDir dir;
    const QString programDir = dir.path() + QLatin1Char('/');
    {
        TestApp app(tele(Tenth + "budget=1.00\r\n"), nullptr, programDir);
        app.start();
        startSession(app);
        QCOMPARE(tickUntilNotified(app, 1), QStringLiteral("0.80"));
        // One tick beyond the alert brings the session to 0.90, so the next run starts between the
        // two levels.
        app.tick();
        stopSession(app);
        app.form1().close();
    }
    {
        // The spend comes from the log, the levels shown from the settings file.
        TestApp app({}, nullptr, programDir);
        app.start();
        QVERIFY(app.t.notifications.shown.empty());
        // The mark on the icon comes back at once, although no alert is shown for it.
        QCOMPARE(app.t.title.alertLevel, 80);
        startSession(app);
        // The first tick's 0.20 takes the period's 0.90 past 1.00.
        QCOMPARE(tickUntilNotified(app, 1), QStringLiteral("0.20"));
        QVERIFY(app.t.notifications.shown[0].text.startsWith(QStringLiteral("100 %")));
        app.form1().close();
    }
    {
        // Without the stored levels, the restart shows them again: the state is what held them.
        TestApp app({}, nullptr, programDir);
        QByteArray bytes = app.iniBytes();
        const qsizetype at = bytes.indexOf("budgetstate=");
        // Without this check a missing line would give -1, and the removal below would cut at the
        // wrong place.
        QVERIFY(at > 0);
        // The length includes the line's own CR and LF, so no empty line is left behind.
        bytes.remove(at, bytes.indexOf("\r\n", at) + 2 - at);
        // The file must be changed before start(), which is where the stored state takes effect.
        app.writeIni(bytes);
        app.start();
        // The two sessions came to 0.90 and 0.20, so 1.10 is past both levels and each gives its
        // alert during start.
        QCOMPARE(app.t.notifications.texts().size(), 2);
    }
}

void TestBudget::newPeriodRearms() {
    TestApp app(tele(Tenth + "budget=1.00\r\nperiodday=15\r\n"));
    // Set before start(), so that the program opens in the period from 15 January to 14 February.
    app.t.clock.set(1997, 2, 14, 10, 0);
    app.start();
    startSession(app);
    tickUntilNotified(app, 1);
    stopSession(app);
    compareFile(app.iniBytes(), {"Tele/budgetstate=1997-01-15 80"});
    // The next day starts a period of its own.
    app.t.clock.set(1997, 2, 15, 10, 0);
    // Folds the stopped session away, so that the amount shown next belongs to the new session
    // alone.
    app.form1().ResetSessionDisplay();
    startSession(app);
    app.tick();
    // The old period's 0.80 must not count here: with it, this first tick would already stand at
    // 1.00 and raise alerts.
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(1));
    QCOMPARE(tickUntilNotified(app, 2), QStringLiteral("0.80"));
    // The new period replaces the old one in the line; the earlier date and its level are not kept
    // beside it.
    compareFile(app.iniBytes(), {"Tele/budgetstate=1997-02-15 80"});
}

void TestBudget::raisedBudgetRearmsTheLevelsAbove() {
    TestApp app(tele(Tenth + "budget=1.00\r\n"));
    app.start();
    startSession(app);
    tickUntilNotified(app, 2);
    stopSession(app);
    QCOMPARE(app.t.title.alertLevel, 100);
    // The handler must be registered before the trigger that opens the window. A failed comparison
    // inside such a handler returns from the handler only; the test is marked as failed but goes
    // on.
    app.t.modals.expect<TBudgetForm>([](TBudgetForm& w) {
        w.Edit2->setText(QStringLiteral("1.20"));
        w.Button1->click();
    });
    app.form1().Budgetkonf->trigger();
    // 1.00 of 1.20 is past 80 % but short of 100 %: only 100 may come again.
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(2));
    // 80 % of 1.20 is 0.96, which the 1.00 spent has passed, so that level stays shown. The mark
    // falls back to it at once, without waiting for a tick.
    QCOMPARE(app.t.title.alertLevel, 80);
    compareFile(app.iniBytes(), {"Tele/budget=1.20", "Tele/budgetstate=1997-01-01 80"});
    app.form1().ResetSessionDisplay();
    startSession(app);
    // The first tick of the new session shows 0.20, and with the earlier 1.00 that makes exactly
    // 1.20. Reaching a level is enough; it need not be exceeded.
    QCOMPARE(tickUntilNotified(app, 3), QStringLiteral("0.20"));
    QCOMPARE(app.t.notifications.shown[2].text,
             QStringLiteral("100 % af budgettet for Tele er brugt: 1.20 af 1.20 Kroner"));
}

void TestBudget::sessionBelongsToThePeriodItStartedIn() {
    TestApp app(tele(Tenth + "budget=1.00\r\nperiodday=15\r\n"));
    // Ten seconds before the period that began on 15 December ends.
    app.t.clock.set(1997, 1, 14, 23, 59, 50);
    app.start();
    startSession(app);
    tickUntilNotified(app, 2);
    QCOMPARE(app.t.title.alertLevel, 100);
    // Past the next period's start the session still counts in the period it started in.
    app.t.clock.set(1997, 1, 15, 0, 0, 30);
    app.tick(20);
    // The session is far over the budget by now, yet it must not set off the levels of the period
    // that has just begun.
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(2));
    // The icon shows the level of the current period, in which nothing counts so far.
    QCOMPARE(app.t.title.alertLevel, 0);
    stopSession(app);
    app.form1().ResetSessionDisplay();
    startSession(app);
    // A full 0.80 is needed again, so no part of the earlier session is charged to the new period,
    // not even what ran after midnight.
    QCOMPARE(tickUntilNotified(app, 3), QStringLiteral("0.80"));
    compareFile(app.iniBytes(), {"Tele/budgetstate=1997-01-15 80"});
}

void TestBudget::timeBudget() {
    // An online time of 1 minute and no amount: 48 seconds are 80 %.
    TestApp app(tele("start=0\r\nminute=0.60\r\nbudgettime=1\r\n[Sprog]\r\nsprog=1\r\n"));
    app.start();
    startSession(app);
    tickUntilNotified(app, 1);
    // The time reads as hours, minutes and, after the point, seconds: 00:01.00 is one minute, not
    // one second.
    QCOMPARE(app.t.notifications.shown[0].text,
             QStringLiteral("80 % of the online time for Tele is used: 00:00.48 of 00:01.00"));
}

void TestBudget::commandAtFullBudget_data() {
    QTest::addColumn<bool>("fails");
    QTest::newRow("started") << false;
    QTest::newRow("fails") << true;
}

void TestBudget::commandAtFullBudget() {
    QFETCH(bool, fails);
    // Levels without 100: the command still comes at 100 %, and no alert with it.
    TestApp app(tele(Tenth + "budget=1.00\r\nbudgetalerts=50\r\n"
                             "budgetcommand=\"/usr/bin/poff -a\"\r\n"));
    // Must be in place before the session runs, as the command is tried during a tick.
    if (fails)
        app.t.programs.failing.append(QStringLiteral("/usr/bin/poff -a"));
    app.start();
    startSession(app);
    QCOMPARE(tickUntilNotified(app, 1), QStringLiteral("0.50"));
    // Four ticks take the amount from 0.50 to 0.90, the last step before the budget is full. The
    // single tick below then reaches 1.00.
    app.tick(4);
    QVERIFY(app.t.programs.started.isEmpty());
    app.tick();
    // Holds in both rows: a command that fails to start is recorded here too.
    QCOMPARE(app.t.programs.started, QStringList{QStringLiteral("/usr/bin/poff -a")});
    app.tick(20);
    // The command comes once per period like a level, and a failed start is not tried again on
    // later ticks.
    QCOMPARE(app.t.programs.started.size(), 1);
    // A failed start is reported by a notification of its own, after the alert for 50 %.
    const QStringList expected =
        fails ? QStringList{QStringLiteral(
                                "50 % af budgettet for Tele er brugt: 0.50 af 1.00 Kroner"),
                            QStringLiteral("Programmet: /usr/bin/poff -a kunne ikke opstartes")}
              : QStringList{
                    QStringLiteral("50 % af budgettet for Tele er brugt: 0.50 af 1.00 Kroner")};
    QCOMPARE(app.t.notifications.texts(), expected);
    // 100 is not among the chosen levels, so the icon stays at 50 even with the budget used up.
    QCOMPARE(app.t.title.alertLevel, 50);
}

void TestBudget::perProvider() {
    // Two providers with the same price, of which Tele alone has a budget. Any difference between
    // them below therefore comes from the budget.
    TestApp app("[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n[Tele]\r\n"
                "prcheck3=0\r\n" +
                Tenth + "budget=1.00\r\n[Net]\r\nprcheck3=0\r\n" + Tenth);
    app.start();
    TForm1& f = app.form1();
    startSession(app);
    tickUntilNotified(app, 1);
    stopSession(app);
    QCOMPARE(f.ProviderBudget.budget, 1.0f);
    // Net has a budget of its own: none. Its icon carries no mark.
    f.ProviderName = QStringLiteral("Net");
    f.LoadSettings();
    QCOMPARE(f.ProviderBudget.budget, 0.0f);
    QCOMPARE(app.t.title.alertLevel, 0);
    startSession(app);
    // The session reaches 2.10, which would be past both levels of Tele's budget. A budget of 0
    // means none, so no alert comes.
    app.tick(20);
    stopSession(app);
    QCOMPARE(app.t.notifications.shown.size(), std::size_t(1));
    // A new provider takes the budget over as it takes the prices, but none of the levels shown.
    f.ProviderName = QStringLiteral("Tele");
    f.LoadSettings();
    f.ProviderName = QStringLiteral("Ny");
    f.SaveSettings();
    f.LoadSettings();
    // The text <missing> stands for a key that must not be in the file. The new provider would
    // otherwise start with a level marked as shown that it has not reached.
    compareFile(app.iniBytes(), {"Ny/budget=1.00", "Ny/budgetstate=<missing>",
                                 "Tele/budgetstate=1997-01-01 80", "Net/budget=<missing>"});
    QCOMPARE(app.t.title.alertLevel, 0);
}

void TestBudget::windowTextsFollowTheLanguage() {
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
    // The mnemonic mark is taken out, so the comparison does not depend on which letter carries
    // it.
    QCOMPARE(withoutMnemonic(f.Budgetkonf->text()), QStringLiteral("Budget..."));
    QCOMPARE(withoutMnemonic(f.Budget1->text()), QStringLiteral("Budget..."));
    QVERIFY(f.konf->actions().contains(f.Budgetkonf));
    QVERIFY(f.PopupMenu1->actions().contains(f.Budget1));
    app.t.modals.expect<TBudgetForm>([&](TBudgetForm& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Budget"));
        QCOMPARE(w.Label1->text(), QStringLiteral("Perioden starter den:"));
        QCOMPARE(w.Label2->text(), QStringLiteral("Budget pr. periode:"));
        QCOMPARE(w.Button2->text(), QStringLiteral("Fortryd"));
        QCOMPARE(w.Label21->text(), QStringLiteral("Brugt: 0.00 Kroner"));
        // Without a budget there is nothing to subtract from, so a dash stands in place of a
        // remaining amount.
        QCOMPARE(w.Label22->text(), QStringLiteral("Tilbage: -"));
        // A switch while it is shown redraws it.
        f.Language = 1;
        // Changing Language alone leaves the texts as they are; ApplyLanguage redraws them, also
        // in the open window.
        f.ApplyLanguage();
        QCOMPARE(w.Label1->text(), QStringLiteral("The period starts on day:"));
        QCOMPARE(w.Button2->text(), QStringLiteral("Cancel"));
        QCOMPARE(w.Label21->text(), QStringLiteral("Spent: 0.00 Kroner"));
        QCOMPARE(w.Label20->text(), QStringLiteral("Period: 01-01-1997 - 31-01-1997"));
    });
    f.Budgetkonf->trigger();
    // The switch above was made in memory. This one goes through the file, to show that loading
    // the settings sets the language for a window opened afterwards.
    app.writeIni(app.iniBytes() + "[Sprog]\r\nsprog=1\r\n");
    f.LoadSettings();
    QCOMPARE(withoutMnemonic(f.Budgetkonf->text()), QStringLiteral("Budget..."));
    app.t.modals.expect<TBudgetForm>([](TBudgetForm& w) {
        QCOMPARE(w.Label3->text(), QStringLiteral("Online time:"));
        QCOMPARE(w.Label10->text(), QStringLiteral("minutes (0 = none)"));
        QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
        QCOMPARE(w.Label23->text(), QStringLiteral("At the period's end: 0.00 Kroner"));
    });
    f.Budget1->trigger();
    // The checks above run only if the windows open. This line makes sure that both the menu entry
    // and the popup entry did so.
    QCOMPARE(app.t.modals.shown(), (QStringList{"TBudgetForm", "TBudgetForm"}));
}

void TestBudget::windowRoundTrip() {
    TestApp app(tele());
    app.start();
    // The path has a space on purpose, so that it must be quoted to stay one argument. The name is
    // set before the button in the window asks for a file.
    app.t.files.chosen = QStringLiteral("/opt/hang up/poff");
    app.t.modals.expect<TBudgetForm>([](TBudgetForm& w) {
        w.Edit1->setText(QStringLiteral("15"));
        w.Edit2->setText(QStringLiteral("250.5"));
        w.Edit3->setText(QStringLiteral("600"));
        w.Edit4->setText(QStringLiteral("5000"));
        // Spaces and order are free when typing: this is stored as 50,90,100, trimmed and sorted.
        w.Edit5->setText(QStringLiteral(" 100, 50,90 "));
        w.Edit6->setText(QStringLiteral("12.00"));
        w.Edit7->setText(QStringLiteral("2000"));
        // Puts the chosen file in the command field, which is why no text is set for Edit8 here.
        w.Button3->click();
        w.Button1->click();
        QVERIFY(!w.isVisible());
    });
    app.form1().Budgetkonf->trigger();
    const QByteArray bytes = app.iniBytes();
    // The amounts are written with two decimals, so 250.5 becomes 250.50. The command has two
    // pairs of quotes: the inner pair belongs to the command and keeps the path together, the
    // outer pair to the settings file.
    const QStringList stored = {
        "Tele/periodday=15",           "Tele/budget=250.50",
        "Tele/budgettime=600",         "Tele/budgetvolume=5000",
        "Tele/budgetalerts=50,90,100", "Tele/gbprice=12.00",
        "Tele/allowance=2000",         "Tele/budgetcommand=\"\"/opt/hang up/poff\"\"",
        "Tele/budgetstate=<missing>"};
    compareFile(bytes, stored);
    // A save of the whole profile writes the same.
    app.form1().SaveSettings();
    compareFile(app.iniBytes(), stored);

    // A second app given only the bytes shows that the values are read from the file and not left
    // over in memory.
    TestApp again(bytes);
    again.start();
    again.t.modals.expect<TBudgetForm>([](TBudgetForm& w) {
        QCOMPARE(w.Edit1->text(), QStringLiteral("15"));
        QCOMPARE(w.Edit2->text(), QStringLiteral("250.50"));
        QCOMPARE(w.Edit3->text(), QStringLiteral("600"));
        QCOMPARE(w.Edit4->text(), QStringLiteral("5000"));
        QCOMPARE(w.Edit5->text(), QStringLiteral("50,90,100"));
        QCOMPARE(w.Edit6->text(), QStringLiteral("12.00"));
        QCOMPARE(w.Edit7->text(), QStringLiteral("2000"));
        // Of the two pairs of quotes in the file one is gone after reading, and the pair around
        // the path is left.
        QCOMPARE(w.Edit8->text(), QStringLiteral("\"/opt/hang up/poff\""));
        QCOMPARE(w.Label13->text(), QStringLiteral("Kroner"));
    });
    again.form1().Budget1->trigger();
}

void TestBudget::windowRefuses_data() {
    // The number of the edit field, counted from 1, so that 2 means Edit2.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString day = QStringLiteral("Perioden starter den skal være et helt tal fra 1 til 31.");
    QTest::newRow("day 0") << 1 << "0" << day;
    QTest::newRow("day 32") << 1 << "32" << day;
    QTest::newRow("day empty") << 1 << "" << day;
    QTest::newRow("day 1.5") << 1 << "1.5" << day;
    QTest::newRow("comma") << 2 << "12,50"
                           << "Budget pr. periode skal være et beløb med punktum, fra 0 til "
                              "99999.99.";
    QTest::newRow("negative") << 2 << "-5"
                              << "Budget pr. periode skal være et beløb med punktum, fra 0 til "
                                 "99999.99.";
    // A well-formed amount over the limit has a message of its own, unlike a text that is no
    // amount at all.
    QTest::newRow("too large for the file") << 2 << "100000"
                                            << "Budget pr. periode kan højst være 99999.99.";
    QTest::newRow("minutes") << 3 << "ti"
                             << "Online tid skal være et helt tal fra 0 til 9999999.";
    QTest::newRow("volume") << 4 << "-1"
                            << "Datamængde skal være et helt tal fra 0 til 99999999.";
    const QString levels = QStringLiteral("Besked ved skal være hele procenter fra 1 til 1000, "
                                          "adskilt af komma, f.eks. 80,100.");
    QTest::newRow("level 0") << 5 << "0,100" << levels;
    QTest::newRow("level 1001") << 5 << "80,1001" << levels;
    QTest::newRow("level empty") << 5 << "" << levels;
    QTest::newRow("level word") << 5 << "80,høj" << levels;
    QTest::newRow("gb price") << 6 << "1e3"
                              << "Pris pr. GB skal være et beløb med punktum, fra 0 til 99999.99.";
    QTest::newRow("allowance") << 7 << "5 GB"
                               << "Inkluderet data skal være et helt tal fra 0 til 99999999.";
    // A pair of quotes with nothing inside names no program to start.
    QTest::newRow("command") << 8 << "\"\""
                             << "Kommandoen kan ikke deles i program og argumenter.";
}

void TestBudget::windowRefuses() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // A budget is already stored, so that a refused change can be told from one that was taken.
    TestApp app(tele("budget=10.00\r\n"));
    app.start();
    const QByteArray before = app.iniBytes();
    app.t.modals.expect<TBudgetForm>([&](TBudgetForm& w) {
        QLineEdit* edits[] = {w.Edit1, w.Edit2, w.Edit3, w.Edit4,
                              w.Edit5, w.Edit6, w.Edit7, w.Edit8};
        // When field is 2, the line below overwrites this value.
        w.Edit2->setText(QStringLiteral("20.00")); // typed too, and not lost
        edits[field - 1]->setText(text);
        w.Button1->click();
        // The window stays open with the refused text in its field, so the user can correct it.
        QVERIFY(w.isVisible());
        QCOMPARE(app.t.messages.texts(), QStringList{message});
        QCOMPARE(edits[field - 1]->text(), text);
        if (field != 2)
            QCOMPARE(w.Edit2->text(), QStringLiteral("20.00"));
    });
    app.form1().Budgetkonf->trigger();
    // One refused field holds back the whole form: the valid 20.00 must not reach the file or, as
    // checked next, the settings in memory.
    QCOMPARE(app.iniBytes(), before);
    QCOMPARE(app.form1().ProviderBudget.budget, 10.0f);
}

void TestBudget::figuresBesideTheLimit() {
    // 3.00 spent by the 10th of a 31-day period: 9.30 at its end.
    TestApp app(tele(Tenth + "budget=5.00\r\n"));
    app.t.clock.set(1997, 1, 10, 12, 0);
    app.start();
    startSession(app);
    // The amount is 0.10 at the start and grows in 29 ticks to 3.00.
    app.tick(29);
    stopSession(app);
    app.t.modals.expect<TBudgetForm>([](TBudgetForm& w) {
        QCOMPARE(w.Label20->text(), QStringLiteral("Periode: 01-01-1997 - 31-01-1997"));
        QCOMPARE(w.Label21->text(), QStringLiteral("Brugt: 3.00 Kroner"));
        QCOMPARE(w.Label22->text(), QStringLiteral("Tilbage: 2.00 Kroner"));
        // The forecast spreads the spend over the days so far, today included: 3.00 in 10 days is
        // 0.30 a day, and 31 days give 9.30.
        QCOMPARE(w.Label23->text(), QStringLiteral("Ved periodens slut: 9.30 Kroner"));
        // The start day as typed: the period from the 10th has its first day today.
        w.Edit1->setText(QStringLiteral("10"));
        // setText does not send textEdited, which Qt keeps for typing by the user, so the signal
        // is sent by hand.
        emit w.Edit1->textEdited(w.Edit1->text());
        // The last day shown is the one before the next period begins on 10 February.
        QCOMPARE(w.Label20->text(), QStringLiteral("Periode: 10-01-1997 - 09-02-1997"));
        QCOMPARE(w.Label21->text(), QStringLiteral("Brugt: 3.00 Kroner"));
        // On the first day there is no forecast, and a text takes its place.
        QCOMPARE(w.Label23->text(), QStringLiteral("Ved periodens slut: (første dag)"));
        // Cancel stores nothing.
        w.Button2->click();
    });
    app.form1().Budgetkonf->trigger();
    // The typed 10 served for the preview only; the start day in memory is still the default.
    QCOMPARE(app.form1().ProviderBudget.periodday, 1);
    compareFile(app.iniBytes(), {"Tele/periodday=<missing>"});
}

void TestBudget::trayShowsSpendAndLevel() {
    TestApp app(tele(Tenth + "budget=2.00\r\n"));
    app.start();
    TForm1& f = app.form1();
    TrayMenu menu(f);
    // With no session running the first line has the name alone. The amount in brackets appears
    // below, once the meter runs.
    QCOMPARE(menu.ToolTipText(QStringLiteral("Taksivo")),
             QStringLiteral("Taksivo\nPerioden: 0.00 af 2.00 Kroner"));
    startSession(app);
    app.tick(4);
    QCOMPARE(menu.ToolTipText(QStringLiteral("Taksivo")),
             QStringLiteral("Taksivo (0.50 Kroner)\nPerioden: 0.50 af 2.00 Kroner"));
    QCOMPARE(app.t.title.alertLevel, 0);
    // 80 % of 2.00 is 1.60, so this stops 11 ticks later.
    tickUntilNotified(app, 1);
    QCOMPARE(app.t.title.alertLevel, 80);
    stopSession(app);
    // Stopped, the session is in the log and still the one being metered: counted once.
    QCOMPARE(menu.ToolTipText(QStringLiteral("Taksivo")),
             QStringLiteral("Taksivo\nPerioden: 1.60 af 2.00 Kroner"));
    // Folded, the log alone holds it.
    f.ResetSessionDisplay();
    QCOMPARE(menu.ToolTipText(QStringLiteral("Taksivo")),
             QStringLiteral("Taksivo\nPerioden: 1.60 af 2.00 Kroner"));
}

void TestBudget::nothingSetKeepsTheFile() {
    // A file as the program writes it, in the old program's order, with a comment of the user's.
    TestApp first(tele(Tenth));
    // A first run and a save bring the file into the form the program itself writes, so that later
    // differences come from the session and the window.
    first.start();
    first.form1().SaveSettings();
    const QByteArray written = first.iniBytes() + "; mine\r\n";

    TestApp app(written);
    app.start();
    startSession(app);
    // Long enough to pass any level if a budget were in force: the session reaches 9.10.
    app.tick(90);
    stopSession(app);
    // OK with nothing typed must not write the default values into the file, and Cancel must not
    // either.
    app.t.modals.expect<TBudgetForm>([](TBudgetForm& w) { w.Button1->click(); });
    app.form1().Budgetkonf->trigger();
    app.t.modals.expect<TBudgetForm>([](TBudgetForm& w) { w.Button2->click(); });
    app.form1().Budget1->trigger();
    app.form1().SaveSettings();
    QVERIFY(app.t.notifications.shown.empty());
    // The lines the session itself changed, in their places, and nothing else; the window's
    // place is where this desktop put it.
    const QList<QByteArray> before = written.split('\n');
    const QList<QByteArray> after = app.iniBytes().split('\n');
    // An equal number of lines means that no budget line was added and the user's comment is still
    // there. It also keeps the index in the loop below within both lists.
    QCOMPARE(after.size(), before.size());
    QStringList changed;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (after[i] != before[i])
            changed.append(QString::fromLatin1(after[i]).trimmed());
    // The amount is one step of 0.10 ahead of the time: 90 ticks give 1 minute and 30 seconds but
    // 9.10. The two last values are read from the live window, as they differ from one desktop to
    // the next.
    QCOMPARE(changed, (QStringList{"total=9.10", "totalminute=1", "totalsecund=30",
                                   "left=" + QString::number(app.form1().frameGeometry().x()),
                                   "top=" + QString::number(app.form1().frameGeometry().y())}));
}

// The windows and menus are widgets, so this test needs a full application object with a GUI
// platform, unlike one that handles dates alone.
QTEST_MAIN(TestBudget)
#include "tst_budget.moc"
