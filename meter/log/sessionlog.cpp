#include "meter/log/sessionlog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace taksivo {

namespace {
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString Columns = QStringLiteral("id, provider, start_time, end_time, seconds, start_price, "
                                       "minute_price, amount, currency, started_by, ended_by, "
                                       "paused_seconds");

QString timeText(const QDateTime& time) {
    return time.toString(TimeFormat);
}

// Reads what timeText wrote, by position: a month holds a thousand sessions, and the general
// parser of formats would take most of the time of showing it.
QDateTime timeOf(const QVariant& value) {
    const QString text = value.toString();
    if (text.size() != 19)
        return QDateTime::fromString(text, TimeFormat);
    const auto number = [&](int from, int length) {
        int n = 0;
        for (int i = from; i < from + length; ++i) {
            const int digit = text[i].digitValue();
            if (digit < 0)
                return -1;
            n = n * 10 + digit;
        }
        return n;
    };
    return QDateTime(QDate(number(0, 4), number(5, 2), number(8, 2)),
                     QTime(number(11, 2), number(14, 2), number(17, 2)));
}

QString nextConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("taksivo-sessions-%1").arg(++counter);
}

// A text for a column that holds no NULL.
QString text(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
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
}

// Logs written before pauses were kept get the column, with no pause in their sessions.
bool addPausedColumn(QSqlQuery& q) {
    if (q.exec(QStringLiteral("SELECT paused_seconds FROM sessions LIMIT 0")))
        return true;
    return q.exec(QStringLiteral(
        "ALTER TABLE sessions ADD COLUMN paused_seconds INTEGER NOT NULL DEFAULT 0"));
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
    m_open = false;
    if (QFileInfo(path).isDir())
        return fail(path, QStringLiteral("is a directory"));
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return fail(path, db.lastError().text());
    db.close();
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    if (!db.open())
        return fail(path, db.lastError().text());

    QSqlQuery q(db);
    // A file that is not a database fails here, before anything is written to it.
    const QStringList setup = {
        QStringLiteral("PRAGMA journal_mode=WAL"),
        // Each commit is on disk before it returns, so a power cut keeps it too.
        QStringLiteral("PRAGMA synchronous=FULL"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS sessions ("
                       "id INTEGER PRIMARY KEY, provider TEXT NOT NULL, "
                       "start_time TEXT NOT NULL, end_time TEXT NOT NULL, "
                       "seconds INTEGER NOT NULL, start_price REAL NOT NULL, "
                       "minute_price REAL NOT NULL, amount REAL NOT NULL, "
                       "currency TEXT NOT NULL, started_by TEXT NOT NULL, "
                       "ended_by TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS sessions_by_start ON sessions(start_time)"),
    };
    for (const QString& statement : setup) {
        if (!q.exec(statement)) {
            const QString reason = q.lastError().text();
            q.finish();
            db.close();
            return fail(path, reason);
        }
    }
    if (!addPausedColumn(q)) {
        const QString reason = q.lastError().text();
        q.finish();
        db.close();
        return fail(path, reason);
    }
    m_open = true;
    m_error.clear();
    return true;
}

bool SessionLog::markInterrupted() {
    if (!m_open)
        return fail(QStringLiteral("the session log is not open"), {});
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE sessions SET ended_by = ? WHERE ended_by = ?"));
    q.addBindValue(EndedBy::Interrupted);
    q.addBindValue(EndedBy::Running);
    if (!q.exec())
        return fail(QStringLiteral("cannot write a session"), q.lastError().text());
    return true;
}

bool SessionLog::append(SessionRecord& record) {
    if (!m_open)
        return fail(QStringLiteral("the session log is not open"), {});
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO sessions (provider, start_time, end_time, seconds, "
                             "start_price, minute_price, amount, currency, started_by, ended_by, "
                             "paused_seconds) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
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
                             "currency = ?, started_by = ?, ended_by = ?, paused_seconds = ? "
                             "WHERE id = ?"));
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
    if (!m_open) {
        fail(QStringLiteral("the session log is not open"), {});
        return std::nullopt;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    if (month) {
        q.prepare(QStringLiteral("SELECT ") + Columns +
                  QStringLiteral(" FROM sessions WHERE start_time >= ? AND start_time < ? "
                                 "ORDER BY start_time, id"));
        q.addBindValue(timeText(QDateTime(month->first(), QTime(0, 0))));
        q.addBindValue(timeText(QDateTime(month->next().first(), QTime(0, 0))));
    } else {
        q.prepare(QStringLiteral("SELECT ") + Columns +
                  QStringLiteral(" FROM sessions ORDER BY start_time, id"));
    }
    if (!q.exec()) {
        fail(QStringLiteral("cannot read the sessions"), q.lastError().text());
        return std::nullopt;
    }
    std::vector<SessionRecord> list;
    while (q.next()) {
        SessionRecord r;
        r.id = q.value(0).toLongLong();
        r.provider = q.value(1).toString();
        r.start = timeOf(q.value(2));
        r.end = timeOf(q.value(3));
        r.seconds = q.value(4).toLongLong();
        r.startPrice = float(q.value(5).toDouble());
        r.minutePrice = float(q.value(6).toDouble());
        r.amount = float(q.value(7).toDouble());
        r.currency = q.value(8).toString();
        r.startedBy = q.value(9).toString();
        r.endedBy = q.value(10).toString();
        r.pausedSeconds = q.value(11).toLongLong();
        list.push_back(std::move(r));
    }
    if (q.lastError().isValid()) {
        fail(QStringLiteral("cannot read the sessions"), q.lastError().text());
        return std::nullopt;
    }
    return list;
}

} // namespace taksivo
