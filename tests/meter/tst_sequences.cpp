// Sequences of user actions on one meter, each ending in the values of the settings file:
// a session's money and online time must reach its own provider's total exactly once,
// whatever the user opens, cancels or switches between sessions. And a second meter started
// on the first one's file comes up where the first one left off.
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "meter/ui/infoform.h"
#include "platform/widgets/mnemonics.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/inivalues.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTest>
#include <QTimer>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// Two providers metered automatically on port 1, one currency unit a second.
const QByteArray automaticPair =
    "[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
    "[Tele]\r\nprcheck3=0\r\nstart=0\r\nminute=60\r\ntotal=10.00\r\n"
    "radio1=1\r\nport=1\r\nprogram=/bin/tele\r\n"
    "[Net]\r\nprcheck3=0\r\nstart=0\r\nminute=60\r\ntotal=20.00\r\n"
    "radio1=1\r\nport=1\r\nprogram=/bin/net\r\n";

// Tele metered by hand on port 2, Net automatically on port 3.
const QByteArray mixedPair = "[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
                             "[Tele]\r\nprcheck3=0\r\nstart=0\r\nminute=60\r\ntotal=10.00\r\n"
                             "radio1=0\r\nport=2\r\nprogram=/bin/tele\r\n"
                             "[Net]\r\nprcheck3=0\r\nstart=0\r\nminute=60\r\ntotal=20.00\r\n"
                             "radio1=1\r\nport=3\r\nprogram=/bin/net\r\n";

// One meter, driven through its windows and menus with the doubles for carrier and modals.
struct Meter {
    // Starts the meter at once and then forgets the windows shown while starting, so that a test
    // deals only with what its own actions open.
    explicit Meter(const QByteArray& ini) : app(ini) {
        app.start();
        app.t.modals.clearShown();
    }
    // Has to stay the first member: the two references below are initialised from it in order of
    // declaration. They are bound before the constructor's body starts the application.
    TestApp app;
    TForm1& f = app.form1();
    TBeregningForm& s = *app.forms().BeregningForm;

    // Prepares the reply to the next TInfoForm and opens nothing itself, so it must be called
    // before the step that brings up the question. The flag is captured by value because the
    // handler runs after this function has returned.
    void answer(bool first) {
        app.t.modals.expect<TInfoForm>(
            [first](TInfoForm& info) { first ? info.Button1Click() : info.Button2Click(); });
    }
    // Like answer(), this only prepares the choice for a list that opens later. It finds the row
    // by name, so the sequences don't depend on the order of the list, and a name that isn't
    // listed fails the test.
    void pick(const QString& provider) {
        app.t.modals.expect<TBossSelectionForm>([provider](TBossSelectionForm& b) {
            const int row = int(b.entries().indexOf(provider));
            QVERIFY(row >= 0);
            b.ListBox1->setCurrentIndex(b.ListBox1Items->index(row));
            b.ListBox1Click();
        });
    }
    // The first key replaces the selected text and the others are added one by one, so the form
    // sees each step: "N", "Ne", "Net". Being static, it also serves tests that work without a
    // Meter.
    static void typeOver(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
    }

    // One step inside the open setup dialog.
    void inDialog(const QString& step) {
        // The first word names the step and the second is its argument. An argument can't contain
        // a blank, nor a comma, as act() splits the steps at commas.
        const QStringList w = step.split(QLatin1Char(' '));
        if (w[0] == "Luk")
            QTest::mouseClick(s.Button2, Qt::LeftButton);
        else if (w[0] == "Fortryd")
            QTest::mouseClick(s.Button4, Qt::LeftButton);
        else if (w[0] == "closebox")
            s.close();
        else if (w[0] == "start")
            typeOver(s.Edit2, w[1]);
        else if (w[0] == "name")
            typeOver(s.Edit1, w[1]);
        else if (w[0] == "english") {
            // The tab is brought to the front first, as a button on a hidden page couldn't be
            // clicked by a user. The click goes near the upper left corner because the middle of a
            // wide button can lie beside the part that reacts.
            s.selectTab(2);
            QTest::mouseClick(s.RadioButton2, Qt::LeftButton, {}, QPoint(6, 6));
        } else if (w[0] == "zero-total") {
            // The question opens during the click, so the reply has to be waiting already.
            answer(true);
            QTest::mouseClick(s.Button3, Qt::LeftButton);
        } else if (w[0] == "auto-box") {
            s.selectTab(3);
            QTest::mouseClick(s.CheckBox7, Qt::LeftButton, {}, QPoint(6, 6));
        } else if (w[0] == "answer")
            answer(w[1] == "OK");
        else if (w[0] == "online") { // the carrier comes up; ticks arrive inside the dialog
            app.t.carrier.set(f.ComPort, true);
            app.tick(w[1].toInt());
        } else if (w[0] == "pick") {
            // Same order as above: the choice is prepared first, since the button opens the list
            // and the click returns only when that is done.
            pick(w[1]);
            QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
        } else
            QFAIL(qPrintable("unknown dialog step " + step));
    }

