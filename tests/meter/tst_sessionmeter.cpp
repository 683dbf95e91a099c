// The ledger of the meter's money and online time, without any window: charging, counting on
// the steady clocks, the fold, and what the settings file holds of it.
#include "meter/core/sessionmeter.h"
#include "platform/text.h"
#include "tests/support/exact.h"

#include <QTest>

#include <map>

using namespace taksivo;
using namespace taksivo::test;

namespace {
constexpr std::int64_t T0 = 5000000; // a reading of the steady clocks

QString counters(const MeterState& m) {
    return elapsedText(m.SessionHours, m.SessionMinutes, m.SessionSeconds) + QLatin1Char('/') +
           elapsedText(m.TotalHours, m.TotalMinutes, m.TotalSeconds);
}

// Runs ticks at the given readings; each charges the seconds due. Returns the dues.
QList<int> tickAt(SessionMeter& ledger, float price, const QList<std::int64_t>& readings) {
    QList<int> dues;
    for (const std::int64_t at : readings) {
        ledger.sample(at, at);
        const std::uint32_t due = ledger.secondsDue(at);
        for (std::uint32_t i = 0; i < due; ++i)
            ledger.chargeWholeSecond(price);
        dues.append(int(due));
    }
    return dues;
}

// The settings file as far as the ledger's figures go: the "total" text of each section.
struct Totals {
    std::map<QString, QString> stored;
};
} // namespace

class TestSessionMeter : public QObject {
    Q_OBJECT
private slots:
    void starts_data();
    void starts();
    void secondsOneByOneAndAtOnce_data();
    void secondsOneByOneAndAtOnce();
    void jitterAndStalls_data();
    void jitterAndStalls();
    void sleep_data();
    void sleep();
    void pauses();
    void savedAndUnsaved_data();
    void savedAndUnsaved();
};

void TestSessionMeter::starts_data() {
    QTest::addColumn<bool>("carrier");
    QTest::addColumn<bool>("resumed");
    QTest::addColumn<float>("before"); // the session amount before the start
    QTest::addColumn<float>("startPrice");
    QTest::addColumn<int>("delay");
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("afterStart"); // right after the start
    QTest::addColumn<float>("afterTick");  // after the first tick that charges
    QTest::addColumn<float>("displayed");  // the total shown after the start, on 5.00
    // Start price and one second at once; the tick a second later charges the next.
    QTest::newRow("fresh manual") << false << false << 0.0f << 0.12f << 0 << 0.60f << 0x1.0a3d7p-3f
                                  << 0x1.1eb852p-3f << 5.12f;
    // No start price again, one second at once.
    QTest::newRow("resumed manual")
        << false << true << 1.17f << 0.12f << 0 << 0.50f << 0x1.2da74p+0f << 0x1.2fc962p+0f << 5.0f;
    // The delay is charged, not counted; the tick that saw the carrier charges its second.
    QTest::newRow("carrier with a delay") << true << false << 0.0f << 0.10f << 30 << 0.60f
                                          << 0x1.99999ap-2f << 0x1.a3d70ap-2f << 5.4f;
    QTest::newRow("carrier, no delay")
        << true << false << 0.0f << 0.0f << 0 << 0.47f << 0.0f << 0x1.00aec4p-7f << 5.0f;
}

void TestSessionMeter::starts() {
    QFETCH(bool, carrier);
    QFETCH(bool, resumed);
    QFETCH(float, before);
    QFETCH(float, startPrice);
    QFETCH(int, delay);
    QFETCH(float, price);
    QFETCH(float, afterStart);
    QFETCH(float, afterTick);
    QFETCH(float, displayed);
    MeterState m;
    m.ProviderTotal = 5.0f;
    m.DisplayedTotal = 5.0f;
    m.SessionAmount = before;
    SessionMeter ledger(m);
    m.Running = true;
    if (carrier) {
        ledger.startPrice(startPrice);
        ledger.chargeDelay(price, delay);
        ledger.addSessionToDisplayedTotal();
    } else {
        if (!resumed) {
            ledger.startPrice(startPrice);
            ledger.addSessionToDisplayedTotal();
        }
        ledger.chargeStart(price);
    }
    ledger.startCounting(T0, T0);
    COMPARE_EXACT(m.SessionAmount, afterStart);
    COMPARE_EXACT(m.DisplayedTotal, displayed);
    if (carrier) {
        ledger.firstSecondNow();
        QCOMPARE(tickAt(ledger, price, {T0}), QList<int>{1});
    } else {
        QCOMPARE(tickAt(ledger, price, {T0 + 1000}), QList<int>{1});
    }
    COMPARE_EXACT(m.SessionAmount, afterTick);
    QCOMPARE(counters(m), QStringLiteral("00:00.01/00:00.01"));
    ledger.showRunningTotal();
    COMPARE_EXACT(m.DisplayedTotal, SessionMeter::sum(5.0f, afterTick));
}

