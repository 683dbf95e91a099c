/*
 * Runs the meter's counting of seconds and its carry into minutes and hours over tables of times,
 * without starting the meter. A count may leave 60 in the seconds, and the separate carry then
 * turns that 60 into a minute. Both work in 16 bits and both treat 65535:59:59 as the end.
 */
#include "meter/core/meterstate.h"

#include <QTest>

using namespace taksivo;

// The time counters: carried at exactly 60, never wrapping past 65535.
class TestCounters : public QObject {
    Q_OBJECT
private slots:
    void carry_data();
    void carry();
    void count_data();
    void count();
};

void TestCounters::carry_data() {
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<QString>("after");
    QTest::newRow("nothing to carry") << 0 << 0 << 59 << "0:0:59";
    QTest::newRow("seconds") << 0 << 5 << 60 << "0:6:0";
    QTest::newRow("seconds into minutes into hours") << 1 << 59 << 60 << "2:0:0";
    QTest::newRow("minutes") << 3 << 60 << 7 << "4:0:7";
    QTest::newRow("only exactly 60 carries") << 0 << 0 << 61 << "0:0:61";
    QTest::newRow("hours beyond 100") << 123 << 59 << 60 << "124:0:0";
    QTest::newRow("the last hour stays full") << 65535 << 59 << 60 << "65535:59:59";
    // The seconds are set as well as the minutes: 65535:60:0 becomes 65535:59:59, although its
    // seconds were 0.
    QTest::newRow("a stored 60 minutes in the last hour") << 65535 << 60 << 0 << "65535:59:59";
    // The seconds still go from 60 to 0, but their minute is dropped, as 65535 + 1 would be 0 in
    // 16 bits.
    QTest::newRow("the largest minutes do not wrap") << 7 << 65535 << 60 << "7:65535:0";
}

void TestCounters::carry() {
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(QString, after);
    auto hours = std::uint16_t(h), minutes = std::uint16_t(m), seconds = std::uint16_t(s);
    carryTime(hours, minutes, seconds);
    QCOMPARE(QStringLiteral("%1:%2:%3").arg(hours).arg(minutes).arg(seconds), after);
}

void TestCounters::count_data() {
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("m");
    QTest::addColumn<int>("s");
    QTest::addColumn<int>("seconds");
    QTest::newRow("counts") << 0 << 0 << 0 << 1;
    QTest::newRow("may reach 60 between ticks") << 0 << 0 << 59 << 60;
    // With hours and minutes at their end, 59 is not raised to 60, so there is nothing left to
    // carry.
    QTest::newRow("the full time stops") << 65535 << 59 << 59 << 59;
    QTest::newRow("a counter never passes 65535") << 0 << 0 << 65535 << 65535;
}

void TestCounters::count() {
    QFETCH(int, h);
    QFETCH(int, m);
    QFETCH(int, s);
    QFETCH(int, seconds);
    auto counter = std::uint16_t(s);
    countSecond(std::uint16_t(h), std::uint16_t(m), counter);
    QCOMPARE(int(counter), seconds);
}

QTEST_APPLESS_MAIN(TestCounters)
#include "tst_counters.moc"