    // One action of a sequence.
    void act(const QString& action) {
        // "setup:" opens the dialog from the menu, which pauses the ticks; "modem:" from the
        // popup menu, which leaves them running.
        if (action.startsWith("setup:") || action.startsWith("modem:")) {
            // Both prefixes have six characters, so the rest is the list of steps. "setup:start
            // 0.00,Luk" becomes "start 0.00" and "Luk", which types a start price and then presses
            // the button that saves.
            const QStringList steps = action.mid(6).split(QLatin1Char(','));
            app.t.modals.expect<TBeregningForm>([this, steps](TBeregningForm&) {
                for (const QString& step : steps)
                    inDialog(step);
            });
            (action.startsWith("setup:") ? f.Beregning : f.Modem1)->trigger();
        } else {
            const QStringList w = action.split(QLatin1Char(' '));
            if (w[0] == "auto") { // an automatic session of so many seconds
                // The carrier must be up before the ticks and down before the last one, which lets
                // the meter notice the end. With 60 a minute, "auto 3" brings 3.00 and three
                // seconds; the closing tick adds neither money nor time.
                app.t.carrier.set(f.ComPort, true);
                app.tick(w[1].toInt());
                app.t.carrier.set(f.ComPort, false);
                app.tick();
            } else if (w[0] == "manual") { // Start, so many ticks, Stop
                // The same button starts and stops. Here "manual 2" brings 3.00 but only two
                // seconds, so the amounts for manual sessions in the tables are one unit higher
                // than the number of ticks.
                QTest::mouseClick(f.Button2, Qt::LeftButton);
                app.tick(w[1].toInt());
                QTest::mouseClick(f.Button2, Qt::LeftButton);
            } else if (w[0] == "drop") { // the carrier goes down
                app.t.carrier.set(f.ComPort, false);
                app.tick();
            } else if (w[0] == "skift") {
                // The list is opened by the menu action, so its choice is set beforehand. A
                // question that should come up during the switch needs a separate "answer" action
                // before this one.
                pick(w[1]);
                f.Skiftudbyder->trigger();
            } else if (w[0] == "reset") {
                answer(true);
                f.Res->trigger();
            } else if (w[0] == "answer") {
                // Leaves a reply for whatever the following action opens. Only "OK" presses the
                // first button; another word, such as "Fejl", presses the second.
                answer(w[1] == "OK");
            } else if (w[0] == "display") {
                f.Display->trigger();
            } else if (w[0] == "move") {
                f.move(w[1].toInt(), w[2].toInt());
            } else if (w[0] == "exit") {
                // Leaving by the menu asks first and needs a reply, while "close" prepares none.
                // The sequences use both ways out, as both must store the session.
                answer(true);
                f.Exit->trigger();
            } else if (w[0] == "close") {
                f.close();
            } else {
                QFAIL(qPrintable("unknown action " + action));
            }
        }
        // The setup dialog from the menu starts the timer again; the test drives the ticks.
        f.Timer1->stop();
    }
    void run(const QStringList& actions) {
        for (const QString& action : actions) {
            act(action);
            // A failed check inside act() leaves only the function it stands in. Without this test
            // the remaining actions would run on a meter in an unexpected state and bury the first
            // failure under others.
            if (QTest::currentTestFailed())
                return;
        }
    }
    // Every window the actions expected was shown. (A handler that failed has already
    // failed the test through its general error box.)
    void checkClean() const { QCOMPARE(app.t.modals.pending(), 0); }
};

} // namespace

// The tables describe what a user does as short texts, which Meter turns into clicks, menu actions
// and ticks. What counts is the file left at the end, so a new case is normally just a new row.
class TestSequences : public QObject {
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void restart_data();
    void restart();
    void priceAfterProviderSwitchInDialog_data();
    void priceAfterProviderSwitchInDialog();
    void queuedTickIgnoredInsideSetup();
};

