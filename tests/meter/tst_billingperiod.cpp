/*
 * Checks how a start day cuts the calendar into billing periods: first by plain date, then by
 * instants in a time zone, and last by sweeping two whole years. The expected periods are
 * half-open: a period holds its first day and stops before next, which is the first day of the
 * period after it. Each table test gets its rows from the function of the same name ending in
 * _data, which Qt Test runs beforehand. The parsing helpers and the two zones are shared and
 * constant, so the tests do not depend on one another's order.
 */
#include "meter/budget/billingperiod.h"

#include <QTest>

using namespace taksivo;

namespace {
// A text that is not an ISO date gives a null QDate without any error here, so a mistyped row
// shows up later as a failing comparison.
QDate day(const char* text) {
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}
// Reads the text as a clock time in the given zone. setTimeZone keeps the digits and changes the
// instant, while toTimeZone keeps the instant and changes the digits. The text should carry no
// offset of its own, since it would be overridden.
QDateTime at(const char* text, const QTimeZone& zone) {
    QDateTime t = QDateTime::fromString(QLatin1String(text), Qt::ISODate);
    t.setTimeZone(zone);
    return t;
}
// Copenhagen changes its clocks in the small hours, so midnight is there on the days used here.
// Santiago changes them at midnight, so a day can begin at 01:00 or repeat its last hour. Both
// depend on the time zone data of the machine.
const QTimeZone Copenhagen("Europe/Copenhagen");
const QTimeZone Santiago("America/Santiago");
} // namespace

class TestBillingPeriod : public QObject {
    Q_OBJECT
private slots:
    void periodOfDate_data();
    void periodOfDate();
    void periodOfInstant_data();
    void periodOfInstant();
    void periodBoundaries_data();
    void periodBoundaries();
    void periodsTileEveryDay();
    void invalidDate();
};

void TestBillingPeriod::periodOfDate_data() {
    QTest::addColumn<int>("startDay");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("next");
    // The last argument is the first day after the period, not its last day.
    const auto row = [](const char* name, int start, const char* date, const char* first,
                        const char* next) {
        QTest::newRow(name) << start << day(date) << day(first) << day(next);
    };
    row("1: calendar month", 1, "2024-02-15", "2024-02-01", "2024-03-01");
    row("1: last day of a leap February", 1, "2024-02-29", "2024-02-01", "2024-03-01");
    row("1: first day", 1, "2023-03-01", "2023-03-01", "2023-04-01");
    // The 14th is still short of the start day, so the period began a month earlier, on 15
    // January.
    row("15: day before", 15, "2024-02-14", "2024-01-15", "2024-02-15");
    row("15: the day itself", 15, "2024-02-15", "2024-02-15", "2024-03-15");
    row("15: common February", 15, "2023-02-28", "2023-02-15", "2023-03-15");
    row("29: leap February has the day", 29, "2024-02-29", "2024-02-29", "2024-03-29");
    row("29: leap, the day before", 29, "2024-02-28", "2024-01-29", "2024-02-29");
    // A month too short for the start day starts its period on its last day: February 2023 has 28
    // days, so 29 becomes 28. The next period goes back to the 29th, as March is long enough.
    row("29: common February starts on the 28th", 29, "2023-02-28", "2023-02-28", "2023-03-29");
    row("29: common, the 27th", 29, "2023-02-27", "2023-01-29", "2023-02-28");
    row("29: common, March before the day", 29, "2023-03-28", "2023-02-28", "2023-03-29");
    row("30: leap February starts on the 29th", 30, "2024-02-29", "2024-02-29", "2024-03-30");
    row("30: leap, 1 March", 30, "2024-03-01", "2024-02-29", "2024-03-30");
    row("30: common, January", 30, "2023-01-30", "2023-01-30", "2023-02-28");
    row("30: common February starts on the 28th", 30, "2023-02-28", "2023-02-28", "2023-03-30");
    row("31: January", 31, "2024-01-31", "2024-01-31", "2024-02-29");
    row("31: leap February", 31, "2024-02-29", "2024-02-29", "2024-03-31");
    row("31: common February", 31, "2023-02-28", "2023-02-28", "2023-03-31");
    row("31: common, 27 February", 31, "2023-02-27", "2023-01-31", "2023-02-28");
    row("31: April starts on the 30th", 31, "2024-04-30", "2024-04-30", "2024-05-31");
    // The start in April is the smaller of 31 and 30, so the 30th. The 29th comes before it, and
    // the period therefore reaches back to March, where the start is the 31st.
    row("31: April before its last day", 31, "2024-04-29", "2024-03-31", "2024-04-30");
    row("1: December to January", 1, "2026-12-31", "2026-12-01", "2027-01-01");
    row("1: new year's day", 1, "2027-01-01", "2027-01-01", "2027-02-01");
    row("15: over the new year", 15, "2027-01-10", "2026-12-15", "2027-01-15");
    row("15: December before the day", 15, "2026-12-14", "2026-11-15", "2026-12-15");
    row("31: new year's eve", 31, "2026-12-31", "2026-12-31", "2027-01-31");
    row("31: January before its last day", 31, "2027-01-30", "2026-12-31", "2027-01-31");
    // A start day outside 1 to 31 is not clamped to the nearest limit: 32 behaves as 1, not as 31.
    row("0 is the calendar month", 0, "2024-02-15", "2024-02-01", "2024-03-01");
    row("32 is the calendar month", 32, "2024-02-15", "2024-02-01", "2024-03-01");
    row("negative is the calendar month", -5, "2024-02-15", "2024-02-01", "2024-03-01");
}

