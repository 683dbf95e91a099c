// The session log's own rules: its file, what it keeps, and the texts made of its records.
#include "meter/log/sessionexport.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessionstats.h"
#include "platform/text.h"
#include "tests/support/exact.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// Records whose CSV shows every rule of the export: quoting, line breaks, letters beyond ASCII,
// times the log cannot read, figures at their edges.
inline std::vector<taksivo::SessionRecord> csvFixture() {
    using namespace taksivo;
    const auto record = [](const QString& provider, const QDateTime& start, qint64 seconds,
                           float startPrice, float minutePrice, float amount,
                           const QString& currency, const QString& startedBy,
                           const QString& endedBy) {
        // The id, the paused seconds and the byte counts are left at their defaults, which is why
        // these rows of FixtureCsv end in 0,0,0.
        SessionRecord r;
        r.provider = provider;
        r.start = start;
        // The end is derived, so it cannot disagree with the seconds: 2026-02-27T23:59:59 plus 300
        // s gives 2026-02-28T00:04:59, over a change of month. An invalid start is passed on as
        // the end, with nothing added.
        r.end = start.isValid() ? start.addSecs(seconds) : start;
        r.seconds = seconds;
        r.startPrice = startPrice;
        r.minutePrice = minutePrice;
        r.amount = amount;
        r.currency = currency;
        r.startedBy = startedBy;
        r.endedBy = endedBy;
        return r;
    };
    const auto at = [](int y, int mo, int d, int h, int mi, int s) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    };
    // The order here is not the order of the export: the row of the year 999 stands fourth but
    // comes first in FixtureCsv, as the log gives its records by start. The amounts 0.005f and
    // -0.005f both come out as 0.00, without a minus sign, because the nearest float lies just
    // under half a cent. The 9999999999 seconds of the last row do not fit in 32 bits.
    return {
        record(QStringLiteral("Tele"), at(2026, 2, 1, 8, 0, 0), 300, 0.12f, 0.47f, 1.25f,
               QStringLiteral("Kroner"), StartedBy::Manual, EndedBy::Manual),
        record(QStringLiteral("Net, \"fast\""), at(2026, 2, 27, 23, 59, 59), 300, 0.1f, 1.0f / 3.0f,
               0.005f, QStringLiteral("Euro"), StartedBy::Carrier, EndedBy::Carrier),
        record(QStringLiteral("Linje\nto\r"), at(2026, 3, 1, 0, 0, 0), 59, 1e-7f, 0.5f, 123456.78f,
               QStringLiteral("Dkr."), StartedBy::Manual, EndedBy::Panic),
        record(QString::fromUtf8("Århus Net æøå"), at(999, 5, 1, 12, 0, 0), 1, 0.0f, 0.0f, -0.005f,
               QStringLiteral("Kroner"), StartedBy::Manual, EndedBy::Running),
        record(QString(), at(2026, 6, 15, 1, 2, 3), 0, 1e30f, 0.0f, 0.0f, QString(),
               StartedBy::Manual, EndedBy::Interrupted),
        record(QStringLiteral("Lang"), at(2026, 12, 31, 23, 59, 59), 9999999999LL, 25.5f, 0.0001f,
               1e10f, QStringLiteral("US$"), StartedBy::Carrier, EndedBy::Exit),
    };
}

// A row with times the log cannot read, as another writer could leave it.
inline const char* unreadableTimesRow() {
    // The end looks like a time but has month 13, day 45 and hour 99; the start has no such form
    // at all. Both become empty fields in the export (Rod,,,7). The row names no column for pauses
    // or volume, so the table must fill those itself.
    return "INSERT INTO sessions (provider, start_time, end_time, seconds, start_price, "
           "minute_price, amount, currency, started_by, ended_by) VALUES ('Rod', 'not a time', "
           "'2026-13-45T99:99:99', 7, 0.25, 0.5, 0.75, 'Kroner', 'manual', 'manual')";
}

