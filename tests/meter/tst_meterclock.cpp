// The meter on its clocks: seconds the program could not tick, a sleeping machine, a wall
// clock that jumps, midnight, and the figures a session leaves in the window, the log and
// the settings file.
#include "meter/core/form1.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/inivalues.h"
#include "tests/support/loggedsessions.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// Looks a key up in the settings file as it stands on disk, so a caller sees only what the program
// has already written there. The section prefix is lower case although the file itself has [Tele].
QString iniValue(TestApp& app, const QString& key) {
    return fileValues(app.iniBytes()).value(QStringLiteral("tele/") + key);
}

// The wall clock one second on, and a tick.
void second(TestApp& app, int count = 1) {
    // The wall clock moves before the tick, so the tick already sees the new second. With a count
    // of 0 nothing ticks at all, which the "no tick" row further down relies on.
    for (int i = 0; i < count; ++i) {
        app.t.clock.set(app.t.clock.now().addSecs(1));
        app.tick();
    }
}

// With this profile the tests start a session by raising the carrier on port 1, while Manual needs
// a click on Button2. Both cost 0.60 a minute, so one second is 0.01, which is the step behind the
// amounts expected below.
const QByteArray Automatic = tele("start=0.10\r\nminute=0.60\r\nradio1=1\r\nport=1\r\n");
const QByteArray Manual = tele("start=0.12\r\nminute=0.60\r\n");
} // namespace

// Each test builds its own TestApp, with its own clock, settings and log, so the tests share no
// state and can run alone or in any order.
class TestMeterClock : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a test with its table by name: the slot ending in _data runs first and the
    // test then runs once per row. Renaming one of the two means renaming the other.
    void stalledTicksAreCharged_data();
    void stalledTicksAreCharged();
    void sleep_data();
    void sleep();
    void wallClockJumps_data();
    void wallClockJumps();
    void workingDateAtMidnight_data();
    void workingDateAtMidnight();
    void newProviderStartsWithoutTotals();
    void stopShowsWhatTheLogHas_data();
    void stopShowsWhatTheLogHas();
    void pausedSessionIsOneSession();
};

void TestMeterClock::stalledTicksAreCharged_data() {
    QTest::addColumn<bool>("automatic");
    QTest::newRow("carrier session") << true;
    QTest::newRow("manual session") << false;
}

// Two meters live through the same 30 seconds, one of them with a gap in its ticks, and must end
// with the same amount, time, panels and saved total. The amounts are compared exactly, so
// charging the gap in a way that rounds differently from second by second fails here.
void TestMeterClock::stalledTicksAreCharged() {
    QFETCH(bool, automatic);
    // One meter ticks every second; the other is held up for 20 of them.
    TestApp ticking(automatic ? Automatic : Manual), stalled(automatic ? Automatic : Manual);
    for (TestApp* app : {&ticking, &stalled}) {
        app->start();
        app->t.carrier.set(1, true);
        if (!automatic)
            app->form1().Button2Click();
        second(*app, 5);
    }
    second(ticking, 21);
    // The elapsed time and the wall clock are moved separately, and neither call ticks. The single
    // tick that follows then has 21 seconds to account for, the 20 missed and its own, against 21
    // separate ticks on the other meter.
    stalled.t.clock.pass(20000);
    stalled.t.clock.set(stalled.t.clock.now().addSecs(20));
    second(stalled);
    second(ticking, 4);
    second(stalled, 4);
    TForm1& a = ticking.form1();
    TForm1& b = stalled.form1();
    COMPARE_EXACT(b.meter.SessionAmount, a.meter.SessionAmount);
    QCOMPARE(b.meter.TotalSeconds, a.meter.TotalSeconds);
    // 5 ticks, 20 seconds held up, 1 tick and 4 more make 30.
    QCOMPARE(b.meter.SessionSeconds, std::uint16_t(30));
    QCOMPARE(b.StatusBar1->panelText(1), a.StatusBar1->panelText(1));
    QCOMPARE(b.StatusBar1->panelText(2), a.StatusBar1->panelText(2));
    QCOMPARE(b.StatusBar1->panelText(3), a.StatusBar1->panelText(3));
    // The session is still running here. Closing the window is what ends it, so the settings file
    // and the log are read only after this.
    for (TestApp* app : {&ticking, &stalled})
        app->form1().close();
    QCOMPARE(iniValue(stalled, QStringLiteral("total")),
             iniValue(ticking, QStringLiteral("total")));
    QCOMPARE(iniValue(stalled, QStringLiteral("totalsecund")), QStringLiteral("30"));
    const auto log = loggedSessions(stalled.dir());
    QCOMPARE(log.size(), std::size_t(1));
    QCOMPARE(log[0].seconds, std::int64_t(30));
    QCOMPARE(log[0].start.secsTo(log[0].end), std::int64_t(30));
}

