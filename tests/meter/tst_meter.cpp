// The meter: its tick, the session commands, automatic mode on the carrier line, start-up and
// the ways the program ends.
#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/startform.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// Gives the session amount as money text, so a test compares the two decimals a reader would see.
// Tests that care about the stored float itself use COMPARE_EXACT on the field instead.
QString amount(const TForm1& f) {
    return moneyText(f.meter.SessionAmount);
}

// Opens the ini file anew on each call, so the answer comes from what has been saved and not from
// the form's own fields. The "<missing>" default keeps a key that was never written apart from one
// written with an empty value.
QString iniValue(TestApp& app, const QString& section, const QString& key) {
    IniFile file(app.iniPath());
    return file.readString(section, key, QStringLiteral("<missing>"));
}
} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data supplies the rows
// for the slot named without that ending. A helper therefore belongs in the namespace above, not
// among these slots, where it would be run as a test. Each test builds its own TestApp with its
// own settings text, so no session, total or ini file carries over from one test to the next.
class TestMeter : public QObject {
    Q_OBJECT
private slots:
    // The tick.
    void automaticSessionCharges_data();
    void automaticSessionCharges();
    void amountFollowsSinglePrecision();
    void eachSecondChargedInDouble_data();
    void eachSecondChargedInDouble();
    void elapsedTextCarries_data();
    void elapsedTextCarries();
    void statusTextAndMarkByMode_data();
    void statusTextAndMarkByMode();
    void storedSixtySecondsCarryAtNextTick();
    void totalTimeStopsAtItsLargestValue();
    void sessionKeepsPriceAcrossPeriodBoundary();

    // The carrier line.
    void carrierStartsAndStops();
    void carrierOfOtherPortIsNotSeen();

    // Commands.
    void manualStartAndStop_data();
    void manualStartAndStop();
    void resetStartsFreshSession();
    void resetDeclinedChangesNothing();
    void automaticStartChargesDelay_data();
    void automaticStartChargesDelay();
    void automaticSessionButtonIsDisabled();
    void manualStartAfterAutomaticSessionFoldsItsAmount();
    void panicStopDuringAutomaticSession();
    void panicStopDuringManualSession();
    void manualStartSwitchesAutomaticModeOff();
    void automaticCommandSetsTitleAndSaves();

    // The price-limit notice.
    void noticeComesAgainOnlyInFreshSession_data();
    void noticeComesAgainOnlyInFreshSession();

    // Start-up and ending.
    void firstStartWithoutSettings();
    void startupRunsOnce();
    void startupStartsProgramsInRowOrder();
    void startupMinimised();
    void exitAsksFirst_data();
    void exitAsksFirst();
    void closeBoxDuringSessionSavesAmount();
    void endToEndAutomaticSession();
};

// The elapsed text runs one second behind the charge, because the tick that starts the session
// charges a second but still shows zero time. At 0.60 a minute a second costs 0.01, so tick 60
// shows 0.60 beside 00:00.59.
void TestMeter::automaticSessionCharges_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("elapsed");
    QTest::newRow("first tick") << 1 << "0.01"
                                << "00:00.00";
    QTest::newRow("second tick") << 2 << "0.02"
                                 << "00:00.01";
    QTest::newRow("sixtieth tick") << 60 << "0.60"
                                   << "00:00.59";
    // The carry into minutes: 61 ticks charge 61 x 0.01 = 0.61, and the 60 seconds before this
    // tick read 00:01.00, written as hours, colon, minutes, point, seconds.
    QTest::newRow("sixty-first tick") << 61 << "0.61"
                                      << "00:01.00";
}

void TestMeter::automaticSessionCharges() {
    QFETCH(int, ticks);
    QFETCH(QString, amount);
    QFETCH(QString, elapsed);
    TestApp app(tele("start=0\r\nminute=0.60\r\nradio1=1\r\nport=1\r\ndelay=0\r\n"));
    app.start();
    // The line is up before the first tick, so tick 1 both starts the session and charges its
    // first second. With start=0 and delay=0 nothing but the seconds enters the amount.
    app.t.carrier.set(1, true);
    app.tick(ticks);
    TForm1& f = app.form1();
    // The fetched column is also called amount and hides the helper, so the helper needs the
    // leading ::.
    QCOMPARE(::amount(f), amount);
    QCOMPARE(f.StatusBar1->panelText(2), amount);
    QCOMPARE(f.StatusBar3->panelText(1), amount);
    QCOMPARE(f.StatusBar1->panelText(1), elapsed);
    QCOMPARE(f.StatusBar4->panelText(0), elapsed);
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (%1)").arg(amount));
}