// The CSV of csvFixture() and unreadableTimesRow() as the export wrote it before it streamed.
const QByteArray FixtureCsv =
    "provider,start,end,seconds,start_price,minute_price,amount,currency,started_by,ended_by,"
    "paused_seconds,rx_bytes,tx_bytes\r\n"
    "\xc3\x85rhus Net "
    "\xc3\xa6\xc3\xb8\xc3\xa5,0999-05-01T12:00:00,0999-05-01T12:00:01,1,0,0,0.00,Kroner,manual,"
    "running,0,0,0\r\n"
    "Tele,2026-02-01T08:00:00,2026-02-01T08:05:00,300,0.12,0.47,1.25,Kroner,manual,manual,0,0,0\r\n"
    "\"Net, "
    "\"\"fast\"\"\",2026-02-27T23:59:59,2026-02-28T00:04:59,300,0.1,0.33333334,0.00,Euro,carrier,"
    "carrier,0,0,0\r\n"
    "\"Linje\nto\r\",2026-03-01T00:00:00,2026-03-01T00:00:59,59,1e-07,0.5,123456.78,Dkr.,manual,"
    "panic,0,0,0\r\n"
    ",2026-06-15T01:02:03,2026-06-15T01:02:03,0,1e+30,0,0.00,,manual,interrupted,0,0,0\r\n"
    "Lang,2026-12-31T23:59:59,2343-11-21T17:46:38,9999999999,25.5,1e-04,10000000000.00,US$,carrier,"
    "exit,0,0,0\r\n"
    "Rod,,,7,0.25,0.5,0.75,Kroner,manual,manual,0,0,0\r\n";

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // A file that does not open gives a text of its own, so that it differs from an empty file,
    // which gives no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs `statements` on the file at `path` through a connection of its own.
bool runSql(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        // The connection name is shared with queried(), so neither function may run while the
        // other holds it. The braces end the life of db and q before removeDatabase(), which warns
        // of a connection still in use if a handle to it remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // Once a statement fails the && skips the rest, so a later success cannot hide the
        // failure.
        for (const QString& statement : statements)
            ok = ok && q.exec(statement);
        // Ends the last statement before its connection closes; q itself lives until the brace
        // below.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("raw");
    return ok;
}

// The first column of each row of `query` on the file at `path`.
QStringList queried(const QString& path, const QString& query) {
    // Stays empty if the file does not open or the query fails, so a comparison with expected rows
    // then fails too.
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "raw");
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            // The value taken is that of the last column. For a SELECT of one column that is the
            // only one; for EXPLAIN QUERY PLAN it is the text that describes the step, which
            // follows columns of numbers.
            if (q.exec(query))
                while (q.next())
                    rows.append(q.value(q.record().count() - 1).toString());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("raw");
    return rows;
}
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The tests that need a log make it in a
// temporary directory of their own, so they share no file and can run in any order.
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
    void logWithoutVolume();
    void streamedExportWritesTheSameBytes();
    void changesOfTheClockReadAsLocalTimes();
    void logOfThePreviousBuildGainsItsIndex();
    void foreignFileLeftAsItIs_data();
    void foreignFileLeftAsItIs();
    void monthProblems_data();
    void monthProblems();
};

// The accepted form is strict: four digits, a hyphen, two digits and nothing around them. A
// leading blank is refused, not trimmed, and a full date is not cut down to its month.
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
    // The year 0 in the table stands for "no month", so this one line checks both acceptance and
    // refusal. The value is read below only when there is one.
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
    // As a float a third is about 0.333333343. The text needs all eight digits: 0.3333333 would be
    // read back as the float below it.
    QTest::newRow("a third") << float(1.0 / 3.0) << "0.33333334";
}

void TestSessionLogRules::prices() {
    QFETCH(float, price);
    QFETCH(QString, text);
    QCOMPARE(priceText(price), text);
    // The text must give back the very same float. QCOMPARE takes floats that are nearly equal for
    // equal, so it would let a neighbouring value pass here.
    COMPARE_EXACT(float(text.toDouble()), price);
}