void TestBillingPeriod::periodOfDate() {
    QFETCH(int, startDay);
    QFETCH(QDate, date);
    QFETCH(QDate, first);
    QFETCH(QDate, next);
    const BillingPeriod period = billingPeriodOf(date, startDay);
    QCOMPARE(period.first, first);
    QCOMPARE(period.next, next);
    QVERIFY(period.contains(date));
    // Because next is exclusive, the distance between the two dates is the length: 2024-02-01 to
    // 2024-03-01 is 29 days.
    QCOMPARE(period.days(), int(first.daysTo(next)));
}

// Instants are taken by the date their local clock shows. A session belongs to the period of
// its start: the meter passes the session's start time.
void TestBillingPeriod::periodOfInstant_data() {
    QTest::addColumn<int>("startDay");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QDate>("first");
    const QTimeZone utc = QTimeZone::utc();
    QTest::newRow("session started a minute before the period's start")
        << 15 << at("2026-12-14T23:59:00", Copenhagen) << day("2026-11-15");
    QTest::newRow("session started at the period's start")
        << 15 << at("2026-12-15T00:00:00", Copenhagen) << day("2026-12-15");
    // February 2026 has 28 days, so with start day 29 the running period began on the 28th.
    QTest::newRow("spring forward: last second of winter time, day before")
        << 29 << at("2026-03-28T23:59:59", Copenhagen) << day("2026-02-28");
    // On this day the clock jumps from 02:00 to 03:00, so 03:00 is the first instant of summer
    // time.
    QTest::newRow("spring forward: the day that loses an hour")
        << 29 << at("2026-03-29T03:00:00", Copenhagen) << day("2026-03-29");
    // The clock shows 02:30 twice on this day, and a text could not say which one is meant. The
    // two rows therefore give seconds since the epoch, 3600 apart.
    QTest::newRow("fall back: first 02:30 of the day")
        << 25 << QDateTime::fromSecsSinceEpoch(1792888200, Copenhagen) // 00:30 UTC
        << day("2026-10-25");
    QTest::newRow("fall back: second 02:30 of the day")
        << 25 << QDateTime::fromSecsSinceEpoch(1792891800, Copenhagen) // 01:30 UTC
        << day("2026-10-25");
    QTest::newRow("a UTC instant counts by its own date")
        << 29 << at("2026-03-28T23:30:00", utc) << day("2026-02-28");
    // 23:30 UTC is 00:30 in Copenhagen on the 29th. Only the zone differs from the row above, yet
    // the instant falls in the next period.
    QTest::newRow("the same instant in Copenhagen is the next day")
        << 29 << at("2026-03-28T23:30:00", utc).toTimeZone(Copenhagen) << day("2026-03-29");
    QTest::newRow("no midnight: last second before summer time")
        << 6 << at("2026-09-05T23:59:59", Santiago) << day("2026-08-06");
    // 00:00 does not exist on this day, so it can't be written as a text. Adding a second to
    // 23:59:59 moves along real time and lands on 01:00.
    QTest::newRow("no midnight: the first second of the day is 01:00")
        << 6 << at("2026-09-05T23:59:59", Santiago).addSecs(1) << day("2026-09-06");
    // The sum is 03:00 UTC on 5 April, when Santiago goes back from midnight to 23:00. The local
    // date is thus still the 4th, one day short of the start day.
    QTest::newRow("hour repeated before midnight stays on its day")
        << 5 << at("2026-04-04T23:00:00", utc).addSecs(4 * 3600).toTimeZone(Santiago)
        << day("2026-03-05");
}

void TestBillingPeriod::periodOfInstant() {
    QFETCH(int, startDay);
    QFETCH(QDateTime, when);
    QFETCH(QDate, first);
    // Catches a mistyped text or a zone the machine does not know before the period is compared.
    QVERIFY(when.isValid());
    QCOMPARE(billingPeriodOf(when, startDay).first, first);
}

