// The session log's own rules: its file, what it keeps, and the texts made of its records.
#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"
#include "tests/support/exact.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

class TestSessionLogRules : public QObject {
    Q_OBJECT
private slots:
    void months_data();
    void months();
    void prices_data();
    void prices();
    void durations_data();
    void durations();
    void csvFields_data();
    void csvFields();
    void recordsRoundTrip();
    void fileBesideTheSettings();
    void logWithoutPausesOpens();
};

void TestSessionLogRules::months_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year"); // 0: not a month
    QTest::addColumn<int>("month");
    QTest::newRow("plain") << "2026-12" << 2026 << 12;
    QTest::newRow("January") << "1997-01" << 1997 << 1;
    QTest::newRow("month 13") << "2026-13" << 0 << 0;
    QTest::newRow("month 0") << "2026-00" << 0 << 0;
    QTest::newRow("one digit") << "2026-1" << 0 << 0;
    QTest::newRow("short year") << "26-01" << 0 << 0;
    QTest::newRow("with a day") << "2026-01-05" << 0 << 0;
    QTest::newRow("blanks") << " 2026-01" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
}

void TestSessionLogRules::months() {
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    const std::optional<Month> got = parseMonth(text);
    QCOMPARE(got.has_value(), year != 0);
    if (got)
        QCOMPARE(*got, (Month{year, month}));
}

void TestSessionLogRules::prices_data() {
    QTest::addColumn<float>("price");
    QTest::addColumn<QString>("text");
    QTest::newRow("0.47") << 0.47f << "0.47";
    QTest::newRow("0.125") << 0.125f << "0.125";
    QTest::newRow("zero") << 0.0f << "0";
    QTest::newRow("whole") << 12.0f << "12";
    QTest::newRow("a third") << float(1.0 / 3.0) << "0.33333334";
}

void TestSessionLogRules::prices() {
    QFETCH(float, price);
    QFETCH(QString, text);
    QCOMPARE(priceText(price), text);
    COMPARE_EXACT(float(text.toDouble()), price);
}

void TestSessionLogRules::durations_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00.00";
    QTest::newRow("59 s") << qint64(59) << "00:00.59";
    QTest::newRow("one hour") << qint64(3600) << "01:00.00";
    QTest::newRow("5:07.09") << qint64(5 * 3600 + 7 * 60 + 9) << "05:07.09";
    QTest::newRow("123 hours") << qint64(123 * 3600 + 30) << "123:00.30";
}

void TestSessionLogRules::durations() {
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(durationText(seconds), text);
}

void TestSessionLogRules::csvFields_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("plain") << "Tele" << QByteArray("Tele");
    QTest::newRow("comma") << "Tele, Net" << QByteArray("\"Tele, Net\"");
    QTest::newRow("quote") << "Tele \"X\"" << QByteArray("\"Tele \"\"X\"\"\"");
    QTest::newRow("line break") << "Tele\rNet" << QByteArray("\"Tele\rNet\"");
    QTest::newRow("Danish letters, UTF-8") << "Øresund" << QByteArray("\xc3\x98resund");
}

void TestSessionLogRules::csvFields() {
    QFETCH(QString, provider);
    QFETCH(QByteArray, field);
    SessionRecord r;
    r.provider = provider;
    r.start = QDateTime(QDate(2026, 12, 22), QTime(9, 5, 7));
    r.end = QDateTime(QDate(2026, 12, 23), QTime(0, 0, 1));
    r.seconds = 53694;
    r.startPrice = 0.12f;
    r.minutePrice = 0.475f;
    r.amount = 127.125f; // exact: the half is rounded away from zero
    r.currency = QStringLiteral("Kroner");
    r.startedBy = StartedBy::Carrier;
    r.endedBy = EndedBy::Panic;
    QCOMPARE(sessionsCsv({r}), "provider,start,end,seconds,start_price,minute_price,amount,"
                               "currency,started_by,ended_by,paused_seconds\r\n" +
                                   field +
                                   ",2026-12-22T09:05:07,2026-12-23T00:00:01,53694,0.12,0.475,"
                                   "127.13,Kroner,carrier,panic,0\r\n");
}