void TestSessionLogRules::durations_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00.00";
    QTest::newRow("59 s") << qint64(59) << "00:00.59";
    QTest::newRow("one hour") << qint64(3600) << "01:00.00";
    // The text is hours, colon, minutes, point, seconds: 18429 s is 5 hours, 7 minutes and 9
    // seconds, each padded to two digits.
    QTest::newRow("5:07.09") << qint64(5 * 3600 + 7 * 60 + 9) << "05:07.09";
    // Hours do not wrap at 24 and are not cut to two digits: 442830 s gives 123 hours, no minutes
    // and 30 seconds.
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
    // Each quote inside the field is doubled and the whole field is then put in quotes, so Tele
    // "X" ends in three quotes: two for the inner one and one that closes the field.
    QTest::newRow("quote") << "Tele \"X\"" << QByteArray("\"Tele \"\"X\"\"\"");
    // A lone carriage return is enough to need quotes; the character itself is kept as it is.
    QTest::newRow("line break") << "Tele\rNet" << QByteArray("\"Tele\rNet\"");
    QTest::newRow("Danish letters, UTF-8") << "Øresund" << QByteArray("\xc3\x98resund");
}

void TestSessionLogRules::csvFields() {
    QFETCH(QString, provider);
    QFETCH(QByteArray, field);
    // Only the provider changes from row to row. The other columns are fixed, so a failure points
    // at the quoting of that one field or at the layout of the whole line.
    SessionRecord r;
    r.provider = provider;
    r.start = QDateTime(QDate(2026, 12, 22), QTime(9, 5, 7));
    r.end = QDateTime(QDate(2026, 12, 23), QTime(0, 0, 1));
    // From 09:05:07 to 00:00:01 on the next day is 14 h 54 min 54 s, or 53694 s.
    r.seconds = 53694;
    r.startPrice = 0.12f;
    r.minutePrice = 0.475f;
    r.amount = 127.125f; // exact: the half is rounded away from zero
    r.currency = QStringLiteral("Kroner");
    r.startedBy = StartedBy::Carrier;
    r.endedBy = EndedBy::Panic;
    QCOMPARE(sessionsCsv({r}), "provider,start,end,seconds,start_price,minute_price,amount,"
                               "currency,started_by,ended_by,paused_seconds,rx_bytes,tx_bytes\r\n" +
                                   field +
                                   ",2026-12-22T09:05:07,2026-12-23T00:00:01,53694,0.12,0.475,"
                                   "127.13,Kroner,carrier,panic,0,0,0\r\n");
}

void TestSessionLogRules::recordsRoundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    SessionRecord odd;
    // A name with a quote and a statement in it must come back letter for letter. It would not if
    // values were pasted into the SQL text: the quote would end the string early.
    odd.provider = QStringLiteral("x'); DROP TABLE sessions; --");
    // One second before March, with an end in March. The session must be found under February,
    // because the month of a record is that of its start.
    odd.start = QDateTime(QDate(2026, 2, 28), QTime(23, 59, 59));
    odd.end = QDateTime(QDate(2026, 3, 1), QTime(0, 10, 0));
    odd.seconds = 601;
    odd.startPrice = 0.1f;
    odd.minutePrice = 0.47f;
    odd.amount = 4.8366666f;
    odd.currency = QStringLiteral("\"Kr\" ?");
    odd.startedBy = StartedBy::Manual;
    odd.endedBy = EndedBy::Running;
    // Copied before odd is appended, so that it does not carry odd's id along.
    SessionRecord march = odd;
    march.provider = QStringLiteral("Tele");
    march.start = QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0));
    {
        // This log is closed at the end of the block, so the checks below read what reached the
        // file and not what an open object still held.
        SessionLog log;
        QVERIFY(log.open(path));
        QVERIFY(log.append(odd));
        QVERIFY(log.append(march));
        // append() writes the new row's id into the record it is given, which is what lets
        // update() find that row later.
        QVERIFY(odd.id != 0 && march.id != odd.id);
        odd.amount = 5.25f;
        odd.endedBy = EndedBy::Exit;
        QVERIFY(log.update(odd));
        SessionRecord gone = odd;
        // No row has this id. update() must report that as a failure, and the count of two records
        // at the end shows that it added no row either.
        gone.id = 9999;
        QVERIFY(!log.update(gone));
    }
    SessionLog log;
    QVERIFY(log.open(path));
    const auto february = log.records(Month{2026, 2});
    // records() gives an optional, empty on failure, so it is checked before it is dereferenced.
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
    // The ending is replaced even when it is written .Ini, and the directory is kept.
    QCOMPARE(SessionLog::pathBeside(QStringLiteral("/home/u/.config/taksivo/taksivo.Ini")),
             QStringLiteral("/home/u/.config/taksivo/taksivo.sessions.sqlite"));
}

