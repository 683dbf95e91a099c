/*
 * Checks how metered sessions are summed per billing period and which calendar months such a
 * period touches. Both tests are data-driven: a _data slot fills rows with a start day and a date,
 * and the test turns them into a period with billingPeriodOf. One test runs that period over a
 * fixed session log, the other passes it to monthsOf.
 */
#include "meter/budget/periodusage.h"
#include "tests/support/exact.h"

#include <QTest>

using namespace taksivo;

namespace {
// The end is derived from start and seconds, so the two always agree; bytes is left unset, which
// is why usage() expects 0.
SessionRecord session(const char* provider, const char* start, qint64 seconds, float amount) {
    SessionRecord r;
    r.provider = QLatin1String(provider);
    r.start = QDateTime::fromString(QLatin1String(start), Qt::ISODate);
    r.end = r.start.addSecs(seconds);
    r.seconds = seconds;
    r.amount = amount;
    return r;
}

// A December with sessions around its 15th and the new year, of two providers.
std::vector<SessionRecord> log() {
    std::vector<SessionRecord> records = {
        session("Tele", "2026-11-30T23:00:00", 7200, 5.0f),
        session("Tele", "2026-12-01T00:00:00", 60, 0.25f),
        session("Tele", "2026-12-14T23:58:00", 1200, 2.0f), // runs into the 15th
        session("Tele", "2026-12-15T00:00:00", 600, 1.5f),
        session("TELE", "2026-12-31T23:59:59", 10, 0.75f),
        session("Other", "2026-12-20T12:00:00", 3600, 100.0f),
        session("Tele", "2027-01-14T23:59:59", 30, 0.5f),
        session("Tele", "2027-01-15T00:00:00", 40, 8.0f),
    };
    // Ten sessions of 0.10: added up in single precision they would come to 1.0000001.
    for (int i = 0; i < 10; ++i)
        records.push_back(session("Tele", "2026-12-20T10:00:00", 1, 0.1f));
    return records;
}
} // namespace

// Lets QTest carry the vector in a QVariant, as addColumn and QFETCH need.
Q_DECLARE_METATYPE(std::vector<taksivo::Month>)

class TestPeriodUsage : public QObject {
    Q_OBJECT
private slots:
    void usage_data();
    void usage();
    void months_data();
    void months();
};

void TestPeriodUsage::usage_data() {
    QTest::addColumn<int>("startDay");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<float>("amount");
    QTest::addColumn<qint64>("seconds");
    // 1.5 + 0.75 + 0.5 + the ten tenths; the session begun on the 14th is the period before's.
    QTest::newRow("from the 15th") << 15 << QDate(2026, 12, 24) << 3.75f << qint64(650);
    // November 15 to December 14: 5 + 0.25 + 2 = 7.25, and 7200 + 60 + 1200 = 8460 seconds. The
    // last session counts whole although it ends on the 15th.
    QTest::newRow("the period before") << 15 << QDate(2026, 12, 1) << 7.25f << qint64(8460);
    QTest::newRow("the calendar month: the same log, another rule")
        << 1 << QDate(2026, 12, 24) << 5.5f << qint64(1880);
    QTest::newRow("a period without sessions") << 1 << QDate(2026, 10, 5) << 0.0f << qint64(0);
}

void TestPeriodUsage::usage() {
    QFETCH(int, startDay);
    QFETCH(QDate, date);
    QFETCH(float, amount);
    QFETCH(qint64, seconds);
    const PeriodUsage used =
        periodUsage(log(), QStringLiteral("Tele"), billingPeriodOf(date, startDay));
    // QCOMPARE is approximate for floats and would let a small rounding error through.
    COMPARE_EXACT(used.amount, amount);
    QCOMPARE(used.seconds, seconds);
    QCOMPARE(used.bytes, quint64(0));
}

void TestPeriodUsage::months_data() {
    QTest::addColumn<int>("startDay");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<std::vector<Month>>("months");
    QTest::newRow("calendar month") << 1 << QDate(2026, 12, 24) << std::vector<Month>{{2026, 12}};
    QTest::newRow("over the new year")
        << 15 << QDate(2026, 12, 24) << std::vector<Month>{{2026, 12}, {2027, 1}};
    // February 2024 has no 31st, so the period begins on the 29th and touches both months.
    QTest::newRow("from a leap February's last day")
        << 31 << QDate(2024, 3, 1) << std::vector<Month>{{2024, 2}, {2024, 3}};
    QTest::newRow("no date") << 1 << QDate() << std::vector<Month>{};
}

void TestPeriodUsage::months() {
    QFETCH(int, startDay);
    QFETCH(QDate, date);
    QFETCH(std::vector<Month>, months);
    const std::vector<Month> actual = monthsOf(billingPeriodOf(date, startDay));
    // A failed QCOMPARE returns from the test, so the loop can't index past a shorter result.
    QCOMPARE(actual.size(), months.size());
    for (std::size_t i = 0; i < months.size(); ++i)
        QVERIFY(actual[i] == months[i]);
}

QTEST_GUILESS_MAIN(TestPeriodUsage)
#include "tst_periodusage.moc"