void TestMeterClock::sleep_data() {
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("lineAfter");
    QTest::addColumn<bool>("runningAfter");
    QTest::addColumn<int>("seconds"); // counted when the meter closes
    // Ten seconds, a minute asleep, then five more ticks.
    QTest::newRow("line held") << true << true << true << 10 + 60 + 5;
    QTest::newRow("line dropped") << true << false << false << 10;
    // The line is down after the sleep in this row too, yet the session runs on: a session started
    // by hand does not depend on the carrier.
    QTest::newRow("manual session") << false << false << true << 10 + 60 + 5;
}

// Whether a minute asleep is charged depends on what the first tick after it finds: a session that
// goes on counts the minute, and one whose line is gone ends as if the sleep had not happened.
void TestMeterClock::sleep() {
    QFETCH(bool, automatic);
    QFETCH(bool, lineAfter);
    QFETCH(bool, runningAfter);
    QFETCH(int, seconds);
    TestApp app(automatic ? Automatic : Manual);
    app.start();
    TForm1& f = app.form1();
    app.t.carrier.set(1, true);
    if (!automatic)
        f.Button2Click();
    second(app, 10);
    const QString amountBefore = f.StatusBar1->panelText(2);
    // The clock is told of a sleep here, not of plain passing time as in the stalled test. The
    // carrier gets its new state before the next tick, so the first tick after waking already sees
    // a dropped line.
    app.t.clock.sleep(60000);
    app.t.clock.set(app.t.clock.now().addSecs(60));
    app.t.carrier.set(1, lineAfter);
    second(app, 5);
    QCOMPARE(f.meter.Running, runningAfter);
    if (!runningAfter) // nothing of the sleep charged
        QCOMPARE(f.StatusBar1->panelText(2), amountBefore);
    f.close();
    // The file keeps minutes and seconds apart: 75 seconds are stored as totalminute 1 and
    // totalsecund 15.
    QCOMPARE(iniValue(app, QStringLiteral("totalminute")).toInt() * 60 +
                 iniValue(app, QStringLiteral("totalsecund")).toInt(),
             seconds);
    const auto log = loggedSessions(app.dir());
    QCOMPARE(log.size(), std::size_t(1));
    QCOMPARE(log[0].seconds, std::int64_t(seconds));
    // A dropped line ends the session when the sleep began.
    QCOMPARE(log[0].start.secsTo(log[0].end), std::int64_t(seconds));
}

void TestMeterClock::wallClockJumps_data() {
    QTest::addColumn<int>("jump"); // seconds the wall clock is moved mid-session
    QTest::newRow("an hour back") << -3600;
    QTest::newRow("an hour forward") << 3600;
}

// A jump of the wall clock must change neither the charge nor the logged times. Two meters run 30
// ticks, one clock is moved by an hour, and both run 30 more; total and settings file must then be
// identical.
void TestMeterClock::wallClockJumps() {
    QFETCH(int, jump);
    TestApp steady(Manual), jumped(Manual);
    for (TestApp* app : {&steady, &jumped}) {
        app->start();
        app->t.clock.set(2026, 12, 22, 10, 0, 0);
        app->form1().Button2Click();
        second(*app, 30);
    }
    jumped.t.clock.set(jumped.t.clock.now().addSecs(jump));
    for (TestApp* app : {&steady, &jumped}) {
        second(*app, 30);
        app->form1().Button2Click();
        app->form1().close();
    }
    COMPARE_EXACT(jumped.form1().meter.ProviderTotal, steady.form1().meter.ProviderTotal);
    QCOMPARE(jumped.iniBytes(), steady.iniBytes());
    const auto log = loggedSessions(jumped.dir());
    QCOMPARE(log.size(), std::size_t(1));
    QCOMPARE(log[0].seconds, std::int64_t(60));
    QCOMPARE(log[0].start, QDateTime(QDate(2026, 12, 22), QTime(10, 0, 0)));
    // At the stop the jumped wall clock reads 09:01:00 or 11:01:00. The logged end is still the
    // start plus the 60 counted seconds, so it cannot be taken from the wall clock at that moment.
    QCOMPARE(log[0].end, QDateTime(QDate(2026, 12, 22), QTime(10, 1, 0)));
}