// A log of a build that kept neither pauses nor volume, with one session.
void writeLogWithoutPauses(const QString& path) {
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
        // The values are given without column names, so they must follow the order of the CREATE
        // TABLE above. The row gets id 1.
        QVERIFY(q.exec("INSERT INTO sessions VALUES (1, 'Tele', '2026-12-22T10:00:00', "
                       "'2026-12-22T10:01:00', 60, 0.12, 0.6, 0.73, 'Kroner', 'manual', "
                       "'manual')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("old");
}

void TestSessionLogRules::logWithoutPausesOpens() {
    // A log written before pauses were kept: its sessions read as never paused, and new ones
    // keep theirs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    writeLogWithoutPauses(path);
    SessionLog log;
    QVERIFY2(log.open(path), qPrintable(log.error()));
    SessionRecord r = log.records()->front();
    QCOMPARE(r.pausedSeconds, std::int64_t(0));
    QCOMPARE(r.seconds, std::int64_t(60));
    // Without its id the copy stands for a new session rather than for the stored row it was read
    // from.
    r.id = 0;
    r.pausedSeconds = 95;
    // The end moves with the pause while the seconds stay at 60, since they do not count paused
    // time: 60 + 95 = 155 s from 10:00:00 gives 10:02:35.
    r.end = r.end.addSecs(95);
    QVERIFY(log.append(r));
    SessionLog again;
    QVERIFY(again.open(path));
    const auto records = again.records();
    QCOMPARE(records->size(), std::size_t(2));
    // Both sessions have the same start, so back() is the new one only as long as equal starts are
    // read in the order they were added.
    QCOMPARE(records->back().pausedSeconds, std::int64_t(95));
}

void TestSessionLogRules::logWithoutVolume() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    writeLogWithoutPauses(path);
    const QByteArray before = bytesOf(path);
    // Read only: what it lacks reads as 0, and nothing is added to it, nor a journal made.
    {
        // The reader is gone before the bytes and the directory are compared, so anything it did
        // on closing would show as well.
        SessionLog reader;
        QVERIFY2(reader.openReadOnly(path), qPrintable(reader.error()));
        // A copy and not a reference: the vector that front() points into dies at the end of this
        // statement.
        const SessionRecord r = reader.records().value().front();
        QCOMPARE(r.seconds, std::int64_t(60));
        QCOMPARE(r.receivedBytes + r.sentBytes + r.pausedSeconds, std::int64_t(0));
        // append() needs a record it can change, since it sets the id, and r is const.
        SessionRecord copy = r;
        QVERIFY(!reader.append(copy));
    }
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"taksivo.sessions.sqlite"});
    // The meter's open adds the columns; the volume of new sessions is kept.
    SessionLog log;
    QVERIFY2(log.open(path), qPrintable(log.error()));
    SessionRecord r = log.records()->front();
    QCOMPARE(r.receivedBytes, std::int64_t(0));
    r.id = 0;
    r.receivedBytes = 5000000000LL; // past 32 bits
    r.sentBytes = 7;
    QVERIFY(log.append(r));
    SessionLog again;
    QVERIFY(again.openReadOnly(path));
    const auto records = again.records();
    QCOMPARE(records->size(), std::size_t(2));
    QCOMPARE(records->back().receivedBytes, std::int64_t(5000000000LL));
    QCOMPARE(records->back().sentBytes, std::int64_t(7));
    // The last three columns are the paused seconds, the bytes received and the bytes sent. The
    // large count is written out in full.
    QVERIFY(sessionsCsv({records->back()}).endsWith(",manual,0,5000000000,7\r\n"));
}