// Pins the accumulated rounding of an hour's session. The meter adds one second at a time to a
// float, so the result depends on the order of the roundings, and a rewrite as price times time
// would give a different last digit.
void TestMeter::amountFollowsSinglePrecision() {
    TestApp app(tele("start=0\r\nminute=0.47\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    app.tick(3599);
    // One charge at the start and one per tick, each step in double stored into single.
    float expected = 0.0f;
    // The price is a float widened to double, the share and the sum are taken in double, and the
    // result is rounded to float once per second. Moving a cast changes the final bits. 3600
    // rounds match the start's charge plus 3599 ticks.
    for (int i = 0; i < 3600; ++i)
        expected = float(double(expected) + double(0.47f) * (1.0 / 60.0));
    // QCOMPARE accepts a small relative difference between floats, which could hide the very
    // rounding tested here, so the comparison has to be exact.
    COMPARE_EXACT(f.meter.SessionAmount, expected);
    // Sixty minutes at 0.47 are 28.20 on paper. This check shows that the rounding really drifts
    // away from that value, so the loop above tests more than a plain product would.
    QVERIFY(f.meter.SessionAmount != 28.2f);
    // The running session is not part of ProviderTotal until a later fresh session folds it in.
    // DisplayedTotal already includes it, here 0 plus the session.
    COMPARE_EXACT(f.meter.ProviderTotal, 0.0f);
    COMPARE_EXACT(f.meter.DisplayedTotal, expected);
}

void TestMeter::eachSecondChargedInDouble_data() {
    QTest::addColumn<QByteArray>("minute");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("amount");
    // At these prices a share rounded to single precision before it is added, or a sum taken
    // in single precision, lands on the other side of a half cent.
    QTest::newRow("0.70 for 9 s") << QByteArray("0.70") << 9 << "0.10";
    // On paper each of these rows ends exactly on a half cent, so the tiny error of the summed
    // value decides the text: 0.05 x 6 / 60 = 0.005 shows 0.00, while 0.62 x 15 / 60 = 0.155 shows
    // 0.16. Ordinary half-up rounding cannot predict the expected texts.
    QTest::newRow("0.05 for 6 s") << QByteArray("0.05") << 6 << "0.00";
    QTest::newRow("0.62 for 15 s") << QByteArray("0.62") << 15 << "0.16";
    QTest::newRow("0.90 for 5 s") << QByteArray("0.90") << 5 << "0.07";
    QTest::newRow("0.45 for 2 s") << QByteArray("0.45") << 2 << "0.01";
    QTest::newRow("0.10 for 3 s") << QByteArray("0.10") << 3 << "0.00";
    QTest::newRow("0.99 for 10 s") << QByteArray("0.99") << 10 << "0.17";
}

void TestMeter::eachSecondChargedInDouble() {
    QFETCH(QByteArray, minute);
    QFETCH(int, seconds);
    QFETCH(QString, amount);
    TestApp app(tele("start=0\r\nminute=" + minute + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click(); // charges the first second
    app.tick(seconds - 1);
    QCOMPARE(f.StatusBar1->panelText(2), amount);
    QCOMPARE(f.StatusBar3->panelText(1), amount);
    QCOMPARE(f.StatusBar1->panelText(3), amount); // the total, nothing folded yet
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (%1)").arg(amount));
}

void TestMeter::elapsedTextCarries_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("elapsed");
    // Sixty seconds are a value to be carried: 0:59 and 60 seconds must come out as 01:00.00, with
    // the carry passing through both seconds and minutes. The tick's own second is not in the text
    // yet, or it would end in .01.
    QTest::newRow("into the first hour") << 0 << 59 << 60 << "01:00.00";
    QTest::newRow("a hundred hours") << 100 << 10 << 0 << "100:10.00";
    // Hours are padded to at least two digits but never cut, so five digits appear in full.
    QTest::newRow("hours with five digits") << 12345 << 0 << 7 << "12345:00.07";
}

void TestMeter::elapsedTextCarries() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(QString, elapsed);
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    // The counters are written straight into the running session, since reaching 12345 hours by
    // ticking would take over 44 million ticks. Writing them after the start keeps the start from
    // changing them.
    f.meter.SessionHours = std::uint16_t(hours);
    f.meter.SessionMinutes = std::uint16_t(minutes);
    f.meter.SessionSeconds = std::uint16_t(seconds);
    app.tick();
    QCOMPARE(f.meter.ElapsedText, elapsed);
    QCOMPARE(f.StatusBar1->panelText(1), elapsed);
}

// Each row lists what three ticks in a row must show. The manual mark stays a point, while the
// automatic mark alternates between a colon and a blank. The samples column expects one reading of
// the line per tick in automatic mode and none in manual mode.
void TestMeter::statusTextAndMarkByMode_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<int>("samples"); // readings of the carrier line
    const QString idleDa = QStringLiteral("Undersøger com 2");
    QTest::newRow("manual, Danish")
        << QByteArray() << QStringList(3, QStringLiteral("Tryk på Start/Stop"))
        << QStringList(3, QStringLiteral(".")) << 0;
    QTest::newRow("manual, English") << QByteArray("[Sprog]\r\nsprog=1\r\n")
                                     << QStringList(3, QStringLiteral("Press Start/Stop"))
                                     << QStringList(3, QStringLiteral(".")) << 0;
    QTest::newRow("automatic, Danish")
        << QByteArray("radio1=1\r\nport=2\r\n") << QStringList(3, idleDa)
        << QStringList{QStringLiteral(":"), QStringLiteral(" "), QStringLiteral(":")} << 3;
    // A sprog value of 7 gives the English text just as 1 does, so the language is not chosen by
    // comparing with 1 alone.
    QTest::newRow("automatic, English, other language value")
        << QByteArray("radio1=1\r\nport=3\r\n[Sprog]\r\nsprog=7\r\n")
        << QStringList(3, QStringLiteral("Checking com 3"))
        << QStringList{QStringLiteral(":"), QStringLiteral(" "), QStringLiteral(":")} << 3;
}

void TestMeter::statusTextAndMarkByMode() {
    QFETCH(QByteArray, keys);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, marks);
    QFETCH(int, samples);
    TestApp app(tele(keys));
    app.start();
    TForm1& f = app.form1();
    // The large display shows the mark too.
    f.forms().BeregningForm->CheckBox8->setChecked(true);
    for (int i = 0; i < texts.size(); ++i) {
        app.tick();
        QCOMPARE(f.StatusBar2->panelText(0), texts[i]);
        QCOMPARE(f.StatusBar2->panelText(3), marks[i]);
        QCOMPARE(f.StatusBar3->panelText(0), marks[i]);
    }
    // The carrier is never raised here, so the three automatic ticks read the line without
    // starting a session.
    QVERIFY(!f.meter.Running);
    QCOMPARE(app.t.carrier.reads, samples);
}