void TestSessionMeter::secondsOneByOneAndAtOnce_data() {
    QTest::addColumn<int>("seconds");
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("amount");
    QTest::addColumn<QString>("time"); // session / total, as the counters hold them
    // The single-precision steps drift from the exact product: a day at 0.60 is 864.53, not
    // 864.00, and a stalled day must cost the same.
    QTest::newRow("one second") << 1 << 0.47f << 0x1.00aec4p-7f << "00:00.01/00:00.01";
    QTest::newRow("59 seconds") << 59 << 0.60f << 0x1.2e1472p-1f << "00:00.59/00:00.59";
    QTest::newRow("a minute") << 60 << 0.60f << 0x1.33332ap-1f << "00:00.60/00:00.60";
    QTest::newRow("an hour") << 3600 << 0.47f << 0x1.c334fep+4f << "00:59.60/00:59.60";
    QTest::newRow("a day") << 86400 << 0.60f << 0x1.b0442p+9f << "23:59.60/23:59.60";
    QTest::newRow("a day at 60") << 86400 << 60.0f << 86400.0f << "23:59.60/23:59.60";
}

void TestSessionMeter::secondsOneByOneAndAtOnce() {
    QFETCH(int, seconds);
    QFETCH(float, price);
    QFETCH(float, amount);
    QFETCH(QString, time);
    MeterState byTicks, atOnce;
    byTicks.Running = atOnce.Running = true;
    SessionMeter ticked(byTicks), stalled(atOnce);
    ticked.startCounting(T0, T0);
    stalled.startCounting(T0, T0);
    QList<std::int64_t> readings;
    for (int i = 1; i <= seconds; ++i)
        readings.append(T0 + 1000 * i);
    QCOMPARE(tickAt(ticked, price, readings), QList<int>(seconds, 1));
    QCOMPARE(tickAt(stalled, price, {T0 + 1000 * std::int64_t(seconds)}), QList<int>{seconds});
    COMPARE_EXACT(byTicks.SessionAmount, amount);
    COMPARE_EXACT(atOnce.SessionAmount, amount);
    QCOMPARE(counters(byTicks), time);
    QCOMPARE(counters(atOnce), time);
    QCOMPARE(stalled.countedSeconds(), std::int64_t(seconds));
    QCOMPARE(stalled.unsavedSeconds(), std::uint32_t(seconds));
}

void TestSessionMeter::jitterAndStalls_data() {
    QTest::addColumn<QList<std::int64_t>>("ticks"); // ms after a manual start
    QTest::addColumn<QList<int>>("dues");
    QTest::newRow("on time") << QList<std::int64_t>{1000, 2000, 3000} << QList<int>{1, 1, 1};
    QTest::newRow("early and late")
        << QList<std::int64_t>{600, 1900, 2600, 4400} << QList<int>{1, 1, 1, 1};
    // A tick late by more than half a second takes the next second; the timer's next tick,
    // on time, finds nothing left to charge.
    QTest::newRow("late, then on time")
        << QList<std::int64_t>{1000, 2600, 3000, 4000} << QList<int>{1, 2, 0, 1};
    QTest::newRow("two ticks in one second")
        << QList<std::int64_t>{1000, 1300, 2000} << QList<int>{1, 0, 1};
    QTest::newRow("stalled 20 s") << QList<std::int64_t>{1000, 21000, 22000}
                                  << QList<int>{1, 20, 1};
    QTest::newRow("right after the start") << QList<std::int64_t>{300, 1300} << QList<int>{0, 1};
}

