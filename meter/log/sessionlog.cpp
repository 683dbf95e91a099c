#include "meter/log/sessionlog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <deque>

namespace taksivo {

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString Columns = QStringLiteral("id, provider, start_time, end_time, seconds, start_price, "
                                       "minute_price, amount, currency, started_by, ended_by, "
                                       "paused_seconds, rx_bytes, tx_bytes");

QString timeText(const QDateTime& time) {
    return time.toString(TimeFormat);
}

// Local times read by the thousand. Every conversion of a local time asks the system for its
// time zone (a look at its file each time), so the offset from UTC is found once per day, and
// only a day on which it changes is read the general way.
class LocalTimes {
public:
    // `steady` tells whether the day has one offset all through.
    QDateTime at(const QDate& date, const QTime& time, bool& steady) {
        steady = false;
        if (!date.isValid() || !time.isValid())
            return QDateTime(date, time);
        if (date != m_day) {
            m_day = date;
            m_offset = steadyOffset(date);
        }
        steady = m_offset.has_value();
        return m_offset ? QDateTime(date, time, Qt::OffsetFromUTC, *m_offset)
                        : QDateTime(date, time);
    }

private:
    static std::optional<int> steadyOffset(const QDate& day) {
        const int before = QDateTime(day.addDays(-1), QTime(23, 59, 59)).offsetFromUtc();
        const int first = QDateTime(day, QTime(0, 0)).offsetFromUtc();
        const int last = QDateTime(day, QTime(23, 59, 59)).offsetFromUtc();
        if (before != first || first != last)
            return std::nullopt;
        return first;
    }

    QDate m_day;
    std::optional<int> m_offset;
};

// Reads what timeText wrote, by position: a month holds a thousand sessions, and the general
// parser of formats would take most of the time of showing it. `plain` tells whether timeText()
// gives `text` back for the time read.
QDateTime timeOf(const QByteArray& text, LocalTimes& local, bool& plain) {
    plain = false;
    if (text.size() != 19)
        return QDateTime::fromString(QString::fromUtf8(text), TimeFormat);
    const auto number = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            n = n * 10 + (text[i] - '0');
        }
        return n;
    };
    const int year = number(0, 4);
    bool steady = false;
    const QDateTime time = local.at(QDate(year, number(5, 2), number(8, 2)),
                                    QTime(number(11, 2), number(14, 2), number(17, 2)), steady);
    plain = steady && year >= 1000 && text[4] == QLatin1Char('-') && text[7] == QLatin1Char('-') &&
            text[10] == QLatin1Char('T') && text[13] == QLatin1Char(':') &&
            text[16] == QLatin1Char(':');
    return time;
}

// The rows of running sessions, as the partial index over them is defined.
const QString RunningRows = QStringLiteral("ended_by = 'running'");

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("taksivo-sessions-%1").arg(++counter);
}

// A text for a column that holds no NULL.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

// Texts read again and again (provider and currency names, how sessions started and ended),
// each kept once so that a million records share a few strings.
class SharedTexts {
public:
    // The text of UTF-8 `bytes` (null for a NULL column).
    const QString& of(const char* bytes, int size) {
        const QByteArrayView view(bytes, size);
        for (const auto& known : m_known)
            if (known.first == view && known.first.isNull() == (bytes == nullptr))
                return known.second;
        if (m_known.size() >= Limit)
            m_known.pop_front();
        m_known.emplace_back(bytes ? QByteArray(bytes, size) : QByteArray(),
                             bytes ? QString::fromUtf8(bytes, size) : QString());
        return m_known.back().second;
    }

private:
    static constexpr std::size_t Limit = 64;
    std::deque<std::pair<QByteArray, QString>> m_known;
};

// The SQLite connection under Qt's: the rows of a month or of the export are read straight
// from it, a million of them without a value object for each field.
sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A prepared statement, finished when it goes.
struct Statement {
    sqlite3_stmt* statement = nullptr;
    ~Statement() { sqlite3_finalize(statement); }
};

// Copies a column's bytes into `to`, keeping its storage from row to row.
void copyColumn(sqlite3_stmt* statement, int column, QByteArray& to) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    to.resize(size);
    if (size > 0)
        std::memcpy(to.data(), bytes, std::size_t(size));
}