// A stored second count of 60 is accepted and put right by the next tick: 1:59:60 becomes 2:00:00,
// and the tick's own second makes it 2:00:01. The manual start charges a second of money but adds
// none to the total time, otherwise the result would be 2:00:02.
void TestMeter::storedSixtySecondsCarryAtNextTick() {
    TestApp app(tele("totalhour=1\r\ntotalminute=59\r\ntotalsecund=60\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    app.tick();
    QCOMPARE(f.meter.TotalHours, std::uint16_t(2));
    QCOMPARE(f.meter.TotalMinutes, std::uint16_t(0));
    QCOMPARE(f.meter.TotalSeconds, std::uint16_t(1));
}

// The total hours are a 16-bit number, and one more than 65535 would wrap to 0 and lose the whole
// total. From 65535:59:58 the first of the five ticks reaches second 59 and the other four must
// leave the time there, without a message. The stop then saves the same limit.
void TestMeter::totalTimeStopsAtItsLargestValue() {
    TestApp app(tele("totalhour=65535\r\ntotalminute=59\r\ntotalsecund=58\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    app.tick(5);
    QCOMPARE(f.meter.TotalHours, std::uint16_t(65535));
    QCOMPARE(f.meter.TotalMinutes, std::uint16_t(59));
    QCOMPARE(f.meter.TotalSeconds, std::uint16_t(59));
    QVERIFY(app.t.messages.boxes.empty());
    f.Button2Click();
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("totalhour")),
             QStringLiteral("65535"));
}

// The minute price is chosen when a session is started or resumed, not at each tick. The clock
// passes 19:31 while the session runs, and the price must hold at 0.50 until the next press of
// Start.
void TestMeter::sessionKeepsPriceAcrossPeriodBoundary() {
    // Period 3 covers the rest of the week from 19:31 on; the 13th of January 1997 is a Monday.
    TestApp app(tele("minute=0.50\r\ncheck4=1\r\n"));
    app.t.clock.set(1997, 1, 13, 19, 0);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    COMPARE_EXACT(f.CurrentMinutePrice, 0.50f);
    app.t.clock.set(1997, 1, 13, 19, 45);
    app.tick(3);
    COMPARE_EXACT(f.CurrentMinutePrice, 0.50f);
    // Two presses: the first pauses the session, the second resumes it at 19:45. Resuming picks
    // the price anew, so the rest of the session is charged at 0.32 although the session is not a
    // fresh one.
    f.Button2Click();
    f.Button2Click();
    COMPARE_EXACT(f.CurrentMinutePrice, 0.32f);
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.12 / 0.32"));
}

// One automatic session from idle to idle and into the next: the line going up starts it within a
// tick, and the line going down ends it within a tick. The sums are 0.10 + 0.01 = 0.11 at the
// start, and 0.15 after four more seconds.
void TestMeter::carrierStartsAndStops() {
    TestApp app(tele("start=0.10\r\nminute=0.60\r\nradio1=1\r\nport=2\r\n"));
    app.start();
    TForm1& f = app.form1();
    app.tick();
    QVERIFY(!f.meter.Running);

    app.t.carrier.set(2, true);
    app.tick();
    QVERIFY(f.meter.Running);
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Tilsluttet..."));
    QCOMPARE(amount(f), QStringLiteral("0.11")); // start price and the first second
    QVERIFY(!f.Belbialt->isEnabled());
    QVERIFY(f.Panik->isEnabled());

    app.tick(4);
    // Taken before the line drops, because the tick that sees the drop must stop the session
    // without adding to this amount.
    const float charged = f.meter.SessionAmount;
    app.t.carrier.set(2, false);
    app.tick();
    QVERIFY(!f.meter.Running);
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Undersøger com 2"));
    COMPARE_EXACT(f.meter.SessionAmount, charged); // nothing charged in the tick that stopped it
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (0.15)"));
    QVERIFY(f.Belbialt->isEnabled());
    QVERIFY(!f.Panik->isEnabled());
    // Every stop saves, the total with the session's amount in it as the window shows it; the
    // amount is folded into the total in memory at the next fresh session.
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("totalsecund")),
             QStringLiteral("5"));
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("total")),
             QStringLiteral("0.15"));

    app.t.carrier.set(2, true);
    app.tick();
    // The exact comparison works because the total began at zero, so folding adds the old amount
    // to 0 and no rounding enters. The new session then starts from its own start price, back at
    // 0.11.
    COMPARE_EXACT(f.meter.ProviderTotal, charged);
    QCOMPARE(moneyText(f.meter.ProviderTotal), QStringLiteral("0.15"));
    QCOMPARE(amount(f), QStringLiteral("0.11"));
}