void TestSessionMeter::jitterAndStalls() {
    QFETCH(QList<std::int64_t>, ticks);
    QFETCH(QList<int>, dues);
    MeterState m;
    m.Running = true;
    SessionMeter ledger(m);
    ledger.startCounting(T0, T0);
    QList<std::int64_t> readings;
    for (const std::int64_t t : ticks)
        readings.append(T0 + t);
    QCOMPARE(tickAt(ledger, 0.60f, readings), dues);
    // Never a second more than has passed.
    QVERIFY(ledger.countedSeconds() * 1000 <= ticks.last() + 500);
}

void TestSessionMeter::sleep_data() {
    QTest::addColumn<bool>("running"); // whether the session still runs at the first tick after
    QTest::addColumn<int>("due");
    // The line held through a 60 s sleep, or a manual session: the provider billed it.
    QTest::newRow("still running") << true << 61;
    // The line went down: the tick stops the session first, and nothing of the sleep is
    // charged; the session spans what it counted before.
    QTest::newRow("stopped") << false << 0;
}

void TestSessionMeter::sleep() {
    QFETCH(bool, running);
    QFETCH(int, due);
    MeterState m;
    m.Running = true;
    SessionMeter ledger(m);
    ledger.startCounting(T0, T0);
    QCOMPARE(tickAt(ledger, 0.60f, {T0 + 1000, T0 + 2000}), (QList<int>{1, 1}));
    // Asleep from just after that tick; the steady clock stands still, the boot clock does not.
    const std::int64_t monotonic = T0 + 3000;
    const std::int64_t boot = T0 + 3000 + 60000;
    ledger.sample(monotonic, boot);
    m.Running = running;
    const std::uint32_t charged = m.Running ? ledger.secondsDue(monotonic) : 0;
    QCOMPARE(int(charged), due);
    for (std::uint32_t i = 0; i < charged; ++i)
        ledger.chargeWholeSecond(0.60f);
    QCOMPARE(ledger.countedSeconds(), std::int64_t(2 + due));
    // Afterwards each second is one tick again.
    if (running) {
        ledger.sample(monotonic + 1000, boot + 1000);
        QCOMPARE(ledger.secondsDue(monotonic + 1000), std::uint32_t(1));
    }
}

void TestSessionMeter::pauses() {
    MeterState m;
    SessionMeter ledger(m);
    QCOMPARE(ledger.takePausedSeconds(T0), std::int64_t(0)); // never paused
    ledger.pause(T0);
    // Stopped for five minutes, four of them asleep: all of it is pause.
    QCOMPARE(ledger.takePausedSeconds(T0 + 300400), std::int64_t(300));
    QCOMPARE(ledger.takePausedSeconds(T0 + 400000), std::int64_t(0));
}

void TestSessionMeter::savedAndUnsaved_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("tele");    // Tele's stored total at the end
    QTest::addColumn<QString>("net");     // Net's
    QTest::addColumn<QString>("total");   // ProviderTotal after the last step
    QTest::addColumn<QString>("unsaved"); // money the loaded section's file total lacks
    // Tele is loaded with 5.00 stored; each session starts at 0.12 and ticks at 0.60.
    QTest::newRow("fold") << QStringList{"start", "tick 10", "fold"} << "5.00"
                          << "20.00"
                          << "5.22"
                          << "0.22";
    QTest::newRow("fold, save") << QStringList{"start", "tick 10", "fold", "save"} << "5.22"
                                << "20.00"
                                << "5.22"
                                << "0.00";
    // A save writes the total the window shows, the session's amount in it.
    QTest::newRow("save after a stop") << QStringList{"start", "tick 10", "save"} << "5.22"
                                       << "20.00"
                                       << "5.00"
                                       << "0.00";
    QTest::newRow("reload with unsaved money")
        << QStringList{"start", "tick 10", "reload"} << "5.00"
        << "20.00"
        << "5.22"
        << "0.22";
    // The saved part of the session is not added again by the reload's fold.
    QTest::newRow("save, reload") << QStringList{"start", "tick 10", "save", "reload"} << "5.22"
                                  << "20.00"
                                  << "5.22"
                                  << "0.00";
    QTest::newRow("save, tick, reload, save")
        << QStringList{"start", "tick 10", "save", "tick 5", "reload", "save"} << "5.27"
        << "20.00"
        << "5.27"
        << "0.00";
    QTest::newRow("save, fold, save")
        << QStringList{"start", "tick 10", "save", "fold", "save"} << "5.22"
        << "20.00"
        << "5.22"
        << "0.00";
    QTest::newRow("resumed and stopped twice")
        << QStringList{"start", "tick 10", "save", "resume", "tick 10", "save", "reload", "save"}
        << "5.32"
        << "20.00"
        << "5.32"
        << "0.00";
    // A change of provider credits the section that was loaded, with what it lacks.
    QTest::newRow("change of provider") << QStringList{"start", "tick 10", "switch Net"} << "5.22"
                                        << "20.00"
                                        << "20.00"
                                        << "0.00";
    QTest::newRow("save, tick, change of provider")
        << QStringList{"start", "tick 10", "save", "tick 5", "switch Net"} << "5.27"
        << "20.00"
        << "20.00"
        << "0.00";
    QTest::newRow("change of provider and back")
        << QStringList{"start", "tick 10", "save", "switch Net",
                       "start", "tick 30", "save", "switch Tele"}
        << "5.22"
        << "20.42"
        << "5.22"
        << "0.00";
    // A save into a section the file does not hold yet writes no totals there and leaves the
    // loaded section's money unsaved.
    QTest::newRow("save to another section")
        << QStringList{"start", "tick 10", "save New", "switch Net"} << "5.22"
        << "20.00"
        << "20.00"
        << "0.00";
}

