/*
 * Checks how a weekday and a clock time pick a price out of three tariff periods, and how hours
 * and minutes become the numbers that are compared. The rows read a time as one number, 19:30 as
 * 1930, and a period matches when the clock is above its start or below its end. The first two
 * periods decide on their own weekday, the second over the first, and the third covers the other
 * days. When nothing matches, the price passed in as Provider must come back.
 */
#include "meter/settings/tariffperiod.h"
#include "tests/support/exact.h"

#include <QTest>

// Lets a whole set of periods be a column of test data. The macro specializes a Qt template, so it
// stands at global scope.
Q_DECLARE_METATYPE(taksivo::TariffPeriods)

using namespace taksivo;

namespace {
// Differs from every period price below, so a result of 0.47 can only be the fallback.
constexpr float Provider = 0.47f;
constexpr int Sunday = 1, Monday = 2, Saturday = 7;

// The fields are enabled, weekday, start hour and minute, end hour and minute, and price. All
// three periods begin switched off, but the first two name weekday 1 even then, which matters to
// the third.
TariffPeriods defaults() {
    return {TariffPeriod{false, 1, 24, 1, 23, 59, 0.24f},
            TariffPeriod{false, 1, 24, 0, 24, 0, 0.0f},
            TariffPeriod{false, 1, 19, 30, 7, 30, 0.32f}};
}

// Needs a two-digit hour: "07:29" gives "07", but "7:29" would give "7:".
QString hh(const QString& hhmm) {
    return hhmm.left(2);
}
QString mm(const QString& hhmm) {
    return hhmm.mid(3, 2);
}
} // namespace

class TestTariff : public QObject {
    Q_OBJECT
private slots:
    void timeNumbers_data();
    void timeNumbers();
    void selection_data();
    void selection();
};

void TestTariff::timeNumbers_data() {
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("number");
    QTest::newRow("7:30") << 7 << 30 << true << 730;
    QTest::newRow("19:05") << 19 << 5 << true << 1905;
    QTest::newRow("midnight boundary") << 24 << 0 << true << 2400;
    QTest::newRow("24:01") << 24 << 1 << true << 2401;
    // 100 and 05 join as "10005", of which the first four characters give 1000.
    QTest::newRow("only four characters count") << 100 << 5 << true << 1000;
    // The 0 is a filler: the number is not compared where the join is invalid.
    QTest::newRow("negative minute joins into no number") << 8 << -5 << false << 0;
}

void TestTariff::timeNumbers() {
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, valid);
    QFETCH(int, number);
    bool ok = false;
    const int value = boundaryNumber(hour, minute, &ok);
    QCOMPARE(ok, valid);
    if (valid)
        QCOMPARE(value, number);

    // These two do not depend on the row. "00" and "30" read as 30, so the times just after
    // midnight are the smallest numbers.
    QCOMPARE(clockNumber(QStringLiteral("14"), QStringLiteral("05"), &ok), 1405);
    QCOMPARE(clockNumber(QStringLiteral("00"), QStringLiteral("30"), &ok), 30);
}