void TestMeter::carrierOfOtherPortIsNotSeen() {
    for (int port = 1; port <= 4; ++port) {
        TestApp app(tele("radio1=1\r\nport=" + QByteArray::number(port) + "\r\n"));
        app.start();
        // Raises the three other lines and leaves the watched one down, so a session starting on
        // the next tick could only come from reading the wrong port. Raising the right one
        // afterwards shows that the meter was watching at all.
        for (int other = 1; other <= 4; ++other)
            app.t.carrier.set(other, other != port);
        app.tick();
        QVERIFY2(!app.form1().meter.Running, qPrintable(QString::number(port)));
        QCOMPARE(app.t.carrier.lastPort, port);
        app.t.carrier.set(port, true);
        app.tick();
        QVERIFY(app.form1().meter.Running);
    }
    // A stored port with no line behind it watches nothing and raises nothing.
    TestApp app(tele("radio1=1\r\nport=300\r\n"));
    app.start();
    app.t.carrier.set(4, true);
    app.tick();
    QVERIFY(!app.form1().meter.Running);
    QCOMPARE(app.form1().StatusBar2->panelText(0), QStringLiteral("Undersøger com 300"));
    QVERIFY(app.t.messages.boxes.empty());
}

// At 0.60 a minute each charge is 0.01. From a start price of 0.12 the press of Start gives 0.13,
// the first tick 0.14 and two more ticks 0.16.
void TestMeter::manualStartAndStop_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("afterStart");
    QTest::addColumn<QString>("afterTick");
    QTest::addColumn<QString>("afterStop"); // two more ticks, then Stop
    QTest::newRow("start price 0.12") << "0.12"
                                      << "0.13"
                                      << "0.14"
                                      << "0.16";
    QTest::newRow("start price 0") << "0"
                                   << "0.01"
                                   << "0.02"
                                   << "0.04";
    // A start price that cannot be read as a number counts as 0, so this row expects the same
    // amounts as the one before it.
    QTest::newRow("start price that is no number") << "x"
                                                   << "0.01"
                                                   << "0.02"
                                                   << "0.04";
}

// Button2 is a toggle whose second press pauses instead of ending: a third press goes on with the
// same amount and time. The session becomes a fresh one through a reset, not through Stop.
void TestMeter::manualStartAndStop() {
    QFETCH(QString, start);
    QFETCH(QString, afterStart);
    QFETCH(QString, afterTick);
    QFETCH(QString, afterStop);
    TestApp app(tele("minute=0.60\r\nstart=" + start.toLatin1() + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    QVERIFY(f.meter.Running);
    QCOMPARE(amount(f), afterStart);
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
    QVERIFY(f.Button2->isEnabled());
    QVERIFY(!f.Belbialt->isEnabled());
    app.tick();
    QCOMPARE(amount(f), afterTick);
    app.tick(2);

    f.Button2Click(); // stop: paused
    QVERIFY(!f.meter.Running);
    QVERIFY(f.meter.SessionPaused);
    QCOMPARE(amount(f), afterStop);
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (%1)").arg(afterStop));
    // Three seconds, although four were charged: the start charges one at once, but time is
    // counted by the ticks alone.
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("totalsecund")),
             QStringLiteral("3"));

    const float paused = f.meter.SessionAmount;
    f.Button2Click(); // resume: one second, no second start price
    // Repeats the meter's own arithmetic on the paused amount. A second start price would add
    // whole cents, and a resume that forgot its first second would leave the amount unchanged.
    COMPARE_EXACT(f.meter.SessionAmount, float(double(paused) + double(0.60f) * (1.0 / 60.0)));
    app.tick();
    // Three seconds were counted before the pause, and the text does not include the present
    // tick's second yet, so the time goes on from 3 and does not begin again.
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.03"));
}