void TestMeterClock::workingDateAtMidnight_data() {
    QTest::addColumn<QDate>("chosen"); // a date the user chose; none: the calendar's
    QTest::addColumn<float>("price");  // of the session started after midnight
    QTest::addColumn<QString>("shown");
    // Friday night into Saturday, whose period charges 0.24.
    QTest::newRow("calendar") << QDate() << 0.24f << QStringLiteral("18-01-1997");
    QTest::newRow("chosen Thursday") << QDate(1997, 1, 16) << 0.60f << QStringLiteral("16-01-1997");
}

// The price follows the working date at the moment a session starts. No session runs across
// midnight here: five ticks take the idle meter from 23:59:57 to 00:00:02, and only then is one
// started.
void TestMeterClock::workingDateAtMidnight() {
    QFETCH(QDate, chosen);
    QFETCH(float, price);
    QFETCH(QString, shown);
    TestApp app(tele("start=0\r\nminute=0.60\r\ncheck1=1\r\nday1=7\r\n"));
    app.t.clock.set(1997, 1, 17, 23, 59, 57);
    app.start();
    TForm1& f = app.form1();
    // An invalid QDate in the row means that the user chose nothing. A chosen date must outlast
    // midnight, so Thursday's 0.60 still applies on Saturday.
    if (chosen.isValid())
        app.forms().DatoForm->Calendar1()->setSelectedDate(chosen);
    QCOMPARE(f.CurrentMinutePrice, 0.60f);
    second(app, 5);
    f.Button2Click();
    COMPARE_EXACT(f.CurrentMinutePrice, price);
    QCOMPARE(app.forms().DatoForm->dateText(), shown);
    if (!chosen.isValid()) // the status line follows the new day by itself
        QCOMPARE(f.StatusBar2->panelText(1), shown);
}

void TestMeterClock::newProviderStartsWithoutTotals() {
    TestApp app(tele("start=0.15\r\nminute=0.60\r\ntotal=3.50\r\ntotalhour=1\r\ntotalminute=2\r\n"
                     "totalsecund=3\r\nvaluta=Euro\r\n"));
    app.start();
    TForm1& f = app.form1();
    // The handler is registered before the menu action is triggered, since it has to be in place
    // when the dialog opens. It selects the old name first so that typing replaces it.
    app.t.modals.expect<TBeregningForm>([](TBeregningForm& s) {
        s.Edit1->selectAll();
        QTest::keyClicks(s.Edit1, QStringLiteral("New"));
        QTest::mouseClick(s.Button2, Qt::LeftButton);
    });
    f.Beregning->trigger();
    QCOMPARE(f.ProviderName, QStringLiteral("New"));
    const QByteArray bytes = app.iniBytes();
    // indexOf gives -1 when the section is missing, so this is checked before the bytes are cut at
    // that position.
    const qsizetype at = bytes.indexOf("[New]\r\n");
    QVERIFY(at >= 0);
    // The current profile's prices and currency, none of its money or online time.
    QVERIFY2(bytes.mid(at).startsWith("[New]\r\nstart=0.15\r\ntotal=0.00\r\nminute=0.60\r\n"
                                      "totalhour=0\r\ntotalminute=0\r\ntotalsecund=0\r\n"
                                      "valuta=Euro\r\n"),
             bytes.mid(at, 200).constData());
    // Adding a provider leaves the old one's money and time in the file. Both comparisons depend
    // on key order, which differs: total comes after start in [New] and after minute in [Tele].
    QVERIFY(bytes.contains("[Tele]\r\nprcheck3=0\r\nstart=0.15\r\nminute=0.60\r\ntotal=3.50\r\n"
                           "totalhour=1\r\ntotalminute=2\r\ntotalsecund=3\r\n"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("0.00"));
}

void TestMeterClock::stopShowsWhatTheLogHas_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<QString>("total");
    // The start price 0.12 plus 81 seconds at 0.01 gives 0.93: the 80 ticks and the second charged
    // at the start. That extra second is paid for but not counted as time, so the log and the
    // window say 80 seconds, shown as 00:01.20.
    QTest::newRow("80 seconds") << 80 << QStringLiteral("00:01.20") << QStringLiteral("0.93");
    // Stopped before the first tick: the start price and the start's second.
    QTest::newRow("no tick") << 0 << QStringLiteral("00:00.00") << QStringLiteral("0.13");
}