// The export reads and writes a few rows at a time; its bytes are those of the whole-file CSV,
// for a small log and for one of many pieces.
void TestSessionLogRules::streamedExportWritesTheSameBytes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    {
        SessionLog log;
        QVERIFY(log.open(path));
        // The loop variable is not const because append() stores the new id in it.
        for (SessionRecord& r : csvFixture())
            QVERIFY(log.append(r));
    }
    QVERIFY(runSql(path, {QString::fromLatin1(unreadableTimesRow())}));
    SessionLog log;
    QVERIFY(log.open(path));
    Exported done = exportSessions(log, ExportTarget::file(out), std::nullopt, {});
    QCOMPARE(done.error, QString());
    // Six records of the fixture and the one row with unreadable times, which is exported and not
    // skipped.
    QCOMPARE(done.sessions, std::int64_t(7));
    QCOMPARE(bytesOf(out), FixtureCsv);
    QCOMPARE(sessionsCsv(log.records().value()), FixtureCsv);

    // Many pieces: 20,000 sessions are over a megabyte.
    QVERIFY(
        runSql(path, {QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                     "FROM n WHERE i < 20000) INSERT INTO sessions (provider, "
                                     "start_time, end_time, seconds, start_price, minute_price, "
                                     "amount, currency, started_by, ended_by) SELECT 'P' || "
                                     "(i % 7), printf('2025-%02d-%02dT%02d:00:00', i % 12 + 1, "
                                     "i % 28 + 1, i % 24), '2025-01-01T00:00:00', i, 0.12, "
                                     "0.47, i / 7.0, 'Kroner', 'manual', 'exit' FROM n")}));
    // The export goes to the same path as before, so the comparison below also shows that the
    // earlier contents were replaced.
    done = exportSessions(log, ExportTarget::file(out), std::nullopt, {});
    QCOMPARE(done.sessions, std::int64_t(20007));
    // The starts repeat every 168 rows, the least common multiple of 12, 28 and 24, so about 119
    // sessions share each one. The pieces of the export must therefore order equal starts as a
    // single read does, or rows would be swapped, lost or repeated where one piece ends and the
    // next begins.
    const QByteArray whole = sessionsCsv(log.records().value());
    // Guards the test itself: with a smaller log the export might not need many pieces.
    QVERIFY(whole.size() > 1024 * 1024);
    QVERIFY(bytesOf(out) == whole);
    done = exportSessions(log, ExportTarget::file(out), Month{2025, 3}, {});
    QVERIFY(bytesOf(out) == sessionsCsv(log.records(Month{2025, 3}).value()));
    // Month 3 comes from i % 12 == 2, that is i = 2, 14 and so on up to 19994: 1666 + 1 = 1667
    // sessions. The fixture has none in 2025.
    QCOMPARE(done.sessions, std::int64_t(20000 / 12 + 1));
}