void TestTariff::selection_data() {
    QTest::addColumn<TariffPeriods>("periods");
    QTest::addColumn<int>("weekday");
    QTest::addColumn<QString>("time");
    QTest::addColumn<float>("price");

    const TariffPeriods none = defaults();
    QTest::newRow("nothing enabled") << none << Monday << "12:00" << Provider;

    TariffPeriods rest = defaults();
    // Matches on Monday although its weekday field says 1. With 1930 and 730 as boundaries, 1931
    // is above the start and 0 and 729 are below the end, while 1930 and 730 pass neither test.
    rest[2].Enabled = true;
    QTest::newRow("rest of week: start is strict") << rest << Monday << "19:30" << Provider;
    QTest::newRow("rest of week: minute after start") << rest << Monday << "19:31" << 0.32f;
    QTest::newRow("rest of week: through midnight") << rest << Monday << "00:00" << 0.32f;
    QTest::newRow("rest of week: minute before end") << rest << Monday << "07:29" << 0.32f;
    QTest::newRow("rest of week: end is strict") << rest << Monday << "07:30" << Provider;
    QTest::newRow("rest of week skips a disabled first period's day")
        << rest << Sunday << "23:00" << Provider;

    TariffPeriods first = defaults();
    // The start, 2401, is beyond any clock reading, so only the end can match: 2358 is below 2359,
    // and 2359 is not.
    first[0].Enabled = true;
    QTest::newRow("first period default: 00:00") << first << Sunday << "00:00" << 0.24f;
    QTest::newRow("first period default: 23:58") << first << Sunday << "23:58" << 0.24f;
    QTest::newRow("first period default: 23:59") << first << Sunday << "23:59" << Provider;
    QTest::newRow("first period on another day") << first << Monday << "12:00" << Provider;

    TariffPeriods day = defaults();
    // Either test is enough, so this period covers the whole day: 300 is below 1700, 2000 is above
    // 800, and 1200 is both.
    day[0] = TariffPeriod{true, Monday, 8, 0, 17, 0, 0.11f};
    QTest::newRow("start before end matches at 03:00") << day << Monday << "03:00" << 0.11f;
    QTest::newRow("start before end matches at 12:00") << day << Monday << "12:00" << 0.11f;
    QTest::newRow("start before end matches at 20:00") << day << Monday << "20:00" << 0.11f;

    // Boundary minutes below ten are written with their "0": 21:05 is 2105 and 8:09 is 809.
    TariffPeriods night = defaults();
    // Joined without the "0" the start would be 215, and 21:04 would already match as 2104.
    night[0] = TariffPeriod{true, Monday, 21, 5, 8, 9, 0.13f};
    QTest::newRow("start minute 5: 21:04") << night << Monday << "21:04" << Provider;
    QTest::newRow("start minute 5: 21:05") << night << Monday << "21:05" << Provider;
    QTest::newRow("start minute 5: 21:06") << night << Monday << "21:06" << 0.13f;
    QTest::newRow("end minute 9: 08:08") << night << Monday << "08:08" << 0.13f;
    QTest::newRow("end minute 9: 08:09") << night << Monday << "08:09" << Provider;
    QTest::newRow("end minute 9: 08:10") << night << Monday << "08:10" << Provider;
    TariffPeriods morning = defaults();
    morning[0] = TariffPeriod{true, Monday, 22, 30, 6, 1, 0.17f};
    QTest::newRow("end minute 1: 06:00") << morning << Monday << "06:00" << 0.17f;
    QTest::newRow("end minute 1: 06:01") << morning << Monday << "06:01" << Provider;
    TariffPeriods evening = defaults();
    evening[0] = TariffPeriod{true, Monday, 18, 7, 6, 30, 0.19f};
    QTest::newRow("start minute 7: 18:06") << evening << Monday << "18:06" << Provider;
    QTest::newRow("start minute 7: 18:07") << evening << Monday << "18:07" << Provider;
    QTest::newRow("start minute 7: 18:08") << evening << Monday << "18:08" << 0.19f;

    TariffPeriods fromMidnight = defaults();
    fromMidnight[0] = TariffPeriod{true, Monday, 24, 0, 6, 0, 0.05f};
    QTest::newRow("00:00 start never passes the first test: 05:59")
        << fromMidnight << Monday << "05:59" << 0.05f;
    QTest::newRow("00:00 start never passes the first test: 06:00")
        << fromMidnight << Monday << "06:00" << Provider;

    TariffPeriods same = defaults();
    same[0] = TariffPeriod{true, Monday, 12, 0, 12, 0, 0.07f};
    QTest::newRow("start equal to end: every other minute") << same << Monday << "11:59" << 0.07f;
    QTest::newRow("start equal to end: not that minute") << same << Monday << "12:00" << Provider;

    TariffPeriods second = defaults();
    second[1] = TariffPeriod{true, Monday, 19, 30, 7, 30, 0.2f};
    QTest::newRow("second period alone") << second << Monday << "23:00" << 0.2f;
    // Both periods match 2300 by time; 0.2 instead of 0.32 shows that the third gives way.
    second[2].Enabled = true;
    QTest::newRow("rest of week skips the second period's day")
        << second << Monday << "23:00" << 0.2f;

    TariffPeriods both = defaults();
    both[0] = TariffPeriod{true, Saturday, 24, 1, 23, 59, 0.24f};
    both[1] = TariffPeriod{true, Saturday, 10, 0, 9, 0, 0.15f};
    QTest::newRow("second period overrides the first: both match")
        << both << Saturday << "12:00" << 0.15f;
    // 930 is neither above 1000 nor below 900. It is below the first period's end, 2359, yet 0.24
    // is not used: a miss of the second period does not fall back to the first.
    QTest::newRow("second period overrides the first: second misses")
        << both << Saturday << "09:30" << Provider;

    TariffPeriods free = defaults();
    free[0] = TariffPeriod{true, Monday, 24, 1, 23, 59, 0.0f};
    QTest::newRow("a price of 0") << free << Monday << "12:00" << 0.0f;

    TariffPeriods broken = defaults();
    // 1200 is below the end, 2359, so one unreadable boundary must rule out the whole period.
    broken[0] = TariffPeriod{true, Monday, 8, -5, 23, 59, 0.9f};
    QTest::newRow("a boundary that is no number never matches")
        << broken << Monday << "12:00" << Provider;
}

void TestTariff::selection() {
    QFETCH(TariffPeriods, periods);
    QFETCH(int, weekday);
    QFETCH(QString, time);
    QFETCH(float, price);
    COMPARE_EXACT(selectTariffPrice(periods, weekday, hh(time), mm(time), Provider), price);
}

QTEST_APPLESS_MAIN(TestTariff)
#include "tst_tariff.moc"