void TestMeterClock::stopShowsWhatTheLogHas() {
    QFETCH(int, ticks);
    QFETCH(QString, elapsed);
    QFETCH(QString, total);
    TestApp app(Manual);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    second(app, ticks);
    f.Button2Click();
    const auto log = loggedSessions(app.dir());
    QCOMPARE(log.size(), std::size_t(1));
    QCOMPARE(log[0].seconds, std::int64_t(ticks));
    QCOMPARE(f.StatusBar1->panelText(1), durationText(log[0].seconds));
    QCOMPARE(f.StatusBar1->panelText(1), elapsed);
    QCOMPARE(f.StatusBar1->panelText(2), moneyText(log[0].amount));
    QCOMPARE(f.StatusBar1->panelText(3), total);
    // The total the window shows is the one the file holds, and the month's total the row's.
    QCOMPARE(iniValue(app, QStringLiteral("total")), f.StatusBar1->panelText(3));
    // The log holds one session, so the sum for its provider must equal that row in both money and
    // seconds.
    const auto totals = providerTotals(log);
    QCOMPARE(moneyText(toSingle(totals[0].amount)), moneyText(log[0].amount));
    QCOMPARE(totals[0].seconds, log[0].seconds);
}

// Starting again after a stop by hand continues the same session: the start price is charged once,
// and the log ends up with one record although the first stop had already ended a stretch of 20
// seconds.
void TestMeterClock::pausedSessionIsOneSession() {
    TestApp app(Manual);
    app.t.clock.set(2026, 12, 22, 10, 0, 0);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    second(app, 20);
    f.Button2Click();
    // Stopped by hand for 95 seconds.
    app.t.clock.pass(95000);
    app.t.clock.set(app.t.clock.now().addSecs(95));
    f.Button2Click();
    second(app, 10);
    f.Button2Click();
    // 0.12, one second at each start and thirty ticks, at 0.60.
    QCOMPARE(moneyText(f.meter.SessionAmount), QStringLiteral("0.44"));
    const auto log = loggedSessions(app.dir());
    QCOMPARE(log.size(), std::size_t(1));
    const SessionRecord& r = log[0];
    QCOMPARE(r.seconds, std::int64_t(30));
    QCOMPARE(r.pausedSeconds, std::int64_t(95));
    // From 10:00:00 to 10:02:05 is 125 seconds; less the 95 stopped, that leaves the 30 counted.
    // Start and end therefore span the pause, while seconds leaves it out.
    QCOMPARE(r.start.secsTo(r.end) - r.pausedSeconds, r.seconds);
    QCOMPARE(moneyText(r.amount), QStringLiteral("0.44"));
    QCOMPARE(iniValue(app, QStringLiteral("total")), QStringLiteral("0.44"));
    QVERIFY(sessionsCsv(log).endsWith(
        "\r\nTele,2026-12-22T10:00:00,2026-12-22T10:02:05,30,0.12,0.6,0.44,Kroner,manual,manual,"
        "95,0,0\r\n"));
    // The session window says how long it stood stopped.
    app.t.modals.expect<TSessionerForm>([](TSessionerForm& w) {
        w.showMonth(Month{2026, 12});
        // The pause is told only as a tooltip on column 2, where 95 seconds read 00:01.35. Column
        // 6 of the same row must give an empty QVariant, that is, no tooltip.
        const QModelIndex end = w.Sessions->index(0, 2);
        QCOMPARE(end.data(Qt::ToolTipRole).toString(), QStringLiteral("Stoppet i 00:01.35"));
        QCOMPARE(w.Sessions->index(0, 6).data(Qt::ToolTipRole), QVariant());
    });
    f.Sessioner->trigger();
}

QTEST_MAIN(TestMeterClock)
#include "tst_meterclock.moc"