void TestMeter::resetStartsFreshSession() {
    TestApp app(tele("minute=0.60\r\nstart=0.12\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    app.tick(10);
    f.Button2Click();
    const float session = f.meter.SessionAmount;
    QString question;
    // The answer has to be registered before ResClick, because the question is asked and answered
    // within that call. The handler plays the user, Button1 being the yes, and copies the question
    // out for the check below.
    app.t.modals.expect<TInfoForm>([&](TInfoForm& w) {
        question = w.Label1->text();
        w.Button1Click();
    });
    f.ResClick();
    QCOMPARE(question, QStringLiteral("Nulstil tæller?"));
    // Confirming moves the session amount into ProviderTotal, 0.12 + 11 x 0.01 = 0.23, and clears
    // the session shown. The money is moved, not lost, and the next Start charges the start price
    // again, giving 0.13.
    COMPARE_EXACT(f.meter.ProviderTotal, session);
    QCOMPARE(moneyText(session), QStringLiteral("0.23"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.00"));
    f.Button2Click();
    QCOMPARE(amount(f), QStringLiteral("0.13"));
    app.tick();
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
}

// Button2 of the question is the no. The amount must stay the same to the bit and the session must
// stay paused, so that the next Start would resume it and not charge a new start price.
void TestMeter::resetDeclinedChangesNothing() {
    TestApp app(tele("[Sprog]\r\nsprog=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    app.tick(3);
    f.Button2Click();
    const float session = f.meter.SessionAmount;
    QString question;
    app.t.modals.expect<TInfoForm>([&](TInfoForm& w) {
        question = w.Label1->text();
        w.Button2Click();
    });
    f.ResClick();
    QCOMPARE(question, QStringLiteral("Reset counter?"));
    COMPARE_EXACT(f.meter.SessionAmount, session);
    QVERIFY(f.meter.SessionPaused);
}

// The delay is charged as seconds already used: 0.12 + 30 x 0.01 = 0.42. With a delay of 0 only
// the start price stands, because this way of starting charges no first second; the following tick
// does.
void TestMeter::automaticStartChargesDelay_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<int>("delay");
    QTest::addColumn<QString>("afterStart");
    QTest::addColumn<QString>("afterTick");
    QTest::newRow("delay 30") << QByteArray("start=0.12\r\ndelay=30\r\n") << 30 << "0.42"
                              << "0.43";
    QTest::newRow("no delay") << QByteArray("start=0.12\r\ndelay=0\r\n") << 0 << "0.12"
                              << "0.13";
    QTest::newRow("no start price, a minute's delay")
        << QByteArray("start=0\r\ndelay=60\r\n") << 60 << "0.60"
        << "0.61";
}

void TestMeter::automaticStartChargesDelay() {
    QFETCH(QByteArray, keys);
    QFETCH(int, delay);
    QFETCH(QString, afterStart);
    QFETCH(QString, afterTick);
    TestApp app(tele("minute=0.60\r\nradio1=1\r\nport=1\r\n" + keys));
    app.start();
    TForm1& f = app.form1();
    f.DelaySeconds = 99; // edited but not saved: dropped at the start
    // Starts the session directly instead of through a tick, so the amount can be seen before any
    // second is charged. A start by the carrier happens inside a tick and has that second in it
    // already.
    f.ToggleAutoSession();
    QCOMPARE(amount(f), afterStart);
    QCOMPARE(f.DelaySeconds, delay);
    QCOMPARE(f.meter.ElapsedText, QStringLiteral("00:00.00"));
    QCOMPARE(moneyText(f.meter.DisplayedTotal), afterStart);
    // The delay adds to the amount, not to the elapsed time.
    app.t.carrier.set(1, true);
    // The line had to be raised first: with it down, this tick would end the session instead of
    // charging it.
    app.tick();
    QCOMPARE(amount(f), afterTick);
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
}

// An automatic session belongs to the carrier line, so Button2 reads Stop but cannot be pressed,
// and the mode and settings commands are locked with it. A manual session, in contrast, leaves
// Button2 enabled.
void TestMeter::automaticSessionButtonIsDisabled() {
    TestApp app(tele("radio1=1\r\nport=1\r\n"));
    app.start();
    app.t.carrier.set(1, true);
    app.tick();
    TForm1& f = app.form1();
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
    QVERIFY(!f.Button2->isEnabled());
    QVERIFY(!f.Button1->isEnabled());
    QVERIFY(!f.Auto->isEnabled());
    QVERIFY(!f.Beregning->isEnabled());
}

// Start after an automatic session begins a fresh session and does not resume the old one. The
// automatic amount, 1.00 + 5 x 0.01 = 1.05, must be folded into the total first, or it would be
// lost when the new amount replaces it.
void TestMeter::manualStartAfterAutomaticSessionFoldsItsAmount() {
    TestApp app(tele("start=1\r\nminute=0.60\r\nradio1=1\r\nport=1\r\ntotal=10.00\r\n"));
    app.start();
    TForm1& f = app.form1();
    app.t.carrier.set(1, true);
    app.tick(5);
    app.t.carrier.set(1, false);
    app.tick();
    const float automatic = f.meter.SessionAmount;
    QCOMPARE(moneyText(automatic), QStringLiteral("1.05"));

    f.Button2Click();
    COMPARE_EXACT(f.meter.ProviderTotal, float(10.0 + double(automatic)));
    QCOMPARE(moneyText(f.meter.ProviderTotal), QStringLiteral("11.05"));
    QCOMPARE(amount(f), QStringLiteral("1.01"));
    f.Button2Click();
    // Closing saves the total with the last session in it: 11.05 + 1.01 = 12.06.
    f.close();
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("total")),
             QStringLiteral("12.06"));
}

// Stopping is not enough while the line is still up, since the next tick would start a new
// session. The panic command therefore also leaves automatic mode, in the form, the menu and the
// saved settings, and the three ticks at the end prove that nothing restarts.
void TestMeter::panicStopDuringAutomaticSession() {
    TestApp app(tele("radio1=1\r\nport=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    app.t.carrier.set(1, true);
    app.tick(3);
    QVERIFY(f.meter.Running);
    f.STOP1->trigger();
    QVERIFY(!f.meter.Running);
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Man"));
    QVERIFY(!f.forms().BeregningForm->CheckBox7->isChecked());
    QVERIFY(!f.Auto->isChecked());
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("radio1")), QStringLiteral("0"));
    app.tick(3); // the carrier is still there
    QVERIFY(!f.meter.Running);
}

// In a manual session the panic command acts like the Stop button: the session is paused, so it
// can still be resumed.
void TestMeter::panicStopDuringManualSession() {
    TestApp app(tele());
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    app.tick(2);
    f.STOP->trigger();
    QVERIFY(!f.meter.Running);
    QVERIFY(f.meter.SessionPaused);
    QCOMPARE(f.Button2->text(), QStringLiteral("Start"));
}

// With automatic mode left on, the first tick without a carrier would end the session just started
// by hand. Start therefore clears the mode, and two ticks with the line down must leave the
// session running.
void TestMeter::manualStartSwitchesAutomaticModeOff() {
    TestApp app(tele("radio1=1\r\nport=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    QVERIFY(f.meter.Running);
    QVERIFY(!f.meter.CarrierControl);
    QVERIFY(!f.forms().BeregningForm->CheckBox7->isChecked());
    app.t.carrier.set(1, false);
    app.tick(2);
    QVERIFY(f.meter.Running);
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Tryk på Start/Stop"));
}

void TestMeter::automaticCommandSetsTitleAndSaves() {
    TestApp app(tele("port=3\r\n"));
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Man"));
    // Switching to automatic mode brings up a window that waits for an answer, so the answer is
    // registered before the command is triggered.
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); }); // mouse-lock: OK
    f.Auto->trigger();
    QVERIFY(f.forms().BeregningForm->CheckBox7->isChecked());
    QVERIFY(f.Auto->isChecked());
    QVERIFY(f.Auto1->isChecked());
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Aut (com 3)"));
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("radio1")), QStringLiteral("1"));
    // Auto and Auto1 are two entries for the same toggle and share their check mark: the mode was
    // switched on through one and is switched off through the other.
    f.Auto1->trigger();
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Man"));
    QVERIFY(!f.Auto->isChecked());
}