// Around the changes to and from summer time a stored time reads as the local time it names,
// and the export writes what the whole-file CSV of those local times holds.
void TestSessionLogRules::changesOfTheClockReadAsLocalTimes() {
    const QByteArray oldZone = qgetenv("TZ");
    // qgetenv() gives an empty value both for an unset variable and for an empty one, so whether
    // it was set is kept apart.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Copenhagen");
    // A failed check returns from the test at once. The guard puts the zone back on that path too,
    // so the tests after this one do not run in Copenhagen time.
    const auto restore = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", oldZone);
        else
            qunsetenv("TZ");
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    // On 29 March the clock goes from 02:00 to 03:00, so 02:30 does not exist that day; on 25
    // October it goes back from 03:00 to 02:00, so 02:30 comes twice. The list is in rising order
    // because the loop below pairs it by index with records read by start.
    const QStringList times = {"2026-03-28T23:59:59", "2026-03-29T01:30:00", "2026-03-29T02:30:00",
                               "2026-03-29T03:30:00", "2026-10-25T02:30:00", "2026-10-25T12:00:00",
                               "2026-10-26T00:00:00"};
    {
        SessionLog log;
        QVERIFY(log.open(path));
    }
    QStringList rows;
    for (const QString& t : times)
        rows.append(QStringLiteral("INSERT INTO sessions (provider, start_time, end_time, seconds, "
                                   "start_price, minute_price, amount, currency, started_by, "
                                   "ended_by) VALUES ('Tele', '%1', '%1', 1, 0.1, 0.2, 0.3, "
                                   "'Kroner', 'manual', 'manual')")
                        .arg(t));
    QVERIFY(runSql(path, rows));
    std::vector<SessionRecord> local;
    SessionLog log;
    QVERIFY(log.open(path));
    const std::vector<SessionRecord> read = log.records().value();
    // Must hold before the loop, which uses the same index for both lists.
    QCOMPARE(read.size(), std::size_t(times.size()));
    for (std::size_t i = 0; i < read.size(); ++i) {
        SessionRecord r = read[i];
        // As a local time is made of its date and time of day.
        const QString& t = times[int(i)];
        // The first ten characters are the date, and from the twelfth on, past the T, comes the
        // time of day. Made this way, the 02:30 that does not exist is moved by Qt's own rule, and
        // the log must arrive at the same text.
        r.start = r.end = QDateTime(QDate::fromString(t.left(10), Qt::ISODate),
                                    QTime::fromString(t.mid(11), Qt::ISODate));
        // (The hour that comes twice may be either: the instants are not compared.)
        QCOMPARE(read[i].start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                 r.start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        local.push_back(r);
    }
    const QString out = dir.filePath(QStringLiteral("out.csv"));
    QCOMPARE(exportSessions(log, ExportTarget::file(out), std::nullopt, {}).error, QString());
    QCOMPARE(bytesOf(out), sessionsCsv(local));
}

// A log as the build before the index of running sessions wrote it, with a session that its
// meter left running: opened by the meter, it gains the index, keeps every record, and marks
// that session interrupted at the time of its last write.
void TestSessionLogRules::logOfThePreviousBuildGainsItsIndex() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    // The amounts passed in follow from the prices: 0.12 to start and 0.5 a minute give 5.12 for
    // 600 s, 1.12 for 120 s and 0.62 for 60 s.
    const QString row = QStringLiteral(
        "INSERT INTO sessions (provider, start_time, end_time, seconds, start_price, "
        "minute_price, amount, currency, started_by, ended_by) VALUES ('%1', '%2', '%3', %4, "
        "0.12, 0.5, %5, 'Kroner', 'manual', '%6')");
    QVERIFY(runSql(
        path,
        {QStringLiteral("PRAGMA journal_mode=WAL"),
         QStringLiteral("CREATE TABLE IF NOT EXISTS sessions (id INTEGER PRIMARY KEY, "
                        "provider TEXT NOT NULL, start_time TEXT NOT NULL, end_time "
                        "TEXT NOT NULL, seconds INTEGER NOT NULL, start_price REAL NOT "
                        "NULL, minute_price REAL NOT NULL, amount REAL NOT NULL, "
                        "currency TEXT NOT NULL, started_by TEXT NOT NULL, ended_by "
                        "TEXT NOT NULL)"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS sessions_by_start ON "
                        "sessions(start_time)"),
         row.arg("Tele", "2026-12-01T08:00:00", "2026-12-01T08:10:00", "600", "5.12", "manual"),
         row.arg("Net", "2026-12-02T09:00:00", "2026-12-02T09:02:00", "120", "1.12", "running"),
         row.arg("Tele", "2026-12-03T10:00:00", "2026-12-03T10:01:00", "60", "0.62", "exit")}));
    const QString indexes =
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name");
    // An INTEGER PRIMARY KEY gets no index of its own in SQLite, so the one made above is the only
    // name listed.
    QCOMPARE(queried(path, indexes), QStringList{"sessions_by_start"});
    {
        // The recorder is destroyed before the file is queried again. opened() is the step that
        // brings the file up to date and deals with the session left running.
        SessionRecorder recorder(path);
        recorder.opened();
        QCOMPARE(recorder.failure(), QString());
    }
    QCOMPARE(queried(path, indexes), (QStringList{"sessions_by_start", "sessions_running"}));
    // Finding the running rows reads the index, not the table.
    const QString plan = queried(path, QStringLiteral("EXPLAIN QUERY PLAN SELECT id FROM sessions "
                                                      "WHERE ended_by = 'running'"))
                             .join(QLatin1Char(' '));
    QVERIFY2(plan.contains(QStringLiteral("INDEX sessions_running")), qPrintable(plan));

    SessionLog log;
    QVERIFY(log.open(path));
    const std::vector<SessionRecord> records = log.records().value();
    QCOMPARE(records.size(), std::size_t(3));
    QCOMPARE(records[0].endedBy, EndedBy::Manual);
    QCOMPARE(records[1].endedBy, EndedBy::Interrupted);
    // The end stays at the stored 09:02:00 and is not moved to the time of opening, which would
    // bill or show time in which no meter ran. The seconds and the amount stay as stored too.
    QCOMPARE(records[1].end, QDateTime(QDate(2026, 12, 2), QTime(9, 2, 0)));
    QCOMPARE(records[1].seconds, std::int64_t(120));
    QCOMPARE(moneyText(records[1].amount), QStringLiteral("1.12"));
    QCOMPARE(records[2].endedBy, EndedBy::Exit);
}