void TestSessionMeter::savedAndUnsaved() {
    QFETCH(QStringList, steps);
    QFETCH(QString, tele);
    QFETCH(QString, net);
    QFETCH(QString, total);
    QFETCH(QString, unsaved);
    Totals file;
    file.stored = {{QStringLiteral("Tele"), QStringLiteral("5.00")},
                   {QStringLiteral("Net"), QStringLiteral("20.00")}};
    MeterState m;
    SessionMeter ledger(m);
    std::uint16_t h = 0, mi = 0, s = 0;
    const auto load = [&](const QString& section) {
        float stored = toSingle(decimalNumber(file.stored[section]));
        ledger.reloaded(section, file.stored[section], stored, h, mi, s);
        m.ProviderTotal = stored;
        ledger.clearSession();
        ledger.fold();
        m.DisplayedTotal = m.ProviderTotal;
    };
    load(QStringLiteral("Tele"));
    for (const QString& step : steps) {
        const QStringList words = step.split(QLatin1Char(' '));
        const QString& what = words[0];
        if (what == QLatin1String("start")) {
            ledger.fold();
            ledger.startPrice(0.12f);
        } else if (what == QLatin1String("resume")) {
            ledger.chargeStart(0.0f);
        } else if (what == QLatin1String("tick")) {
            for (int i = 0; i < words[1].toInt(); ++i)
                ledger.chargeWholeSecond(0.60f);
        } else if (what == QLatin1String("fold")) {
            ledger.fold();
        } else if (what == QLatin1String("save")) {
            const QString section = words.size() > 1 ? words[1] : ledger.section();
            float written = m.ProviderTotal; // the working copy's
            std::uint16_t wh = 1, wm = 2, ws = 3;
            ledger.totalsToSave(section, file.stored.count(section) > 0, written, wh, wm, ws);
            file.stored[section] = moneyText(written);
            if (ledger.holdsSection(section))
                ledger.saved();
            else // a provider named for the first time
                QCOMPARE(wh + wm + ws, 0);
        } else if (what == QLatin1String("reload")) {
            load(ledger.section());
        } else if (what == QLatin1String("switch")) {
            const QString old = ledger.section();
            const double money = ledger.unsavedMoney();
            if (money != 0.0)
                file.stored[old] =
                    moneyText(toSingle(double(toSingle(decimalNumber(file.stored[old]))) + money));
            ledger.credited();
            load(words[1]);
        } else {
            QFAIL(qPrintable(step));
        }
    }
    QCOMPARE(file.stored[QStringLiteral("Tele")], tele);
    QCOMPARE(file.stored[QStringLiteral("Net")], net);
    if (file.stored.count(QStringLiteral("New")))
        QCOMPARE(file.stored[QStringLiteral("New")], QStringLiteral("0.00"));
    QCOMPARE(moneyText(m.ProviderTotal), total);
    QCOMPARE(moneyText(toSingle(ledger.unsavedMoney())), unsaved);
}

QTEST_APPLESS_MAIN(TestSessionMeter)
#include "tst_sessionmeter.moc"