// The count covers both sessions, so 2 means that the second one raised its own notice and 1 means
// that it stayed silent.
void TestMeter::noticeComesAgainOnlyInFreshSession_data() {
    QTest::addColumn<QString>("next"); // how the second session begins
    QTest::addColumn<int>("notices");
    QTest::newRow("reset, then Start") << "reset" << 2;
    QTest::newRow("the carrier starts a new session") << "carrier" << 2;
    QTest::newRow("Start right after the automatic session") << "start" << 1;
}

void TestMeter::noticeComesAgainOnlyInFreshSession() {
    QFETCH(QString, next);
    QFETCH(int, notices);
    // One currency unit a second, limit 2.
    TestApp app(tele("start=0\r\nminute=60\r\ndelay=0\r\ncheck3=1\r\nbesked=2\r\n"
                     "radio1=1\r\nport=1\r\n"));
    app.start();
    TForm1& f = app.form1();
    // Counts by window name, because the list of shown windows also holds others, such as the
    // reset question in one of the rows.
    const auto shownNotices = [&] {
        return app.t.modals.shown().count(QStringLiteral("TTidBrugtForm"));
    };
    app.t.carrier.set(1, true);
    app.tick(2);
    QCOMPARE(amount(f), QStringLiteral("2.00"));
    QCOMPARE(shownNotices(), 1);
    // Disarmed once it has been shown, so the notice does not come back on each further second
    // above the limit.
    QVERIFY(!f.meter.LimitNoticeArmed);
    app.t.carrier.set(1, false);
    app.tick();
    QVERIFY(!f.meter.Running);

    // Each branch leaves a running session with its first second charged, 1.00, so the shared
    // checks below fit all three. The next tick reaches the limit of 2.00 again, and only the
    // armed state decides whether a notice follows.
    if (next == QLatin1String("reset")) {
        app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
        f.ResClick();
        f.Button2Click();
    } else if (next == QLatin1String("carrier")) {
        app.t.carrier.set(1, true);
        app.tick();
    } else {
        f.Button2Click(); // a fresh manual session, but the notice stays disarmed
    }
    QCOMPARE(amount(f), QStringLiteral("1.00"));
    app.tick();
    QCOMPARE(amount(f), QStringLiteral("2.00"));
    QCOMPARE(shownNotices(), notices);
}