// Where a period begins and ends in time: at local midnight, or where a day without midnight
// begins.
void TestBillingPeriod::periodBoundaries_data() {
    QTest::addColumn<int>("startDay");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTimeZone>("zone");
    QTest::addColumn<qint64>("begins");
    QTest::addColumn<qint64>("ends");
    // The period has 31 days but is one hour short of 31 times 86400 seconds, so an end found by
    // adding whole days of seconds would miss. The cast to qint64 is needed because Qt Test
    // requires a value to have exactly the column's type.
    QTest::newRow("winter to summer time")
        << 15 << day("2026-03-20") << Copenhagen << qint64(1773529200) // 2026-03-14T23:00Z
        << qint64(1776204000);                                         // 2026-04-14T22:00Z
    QTest::newRow("summer to winter time")
        << 15 << day("2026-10-20") << Copenhagen << qint64(1792015200) // 2026-10-14T22:00Z
        << qint64(1794697200);                                         // 2026-11-14T23:00Z
    // It begins at 01:00 and ends at an ordinary midnight, so its 30 days also lack an hour.
    QTest::newRow("period starts on a day without midnight")
        << 6 << day("2026-09-10") << Santiago
        << qint64(1788667200)  // 2026-09-06T04:00Z, 01:00 local
        << qint64(1791255600); // 2026-10-06T03:00Z
    QTest::newRow("UTC") << 1 << day("2026-12-24") << QTimeZone::utc()
                         << qint64(1796083200)  // 2026-12-01T00:00Z
                         << qint64(1798761600); // 2027-01-01T00:00Z
}

void TestBillingPeriod::periodBoundaries() {
    QFETCH(int, startDay);
    QFETCH(QDate, date);
    QFETCH(QTimeZone, zone);
    QFETCH(qint64, begins);
    QFETCH(qint64, ends);
    QVERIFY(zone.isValid());
    const BillingPeriod period = billingPeriodOf(date, startDay);
    QCOMPARE(period.beginsAt(zone).toSecsSinceEpoch(), begins);
    QCOMPARE(period.endsAt(zone).toSecsSinceEpoch(), ends);
    // The instant just before the end is still in the period, the end itself is not.
    QVERIFY(period.contains(QDateTime::fromSecsSinceEpoch(ends - 1, zone).date()));
    QVERIFY(!period.contains(QDateTime::fromSecsSinceEpoch(ends, zone).date()));
}

// Every day of two years, for every start day: the periods follow one another without gap or
// overlap, each starts on the start day or on a shorter month's last day, and stepping to the
// neighbours gives the periods of the days beside.
void TestBillingPeriod::periodsTileEveryDay() {
    // The range goes one past each limit, so that 0 and 32 are swept as well. 2023 is a common
    // year and 2024 a leap year, which covers both lengths of February.
    for (int start = 0; start <= 32; ++start) {
        const int rule = start < 1 || start > 31 ? 1 : start;
        for (QDate d = day("2023-01-01"); d <= day("2024-12-31"); d = d.addDays(1)) {
            const BillingPeriod p = billingPeriodOf(d, start);
            const QString where = QStringLiteral("start day %1, %2").arg(start).arg(d.toString());
            QVERIFY2(p.contains(d), qPrintable(where));
            // The short case is 31 January to 28 February 2023, 28 days; the long one is 28
            // February to 31 March, 31 days.
            QVERIFY2(p.days() >= 28 && p.days() <= 31, qPrintable(where));
            QVERIFY2(p.first.day() == qMin(rule, p.first.daysInMonth()), qPrintable(where));
            // This check and the one after it look at both edges: next must open a period, and the
            // day before first must belong to a period that ends exactly at first.
            QVERIFY2(billingPeriodOf(p.next, start).first == p.next, qPrintable(where));
            QVERIFY2(billingPeriodOf(p.first.addDays(-1), start).next == p.first,
                     qPrintable(where));
            // Stepping must go by the start day and not by the day of first: with start day 31,
            // the period after the one from 2023-02-28 begins on 31 March, not on the 28th.
            QVERIFY2(p.following() == billingPeriodOf(p.next, start), qPrintable(where));
            QVERIFY2(p.preceding() == billingPeriodOf(p.first.addDays(-1), start),
                     qPrintable(where));
        }
    }
}

// A null date must give a period without a valid first day, and that period must not claim the
// null date as its own.
void TestBillingPeriod::invalidDate() {
    const BillingPeriod period = billingPeriodOf(QDate(), 15);
    QVERIFY(!period.first.isValid());
    QVERIFY(!period.contains(QDate()));
}

// Only dates and times are used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestBillingPeriod)
#include "tst_billingperiod.moc"