void TestSequences::sequences_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("actions");
    // Only the listed entries are compared. Tele starts at 10.00 and Net at 20.00, both without
    // online time, so each expected total can be worked out from the actions.
    QTest::addColumn<QStringList>("file");

    // Three seconds make 10.00 + 3.00 = 13.00. A total of 16.00 would mean that the session was
    // added again by the dialog or at closing, and 10.00 that cancelling threw it away.
    QTest::newRow("stop, setup, Fortryd")
        << automaticPair << QStringList{"auto 3", "setup:Fortryd", "close"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=3", "Net/total=20.00"};
    QTest::newRow("stop, setup, close box, exit")
        << automaticPair << QStringList{"auto 3", "setup:closebox", "exit"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=3"};
    // Nothing closes the meter here, so the file must hold the total and the new start price as
    // soon as the dialog is left. Saving the options must not put back the total from before the
    // session.
    QTest::newRow("stop, Luk at the first showing")
        << automaticPair << QStringList{"auto 3", "setup:start 0.00,Luk"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=3", "Tele/start=0.00"};
    QTest::newRow("stop, setup twice, close")
        << automaticPair << QStringList{"auto 3", "setup:Fortryd", "setup:closebox", "close"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=3"};
    // 10.00 + 3.00 + 2.00 = 15.00 and 3 + 2 = 5 seconds: the second session builds on the first,
    // even though a cancelled dialog lies between them.
    QTest::newRow("two sessions with the setup between")
        << automaticPair << QStringList{"auto 3", "setup:Fortryd", "auto 2", "close"}
        << QStringList{"Tele/total=15.00", "Tele/totalsecund=5"};
    // Resetting clears the display of the session, but its 3.00 are already owed and stay in the
    // provider's total.
    QTest::newRow("reset, setup, Fortryd")
        << automaticPair << QStringList{"auto 3", "reset", "setup:Fortryd", "close"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=3"};
    // Cancelling doesn't bring back automatic metering: starting by hand has switched it off, and
    // radio1 goes from 1 to 0 in the file.
    QTest::newRow("manual session, setup, Fortryd")
        << automaticPair << QStringList{"manual 2", "setup:Fortryd", "close"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=2", "Tele/radio1=0"};
    QTest::newRow("session, Skift Udbyder, back")
        << automaticPair << QStringList{"auto 5", "skift Net", "skift Tele", "close"}
        << QStringList{"Boss/boss=Tele", "Tele/total=15.00", "Tele/totalsecund=5",
                       "Net/total=20.00", "Net/totalsecund=0"};
    // The money follows the provider in use at the time: five seconds go to Tele, 10.00 to 15.00,
    // and two to Net, 20.00 to 22.00.
    QTest::newRow("session, Skift Udbyder, session")
        << automaticPair << QStringList{"auto 5", "skift Net", "auto 2", "close"}
        << QStringList{"Boss/boss=Net", "Tele/total=15.00", "Tele/totalsecund=5", "Net/total=22.00",
                       "Net/totalsecund=2"};
    QTest::newRow("language switch between sessions")
        << automaticPair << QStringList{"auto 3", "setup:english,Luk", "auto 2", "close"}
        << QStringList{"Tele/total=15.00", "Tele/totalsecund=5", "Sprog/sprog=1"};
    // Net is set to automatic metering, so switching to it raises the question. The second answer
    // turns that off for Net alone; ports and programs must stay with their own providers, which
    // is why the two have different ones.
    QTest::newRow("mouse-lock Fejl during Skift Udbyder")
        << mixedPair << QStringList{"manual 2", "answer Fejl", "skift Net", "close"}
        << QStringList{
               "Boss/boss=Net",          "Tele/total=13.00", "Tele/totalsecund=2", "Tele/port=2",
               "Tele/program=/bin/tele", "Tele/radio1=0",    "Net/total=20.00",    "Net/port=3",
               "Net/program=/bin/net",   "Net/radio1=0"};
    // Cancelling returns to Tele and drops the typed start price. What the answer changed in Net
    // stays, so its radio1 is 0 although the dialog was cancelled.
    QTest::newRow("mouse-lock Fejl after the dialog's list, then Fortryd")
        << mixedPair << QStringList{"setup:start 0.99,answer Fejl,pick Net,Fortryd"}
        << QStringList{"Boss/boss=Tele",       "Tele/start=0", "Tele/total=10.00",
                       "Tele/port=2",          "Net/start=0",  "Net/port=3",
                       "Net/program=/bin/net", "Net/radio1=0", "Net/total=20.00"};
    // The reply to the mouse-lock question is prepared before the box is clicked, while zero-total
    // prepares its own. Cancelling must undo both the cleared total and the typed price.
    QTest::newRow("mouse-lock Fejl in the dialog, then Fortryd")
        << mixedPair << QStringList{"setup:zero-total,start 0.99,answer Fejl,auto-box,Fortryd"}
        << QStringList{"Tele/total=10.00", "Tele/start=0", "Tele/radio1=0"};
    // The new provider starts as a copy of the current one without its totals; the session
    // stays Tele's.
    QTest::newRow("session, a new provider named, close")
        << automaticPair << QStringList{"auto 3", "setup:name New,Luk", "close"}
        << QStringList{"Boss/boss=New",     "Boss/alle=3",        "AlleBoss/3=New",
                       "Tele/total=13.00",  "Tele/totalsecund=3", "New/total=0.00",
                       "New/totalsecund=0", "Net/total=20.00"};
    // Opened from the popup menu, the dialog lets the ticks through, so the session begins and
    // runs inside it. Cancelling must neither end the session nor lose its three seconds.
    QTest::newRow("session running across the dialog's Fortryd")
        << automaticPair << QStringList{"modem:online 3,Fortryd", "drop", "close"}
        << QStringList{"Tele/total=13.00", "Tele/totalsecund=3"};
    // The session began with Tele and is charged there, even though Net is the provider when the
    // carrier drops. Unlike the pick without a session, this one is not taken back by cancelling.
    QTest::newRow("provider picked in the dialog during a session")
        << automaticPair << QStringList{"modem:online 3,pick Net,Fortryd", "drop", "close"}
        << QStringList{"Boss/boss=Net", "Tele/total=13.00", "Tele/totalsecund=3", "Net/total=20.00",
                       "Net/totalsecund=0"};
    QTest::newRow("exit after a session") << automaticPair << QStringList{"auto 3", "exit"}
                                          << QStringList{"Tele/total=13.00", "Tele/totalsecund=3"};
    // The automatic session brings 3.00 and the manual one of two ticks another 3.00, which makes
    // 16.00 with 3 + 2 = 5 seconds.
    QTest::newRow("manual session after an automatic one")
        << automaticPair << QStringList{"auto 3", "manual 2", "close"}
        << QStringList{"Tele/total=16.00", "Tele/totalsecund=5"};
}

void TestSequences::sequences() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, actions);
    QFETCH(QStringList, file);
    Meter m(ini);
    m.run(actions);
    // Checks that fail inside run() don't end this function. Leaving here keeps a broken sequence
    // from also reporting windows that were never reached and a file that was never completed.
    if (QTest::currentTestFailed())
        return;
    m.checkClean();
    compareFile(m.app.iniBytes(), file);
}

// Covers what a user would notice after starting again: provider, language, totals, window
// position and display size. Rows without a "move" expect the position 196, 223.
void TestSequences::restart_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("menu"); // the first menu's title: the language
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("large");

    QTest::newRow("exit after a session") << QStringList{"auto 3", "move 300 200", "exit"} << "Tele"
                                          << "Udbyder: Tele"
                                          << "Fil"
                                          << "13.00" << 3 << QPoint(300, 200) << false;
    QTest::newRow("English and the large display")
        << QStringList{"auto 3", "setup:english,Luk", "display", "move 40 50", "close"} << "Tele"
        << "Provider: Tele"
        << "File"
        << "13.00" << 3 << QPoint(40, 50) << true;
    // Only Net's own values may appear: 20.00 + 2.00 and two seconds. Tele's five seconds belong
    // to the other section and must not be shown.
    QTest::newRow("another provider")
        << QStringList{"auto 5", "skift Net", "auto 2", "close"} << "Net"
        << "Udbyder: Net"
        << "Fil"
        << "22.00" << 2 << QPoint(196, 223) << false;
    QTest::newRow("setup cancelled after a session")
        << QStringList{"auto 4", "setup:Fortryd", "close"} << "Tele"
        << "Udbyder: Tele"
        << "Fil"
        << "14.00" << 4 << QPoint(196, 223) << false;
}

void TestSequences::restart() {
    QFETCH(QStringList, actions);
    QFETCH(QString, provider);
    QFETCH(QString, panel);
    QFETCH(QString, menu);
    QFETCH(QString, total);
    QFETCH(int, seconds);
    QFETCH(QPoint, position);
    QFETCH(bool, large);
    QByteArray saved;
    {
        // The first meter lives in a block of its own and is gone before the second starts. Only
        // the bytes of its file are handed on, so nothing can pass between the two in memory.
        Meter first(automaticPair);
        first.run(actions);
        if (QTest::currentTestFailed())
            return;
        first.checkClean();
        saved = first.app.iniBytes();
    }
    Meter second(saved);
    TForm1& f = second.f;
    QCOMPARE(f.ProviderName, provider);
    QCOMPARE(f.StatusBar2->panelText(2), panel);
    QCOMPARE(withoutMnemonic(f.Fil->title()), menu);
    QCOMPARE(f.StatusBar1->panelText(3), total);
    QCOMPARE(int(f.meter.TotalSeconds), seconds);
    QCOMPARE(f.pos(), position);
    // Asks for the panel's own state. Whether a widget is visible also depends on the windows
    // around it, which is not the question here.
    QCOMPARE(!f.StatusBar3->isHidden(), large);
    second.checkClean();
}

void TestSequences::priceAfterProviderSwitchInDialog_data() {
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QByteArray>("netKeys");
    QTest::addColumn<QString>("column");
    QTest::addColumn<float>("price");
    // Typing the name and picking it from the list reach the switch by different ways, so each
    // price case is run with both.
    for (const bool typed : {true, false}) {
        const QByteArray how = typed ? "typed, " : "picked, ";
        QTest::newRow(how + "provider's own price")
            << typed << QByteArray() << "0.20 / 0.90" << 0.9f;
        // The rest of the week from 19:30 to 07:30; the clock says 20:00 on a Monday.
        QTest::newRow(how + "period in force")
            << typed << QByteArray("check4=1\r\n") << "0.20 / 0.32" << 0.32f;
    }
}

void TestSequences::priceAfterProviderSwitchInDialog() {
    QFETCH(bool, typed);
    QFETCH(QByteArray, netKeys);
    QFETCH(QString, column);
    QFETCH(float, price);
    // The extra keys come last and so fall into the [Net] section. check4 switches on the third
    // period, whose times and price of 0.32 are left to the defaults.
    TestApp app("[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
                "[Tele]\r\nprcheck3=0\r\nstart=0.10\r\nminute=0.50\r\n"
                "[Net]\r\nprcheck3=0\r\nstart=0.20\r\nminute=0.90\r\n" +
                netKeys);
    // Set before the start, so that the meter never works with another time and the period is in
    // force throughout.
    app.t.clock.set(1997, 1, 13, 20, 0);
    app.start();
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    if (typed) {
        Meter::typeOver(s.Edit1, QStringLiteral("Net"));
    } else {
        app.t.modals.expect<TBossSelectionForm>([](TBossSelectionForm& b) {
            b.ListBox1->setCurrentIndex(b.ListBox1Items->index(1));
            b.ListBox1Click();
        });
        QTest::mouseClick(s.BitBtn1, Qt::LeftButton);
    }
    QCOMPARE(app.form1().ProviderName, QStringLiteral("Net"));
    // The field shows the provider's normal minute price even while a period applies. The panel
    // and the current price below must show 0.32 in that case, so the two must not be taken from
    // the same value.
    QCOMPARE(s.Edit3->text(), QStringLiteral("0.90"));
    QCOMPARE(app.form1().StatusBar1->panelText(4), column);
    COMPARE_EXACT(app.form1().CurrentMinutePrice, price);
}

// A tick already queued when "Opsætning" stopped the timer would run inside the dialog and
// could start an automatic session there.
void TestSequences::queuedTickIgnoredInsideSetup() {
    Meter m(automaticPair);
    // Port 1 is the one in the provider's settings. With the carrier up and automatic metering on,
    // a tick that got through would start a session.
    m.app.t.carrier.set(1, true);
    const int reads = m.app.t.carrier.reads;
    // Shows that the dialog really opened; without it the checks on the carrier and the meter
    // would also pass if the handler had never run.
    bool ranInside = false;
    m.app.t.modals.expect<TBeregningForm>([&](TBeregningForm& s) {
        QCoreApplication::processEvents(); // the dialog's loop delivers what was queued
        ranInside = true;
        QTest::mouseClick(s.Button4, Qt::LeftButton);
    });
    // Sends the timer's signal by hand, without waiting for the interval. It must come before the
    // dialog is opened, so that the tick is already waiting at that moment.
    QVERIFY(QMetaObject::invokeMethod(m.f.Timer1, "timeout"));
    m.f.Beregning->trigger();
    QVERIFY(ranInside);
    // The count was taken before the tick was sent. If it is unchanged, the tick was dropped
    // before it looked at the carrier, which is stricter than finding no session running.
    QCOMPARE(m.app.t.carrier.reads, reads);
    QVERIFY(!m.f.meter.Running);
    // Leaving the dialog starts the timer again. It is stopped before the remaining events are
    // delivered, and this comes after the checks so that a late tick can't change what they look
    // at.
    m.f.Timer1->stop();
    QCoreApplication::processEvents();
    m.checkClean();
}

QTEST_MAIN(TestSequences)
#include "tst_sequences.moc"