// With no settings text at all, the position, the provider name and the plain title are there
// before start-up runs. Start-up then opens the settings window first and shows the built-in
// prices.
void TestMeter::firstStartWithoutSettings() {
    TestApp app;
    TForm1& f = app.form1();
    QCOMPARE(f.pos(), QPoint(196, 223));
    QCOMPARE(f.ProviderName, QStringLiteral("Ingen/None"));
    QCOMPARE(app.t.title.history, QStringList{QStringLiteral("Taksivo")});
    app.start();
    // value(0) returns an empty string for an empty list, so a missing window fails the comparison
    // instead of indexing past the end.
    QCOMPARE(app.t.modals.shown().value(0), QStringLiteral("TBeregningForm"));
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Man"));
    QCOMPARE(f.windowTitle(), QStringLiteral("Taksivo v1.3"));
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.12 / 0.47"));
    QCOMPARE(f.StatusBar2->panelText(2), QStringLiteral("Udbyder: Ingen/None"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("0.00"));
}

// Start-up launches programs, so running it again would launch them twice. A second start call and
// a hide and show of the window must both leave a single entry in the list.
void TestMeter::startupRunsOnce() {
    TestApp app(tele("prcheck=1\r\nprogram=/bin/mail\r\n"));
    app.start();
    app.start();
    app.form1().hide();
    app.form1().show();
    // Lets work queued by the new showing run now, so that a repeated start-up would be seen by
    // the check.
    QCoreApplication::processEvents();
    QCOMPARE(app.t.programs.started, QStringList{QStringLiteral("/bin/mail")});
}

void TestMeter::startupStartsProgramsInRowOrder() {
    // The program choice is offered at start (prcheck3), so tele()'s prcheck3=0 is left out.
    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck=1\r\nprcheck1=1\r\nprcheck2=1\r\n"
                "prcheck3=1\r\nprogram=one\r\nprogram1=two --flag\r\nprogram2=three\r\n");
    // The first program fails on purpose: it raises one message box, and the two after it must
    // still be started. The failed one stays in the list because the list records attempts.
    app.t.programs.failing = QStringList{QStringLiteral("one")};
    QStringList startedWhenChoosing;
    // Records what had been started at the moment the choice window is open, which must be
    // nothing: the choice comes before the programs.
    app.t.modals.expect<TStartForm>(
        [&](TStartForm&) { startedWhenChoosing = app.t.programs.started; });
    app.start();
    QVERIFY(startedWhenChoosing.isEmpty());
    QCOMPARE(app.t.programs.started,
             (QStringList{QStringLiteral("one"), QStringLiteral("two --flag"),
                          QStringLiteral("three")}));
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(1));
    QCOMPARE(app.t.messages.boxes[0].title, QStringLiteral("Error"));
    QCOMPARE(app.t.messages.boxes[0].text, QStringLiteral("Programmet: one kunne ikke opstartes"));
}

void TestMeter::startupMinimised() {
    TestApp app(tele("radio3=1\r\n"));
    app.start();
    // The window state is a set of flags, so the minimised bit is tested alone and other flags may
    // be set beside it.
    QVERIFY(app.form1().windowState() & Qt::WindowMinimized);
}

void TestMeter::exitAsksFirst_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::newRow("Danish, no") << QByteArray("0") << false << "Vil du afslutte?";
    QTest::newRow("Danish, yes") << QByteArray("0") << true << "Vil du afslutte?";
    QTest::newRow("English, no") << QByteArray("1") << false << "Quit?";
    QTest::newRow("English, yes") << QByteArray("1") << true << "Quit?";
}

void TestMeter::exitAsksFirst() {
    QFETCH(QByteArray, language);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    TestApp app(tele() + "[Sprog]\r\nsprog=" + language + "\r\n");
    app.start();
    TForm1& f = app.form1();
    f.show();
    // The whole file is compared, not single keys: a declined exit must not write anything, while
    // a confirmed one saves and so changes the bytes.
    const QByteArray before = app.iniBytes();
    QString asked;
    app.t.modals.expect<TInfoForm>([&](TInfoForm& w) {
        asked = w.Label1->text();
        yes ? w.Button1Click() : w.Button2Click();
    });
    f.Exit->trigger();
    QCOMPARE(asked, question);
    QCOMPARE(f.isVisible(), !yes);
    if (yes)
        QVERIFY(app.iniBytes() != before);
    else
        QCOMPARE(app.iniBytes(), before);
}

// Closing in the middle of a session must save like a stop. The start and 99 ticks charge 100 x
// 0.01 = 1.00, making 6.00, while the time counts the 99 ticks alone, 1 minute 39 seconds.
void TestMeter::closeBoxDuringSessionSavesAmount() {
    TestApp app(tele("start=0\r\nminute=0.60\r\ntotal=5.00\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.show();
    f.Button2Click();
    app.tick(99); // 100 seconds with the start
    // Forgets the windows shown during start-up, so the empty list below speaks for the closing
    // alone.
    app.t.modals.clearShown();
    f.close();
    QVERIFY(app.t.modals.shown().isEmpty()); // no question
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("total")),
             QStringLiteral("6.00"));
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("totalsecund")),
             QStringLiteral("39"));
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("totalminute")),
             QStringLiteral("1"));
    QVERIFY(!f.SettingsFile);
    QVERIFY(!f.Timer1->isActive());
}