// Binds the record's values, in the order of the columns after the id.
void bindValues(QSqlQuery& query, const SessionRecord& r) {
    query.addBindValue(text(r.provider));
    query.addBindValue(timeText(r.start));
    query.addBindValue(timeText(r.end));
    query.addBindValue(qlonglong(r.seconds));
    query.addBindValue(double(r.startPrice));
    query.addBindValue(double(r.minutePrice));
    query.addBindValue(double(r.amount));
    query.addBindValue(text(r.currency));
    query.addBindValue(text(r.startedBy));
    query.addBindValue(text(r.endedBy));
    query.addBindValue(qlonglong(r.pausedSeconds));
    query.addBindValue(qlonglong(r.receivedBytes));
    query.addBindValue(qlonglong(r.sentBytes));
}

// Columns that logs of earlier versions lack: they are added with 0 in every session (no
// pause, no volume counted).
const QStringList AddedColumns = {QStringLiteral("paused_seconds"), QStringLiteral("rx_bytes"),
                                  QStringLiteral("tx_bytes")};

bool addColumn(QSqlQuery& q, const QString& column) {
    if (q.exec(QStringLiteral("SELECT %1 FROM sessions LIMIT 0").arg(column)))
        return true;
    return q.exec(QStringLiteral("ALTER TABLE sessions ADD COLUMN %1 INTEGER NOT NULL DEFAULT 0")
                      .arg(column));
}
} // namespace

std::optional<Month> parseMonth(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int month = match.captured(2).toInt();
    if (month < 1 || month > 12)
        return std::nullopt;
    return Month{match.captured(1).toInt(), month};
}

SessionLog::SessionLog() : m_connection(nextConnectionName()) {}

SessionLog::~SessionLog() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString SessionLog::pathBeside(const QString& settingsPath) {
    return QFileInfo(settingsPath)
        .absoluteDir()
        .filePath(QStringLiteral("taksivo.sessions.sqlite"));
}

bool SessionLog::fail(const QString& what, const QString& detail) {
    m_error = detail.isEmpty() ? what : what + QStringLiteral(": ") + detail;
    return false;
}

bool SessionLog::open(const QString& path) {
    return open(path, false);
}

bool SessionLog::openReadOnly(const QString& path) {
    return open(path, true);
}