void TestSessionLogRules::foreignFileLeftAsItIs_data() {
    QTest::addColumn<QStringList>("statements"); // that make the file; none: a text file
    QTest::addColumn<QString>("error");
    QTest::newRow("another program's database")
        << QStringList{"CREATE TABLE contacts (name TEXT, phone TEXT)",
                       "INSERT INTO contacts VALUES ('Ole', '12345678')"}
        << "is not a session log";
    // The table has the name the log uses, so the name alone cannot decide: the columns have to be
    // looked at before anything is added.
    QTest::newRow("a table of sessions of another kind")
        << QStringList{"CREATE TABLE sessions (id INTEGER PRIMARY KEY, user TEXT, expires TEXT)",
                       "INSERT INTO sessions (user, expires) VALUES ('ole', 'never')"}
        << "is not a session log";
    QTest::newRow("not a database") << QStringList{} << "file is not a database";
}

// A file that is not our log keeps every byte, and gets no journal of ours beside it.
void TestSessionLogRules::foreignFileLeftAsItIs() {
    QFETCH(QStringList, statements);
    QFETCH(QString, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    if (statements.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 24 bytes repeated 200 times make 4800. The file must not be empty, because SQLite takes
        // an empty file for a new database and would accept it.
        file.write(QByteArray("name,phone\nOle,12345678\n").repeated(200));
    } else {
        QVERIFY(runSql(path, statements));
    }
    const QByteArray before = bytesOf(path);
    {
        SessionRecorder recorder(path);
        recorder.opened();
        QVERIFY2(recorder.failure().contains(error), qPrintable(recorder.failure()));
        QVERIFY(!recorder.log());
        SessionRecord r;
        r.provider = QStringLiteral("Tele");
        r.start = QDateTime(QDate(2026, 12, 24), QTime(20, 0));
        // The recorder is still told of a session after it refused the file. These calls must do
        // without a log and must not create or open one.
        recorder.started(r);
        recorder.folded(0.5f);
    }
    // Compared once the recorder is gone, so that a write on closing would be noticed.
    QVERIFY(bytesOf(path) == before);
    // SQLite puts -wal and -shm beside a database in write-ahead mode and -journal beside one with
    // a rollback journal. Either would show that the foreign file had been opened for writing.
    QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(path + QStringLiteral("-shm")));
    QVERIFY(!QFile::exists(path + QStringLiteral("-journal")));
}

void TestSessionLogRules::monthProblems_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    // No problem is an empty text, so a caller can tell a good month by that alone.
    QTest::newRow("a month") << "2026-12"
                             << "";
    QTest::newRow("month 13") << "2026-13"
                              << "month 13 out of range";
    // A text of the right form with a month outside 1 to 12 gets a message of its own, with the
    // month as a number: 00 is reported as 0.
    QTest::newRow("month 0") << "2026-00"
                             << "month 0 out of range";
    // A text of the wrong form is quoted whole. The form is judged before the range, so the single
    // digit 1 is refused although January exists.
    QTest::newRow("one digit") << "2026-1"
                               << "the month \"2026-1\" is not of the form YYYY-MM";
    QTest::newRow("a word") << "december"
                            << "the month \"december\" is not of the form YYYY-MM";
}

void TestSessionLogRules::monthProblems() {
    QFETCH(QString, text);
    QFETCH(QString, problem);
    QCOMPARE(monthProblem(text), problem);
}

QTEST_MAIN(TestSessionLogRules)
#include "tst_sessionlog_rules.moc"