void TestMeter::endToEndAutomaticSession() {
    // The real window, started by its first showing; the ticks read the clock and carrier
    // doubles. 0.10 a second after a start price of 0.50; the notice at 1.00.
    TestApp app(tele("start=0.50\r\nminute=6.00\r\ndelay=0\r\nradio1=1\r\nport=2\r\n"
                     "check3=1\r\nbesked=1\r\ntotal=3.00\r\n"));
    TForm1& f = app.form1();
    FakeClock& clock = app.t.clock;
    clock.set(1997, 1, 13, 21, 59, 57);
    f.show();
    // Start-up follows from the showing through the event loop, so the test lets events run until
    // it is done instead of calling start itself.
    QTRY_VERIFY(f.started());
    // From here on the test makes the ticks itself. A real timer tick in between would charge an
    // extra second and upset the amounts below.
    f.Timer1->stop();
    QCOMPARE(f.pos(), QPoint(196, 223));
    QCOMPARE(f.windowTitle(), QStringLiteral("Taksivo v1.3"));
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Aut (com 2)"));
    QCOMPARE(f.StatusBar2->panelText(2), QStringLiteral("Udbyder: Tele"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.00"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("3.00"));

    int second = 57;
    // Sets the clock to the next second and then ticks. Going through addSecs carries 60 over to
    // 22:00:00, so the counter can simply run on past 59.
    const auto tick = [&] {
        // Counted before the tick: the notice runs further ticks inside this one.
        clock.set(QDateTime(QDate(1997, 1, 13), QTime(21, 59).addSecs(second++)));
        app.tick();
    };
    tick();
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("21:59:57"));
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Undersøger com 2"));
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo - Aut (com 2)"));

    app.t.carrier.set(2, true);
    tick();
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Tilsluttet..."));
    QCOMPARE(f.Button2->text(), QStringLiteral("Stop"));
    QVERIFY(!f.Button2->isEnabled());
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("21:59:58"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.60"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("3.60"));
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (0.60)"));

    QString label;
    QStringList titlesWhileOpen, amountsWhileOpen;
    // The handler runs while the notice is open, inside the tick that reached 1.00. The label is
    // read before its own ticks go on charging to 1.10 and 1.20, which shows that the meter keeps
    // counting behind the window.
    app.t.modals.expect<TTidBrugtForm>([&](TTidBrugtForm& notice) {
        label = notice.Label1->text();
        for (int i = 0; i < 2; ++i) {
            tick();
            titlesWhileOpen << app.t.title.title();
            amountsWhileOpen << f.StatusBar1->panelText(2);
        }
        app.t.carrier.set(2, false); // the line drops while the notice is up
        tick();
    });
    tick();
    tick();
    tick();
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.90"));
    // At 0.90 the limit is not reached, so an empty label proves that the notice did not come a
    // tick early.
    QVERIFY(label.isEmpty());
    tick(); // 1.00: the notice
    QCOMPARE(label, QStringLiteral("Du har nu brugt for: 1.00 Kroner"));
    QCOMPARE(titlesWhileOpen, QStringList(2, QStringLiteral("Taksivo - Besked!")));
    QCOMPARE(amountsWhileOpen, (QStringList{QStringLiteral("1.10"), QStringLiteral("1.20")}));
    // One beep, although two more seconds above the limit were charged while the notice stood
    // open: the ticks inside it must not raise a second notice.
    QCOMPARE(app.t.messages.beeps, 1);

    // Stopped inside the notice by the carrier.
    QVERIFY(!f.meter.Running);
    QVERIFY(!f.meter.LimitNoticeShown);
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Undersøger com 2"));
    // Nine ticks from 21:59:57 end at 22:00:05. Seven of them charged, 0.50 + 7 x 0.10 = 1.20; the
    // first came before the carrier and the last found it gone.
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("22:00:05"));
    // The stop shows every second counted, as the log and the totals have them.
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.07"));
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("1.20"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("4.20"));
    QCOMPARE(f.Button2->text(), QStringLiteral("Start"));
    QVERIFY(f.Button2->isEnabled());
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (1.20)"));
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("totalsecund")),
             QStringLiteral("7"));

    // Closed by its close box: the amount goes into the total; nothing runs afterwards.
    f.close();
    QCOMPARE(iniValue(app, QStringLiteral("Tele"), QStringLiteral("total")),
             QStringLiteral("4.20"));
    const QByteArray saved = app.iniBytes();
    // Conditions that would start a session in an open meter: the line is up and automatic mode
    // was on. After the close a tick must change neither the clock panel, the title nor the file.
    app.t.carrier.set(2, true);
    clock.set(1997, 1, 13, 22, 10, 0);
    app.tick();
    QVERIFY(!f.meter.Running);
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (1.20)"));
    QCOMPARE(f.StatusBar1->panelText(0), QStringLiteral("22:00:05"));
    QCOMPARE(app.iniBytes(), saved);
}

// Supplies main() with an application object and runs the slots above. The moc file is included
// below because a Q_OBJECT class defined in a .cpp file needs its generated code in the same file.
QTEST_MAIN(TestMeter)
#include "tst_meter.moc"