bool SessionLog::open(const QString& path, bool readOnly) {
    m_open = false;
    m_selected = Columns;
    if (QFileInfo(path).isDir())
        return fail(path, QStringLiteral("is a directory"));
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return fail(path, db.lastError().text());
    db.close();
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_waitForLock);
    // A reader makes the journal's files where no meter has them open; a log with no journal
    // holds everything in itself and is read as it stands. A meter that opens it meanwhile
    // writes into its journal, not into the file read.
    const bool journal = QFileInfo::exists(path + QStringLiteral("-wal"));
    if (readOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    if (readOnly && !journal) {
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        options += QStringLiteral(";QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(path);
    }
    db.setConnectOptions(options);
    if (!db.open())
        return fail(path, db.lastError().text());

    const auto closeWith = [&](QSqlQuery& q, const QString& reason) {
        q.finish();
        db.close();
        return fail(path, reason);
    };
    // Only read until the file is known to be a log: a file that is not a database fails
    // here, and another program's database is not switched to our journal.
    QSqlQuery q(db);
    QStringList names;
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master")))
        return closeWith(q, q.lastError().text());
    while (q.next())
        names.append(q.value(0).toString());
    const bool fresh = names.isEmpty();
    if (!fresh) {
        if (!names.contains(QStringLiteral("sessions")))
            return closeWith(q, QStringLiteral("is not a session log"));
        if (!q.exec(QStringLiteral("PRAGMA table_info(sessions)")))
            return closeWith(q, q.lastError().text());
        QStringList columns;
        while (q.next())
            columns.append(q.value(1).toString());
        // A log of an earlier version lacks the later columns; it gains them below.
        for (const QString& column : Columns.split(QStringLiteral(", ")))
            if (!columns.contains(column) && !AddedColumns.contains(column))
                return closeWith(q, QStringLiteral("is not a session log"));
        // Read as they are: the columns a log lacks read as 0.
        if (readOnly)
            for (const QString& column : AddedColumns)
                if (!columns.contains(column))
                    m_selected.replace(column, QStringLiteral("0"));
    }
    q.finish();
    if (readOnly) {
        if (fresh)
            return closeWith(q, QStringLiteral("is not a session log"));
        m_open = true;
        m_error.clear();
        return true;
    }

    QStringList setup = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        // Each commit is on disk before it returns, so a power cut keeps it too.
        QStringLiteral("PRAGMA synchronous=FULL"),
    };
    if (fresh)
        setup.append(QStringLiteral("CREATE TABLE IF NOT EXISTS sessions ("
                                    "id INTEGER PRIMARY KEY, provider TEXT NOT NULL, "
                                    "start_time TEXT NOT NULL, end_time TEXT NOT NULL, "
                                    "seconds INTEGER NOT NULL, start_price REAL NOT NULL, "
                                    "minute_price REAL NOT NULL, amount REAL NOT NULL, "
                                    "currency TEXT NOT NULL, started_by TEXT NOT NULL, "
                                    "ended_by TEXT NOT NULL)"));
    if (!names.contains(QStringLiteral("sessions_by_start")))
        setup.append(
            QStringLiteral("CREATE INDEX IF NOT EXISTS sessions_by_start ON sessions(start_time)"));
    // The few running rows, so that marking them does not read the whole log.
    if (!names.contains(QStringLiteral("sessions_running")))
        setup.append(QStringLiteral("CREATE INDEX IF NOT EXISTS sessions_running ON "
                                    "sessions(ended_by) WHERE ") +
                     RunningRows);
    for (const QString& statement : setup)
        if (!q.exec(statement))
            return closeWith(q, q.lastError().text());
    for (const QString& column : AddedColumns)
        if (!addColumn(q, column))
            return closeWith(q, q.lastError().text());
    m_open = true;
    m_error.clear();
    return true;
}

void SessionLog::setWaitForLock(int milliseconds) {
    m_waitForLock = milliseconds;
    if (!m_open)
        return;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(milliseconds));
}

bool SessionLog::markInterrupted() {
    if (!m_open)
        return fail(QStringLiteral("the session log is not open"), {});
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The condition as written in the index, so that the index serves.
    q.prepare(QStringLiteral("UPDATE sessions SET ended_by = ? WHERE ") + RunningRows);
    q.addBindValue(EndedBy::Interrupted);
    if (!q.exec())
        return fail(QStringLiteral("cannot write a session"), q.lastError().text());
    return true;
}

bool SessionLog::append(SessionRecord& record) {
    if (!m_open)
        return fail(QStringLiteral("the session log is not open"), {});
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(
        QStringLiteral("INSERT INTO sessions (provider, start_time, end_time, seconds, "
                       "start_price, minute_price, amount, currency, started_by, ended_by, "
                       "paused_seconds, rx_bytes, tx_bytes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?)"));
    bindValues(q, record);
    if (!q.exec())
        return fail(QStringLiteral("cannot add a session"), q.lastError().text());
    record.id = q.lastInsertId().toLongLong();
    return true;
}

bool SessionLog::update(const SessionRecord& record) {
    if (!m_open)
        return fail(QStringLiteral("the session log is not open"), {});
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE sessions SET provider = ?, start_time = ?, end_time = ?, "
                             "seconds = ?, start_price = ?, minute_price = ?, amount = ?, "
                             "currency = ?, started_by = ?, ended_by = ?, paused_seconds = ?, "
                             "rx_bytes = ?, tx_bytes = ? WHERE id = ?"));
    bindValues(q, record);
    q.addBindValue(qlonglong(record.id));
    if (!q.exec())
        return fail(QStringLiteral("cannot write a session"), q.lastError().text());
    if (q.numRowsAffected() != 1)
        return fail(QStringLiteral("cannot write a session"),
                    QStringLiteral("the session is no longer in the log"));
    return true;
}