void TestSessionLogRules::recordsRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    SessionRecord odd;
    odd.provider = QStringLiteral("x'); DROP TABLE sessions; --");
    odd.start = QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59));
    odd.end = QDateTime(QDate(2026, 3, 1), QTime(0, 10, 0));
    odd.seconds = 601;
    odd.startPrice = 0.1f;
    odd.minutePrice = 0.47f;
    odd.amount = 4.8366666f;
    odd.currency = QStringLiteral("\"Kr\" ?");
    odd.startedBy = StartedBy::Manual;
    odd.endedBy = EndedBy::Running;
    SessionRecord march = odd;
    march.provider = QStringLiteral("Tele");
    march.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0));
    {
        SessionLog log;
        QVERIFY(log.open(path));
        QVERIFY(log.append(odd));
        QVERIFY(log.append(march));
        QVERIFY(odd.id != 0 && march.id != odd.id);
        odd.amount = 5.25f;
        odd.endedBy = EndedBy::Exit;
        QVERIFY(log.update(odd));
        SessionRecord gone = odd;
        gone.id = 9999;
        QVERIFY(!log.update(gone));
    }
    SessionLog log;
    QVERIFY(log.open(path));
    const auto february = log.records(Month{2026, 2});
    QVERIFY(february);
    QCOMPARE(february->size(), std::size_t(1));
    const SessionRecord& r = february->front();
    QCOMPARE(r.id, odd.id);
    QCOMPARE(r.provider, odd.provider);
    QCOMPARE(r.start, odd.start);
    QCOMPARE(r.end, odd.end);
    QCOMPARE(r.seconds, odd.seconds);
    COMPARE_EXACT(r.startPrice, odd.startPrice);
    COMPARE_EXACT(r.minutePrice, odd.minutePrice);
    COMPARE_EXACT(r.amount, 5.25f);
    QCOMPARE(r.currency, odd.currency);
    QCOMPARE(r.endedBy, EndedBy::Exit);
    QCOMPARE(log.records(Month{2026, 3})->size(), std::size_t(1));
    QCOMPARE(log.records()->size(), std::size_t(2));
}

void TestSessionLogRules::fileBesideTheSettings() {
    QCOMPARE(SessionLog::pathBeside(QStringLiteral("/home/u/.config/taksivo/taksivo.Ini")),
             QStringLiteral("/home/u/.config/taksivo/taksivo.sessions.sqlite"));
}

void TestSessionLogRules::logWithoutPausesOpens() {
    // A log written before pauses were kept: its sessions read as never paused, and new ones
    // keep theirs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "old");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("CREATE TABLE sessions (id INTEGER PRIMARY KEY, provider TEXT NOT NULL, "
                       "start_time TEXT NOT NULL, end_time TEXT NOT NULL, seconds INTEGER NOT "
                       "NULL, start_price REAL NOT NULL, minute_price REAL NOT NULL, amount "
                       "REAL NOT NULL, currency TEXT NOT NULL, started_by TEXT NOT NULL, "
                       "ended_by TEXT NOT NULL)"));
        QVERIFY(q.exec("INSERT INTO sessions VALUES (1, 'Tele', '2026-12-22T10:00:00', "
                       "'2026-12-22T10:01:00', 60, 0.12, 0.6, 0.73, 'Kroner', 'manual', "
                       "'manual')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("old");
    SessionLog log;
    QVERIFY2(log.open(path), qPrintable(log.error()));
    SessionRecord r = log.records()->front();
    QCOMPARE(r.pausedSeconds, std::int64_t(0));
    QCOMPARE(r.seconds, std::int64_t(60));
    r.id = 0;
    r.pausedSeconds = 95;
    r.end = r.end.addSecs(95);
    QVERIFY(log.append(r));
    SessionLog again;
    QVERIFY(again.open(path));
    const auto records = again.records();
    QCOMPARE(records->size(), std::size_t(2));
    QCOMPARE(records->back().pausedSeconds, std::int64_t(95));
}

QTEST_MAIN(TestSessionLogRules)
#include "tst_sessionlog_rules.moc"