std::optional<std::vector<SessionRecord>> SessionLog::records(std::optional<Month> month) {
    std::vector<SessionRecord> list;
    if (!forEachRecord(month, [&](const SessionRecord& r) {
            list.push_back(r);
            return true;
        }))
        return std::nullopt;
    return list;
}

bool SessionLog::forEachRecord(std::optional<Month> month,
                               const std::function<bool(const SessionRecord&)>& each) {
    return forEachRecord(month,
                         [&](const SessionRecord& r, const StoredTimes&) { return each(r); });
}

bool SessionLog::forEachRecord(
    std::optional<Month> month,
    const std::function<bool(const SessionRecord&, const StoredTimes&)>& each) {
    return forEachRecordOn(month ? std::optional<DateRange>(month->days()) : std::nullopt, each);
}

bool SessionLog::forEachRecordOn(
    std::optional<DateRange> month,
    const std::function<bool(const SessionRecord&, const StoredTimes&)>& each) {
    if (!m_open)
        return fail(QStringLiteral("the session log is not open"), {});
    sqlite3* db = handleOf(QSqlDatabase::database(m_connection, false));
    if (!db)
        return fail(QStringLiteral("cannot read the sessions"),
                    QStringLiteral("the database is not SQLite"));
    // Row by row from the file: the log may hold more sessions than fit in memory.
    const QByteArray query =
        (QStringLiteral("SELECT ") + m_selected + QStringLiteral(" FROM sessions ") +
         (month ? QStringLiteral("WHERE start_time >= ?1 AND start_time < ?2 ") : QString()) +
         QStringLiteral("ORDER BY start_time, id"))
            .toUtf8();
    Statement q;
    if (sqlite3_prepare_v2(db, query.constData(), int(query.size()), &q.statement, nullptr) !=
        SQLITE_OK)
        return fail(QStringLiteral("cannot read the sessions"),
                    QString::fromUtf8(sqlite3_errmsg(db)));
    QByteArray from, to;
    if (month) {
        from = timeText(QDateTime(month->first, QTime(0, 0))).toUtf8();
        to = timeText(QDateTime(month->next, QTime(0, 0))).toUtf8();
        sqlite3_bind_text(q.statement, 1, from.constData(), int(from.size()), SQLITE_STATIC);
        sqlite3_bind_text(q.statement, 2, to.constData(), int(to.size()), SQLITE_STATIC);
    }
    const auto name = [&](SharedTexts& texts, int column) -> const QString& {
        return texts.of(reinterpret_cast<const char*>(sqlite3_column_text(q.statement, column)),
                        sqlite3_column_bytes(q.statement, column));
    };
    // The few names repeat in every row: they are kept once and shared.
    SharedTexts names;
    LocalTimes starts, ends;
    SessionRecord r;
    StoredTimes times;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(q.statement)) == SQLITE_ROW) {
        r.id = sqlite3_column_int64(q.statement, 0);
        r.provider = name(names, 1);
        copyColumn(q.statement, 2, times.start);
        copyColumn(q.statement, 3, times.end);
        bool plainStart = false, plainEnd = false;
        r.start = timeOf(times.start, starts, plainStart);
        r.end = timeOf(times.end, ends, plainEnd);
        times.plain = plainStart && plainEnd;
        r.seconds = sqlite3_column_int64(q.statement, 4);
        r.startPrice = float(sqlite3_column_double(q.statement, 5));
        r.minutePrice = float(sqlite3_column_double(q.statement, 6));
        r.amount = float(sqlite3_column_double(q.statement, 7));
        r.currency = name(names, 8);
        r.startedBy = name(names, 9);
        r.endedBy = name(names, 10);
        r.pausedSeconds = sqlite3_column_int64(q.statement, 11);
        r.receivedBytes = sqlite3_column_int64(q.statement, 12);
        r.sentBytes = sqlite3_column_int64(q.statement, 13);
        if (!each(r, times))
            return true;
    }
    if (step != SQLITE_DONE)
        return fail(QStringLiteral("cannot read the sessions"),
                    QString::fromUtf8(sqlite3_errmsg(db)));
    return true;
}

} // namespace taksivo
