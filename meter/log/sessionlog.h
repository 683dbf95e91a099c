#pragma once

#include "meter/log/sessionrecord.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace taksivo {

// The session log: one SQLite file (write-ahead journal), one row per session. Every value
// reaches SQL as a bound parameter. Each write is its own transaction and is on disk when it
// returns, so a crash keeps everything written before it.
class SessionLog {
public:
    SessionLog();
    ~SessionLog();
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    // The log's file beside the settings file at `settingsPath`.
    static QString pathBeside(const QString& settingsPath);

    // Opens or creates the log. False, with error(), when the file cannot be opened or read
    // as a log; a file that is not a log (another database too) is left as it is, byte for
    // byte. A log written before the index of running sessions gains it here.
    bool open(const QString& path);
    // Opens an existing log to read it only: nothing is written, created or added to it, and
    // what an older log lacks reads as 0.
    bool openReadOnly(const QString& path);
    bool isOpen() const { return m_open; }
    // The last failure, for the user.
    QString error() const { return m_error; }

    // Marks the sessions still running as interrupted: the meter that wrote them ended
    // without closing them. Their end stays that of their last write. Only the meter does
    // this, when it starts; it reads the running rows only, not the whole log.
    bool markInterrupted();
    // How long a write waits for another process that holds the log, in milliseconds; given
    // before open(), also how long opening waits.
    void setWaitForLock(int milliseconds);
    // Adds a record and sets its id; false on failure.
    bool append(SessionRecord& record);
    // Rewrites the record with its id; false on failure.
    bool update(const SessionRecord& record);

    // Sessions that started in `month`, or all when none is given; oldest first.
    std::optional<std::vector<SessionRecord>> records(std::optional<Month> month = {});
    // The same records one at a time, as they are read, until `each` returns false; false on
    // a failure to read (error()), true otherwise.
    bool forEachRecord(std::optional<Month> month,
                       const std::function<bool(const SessionRecord&)>& each);
    // The same with each record's times as stored.
    bool forEachRecord(std::optional<Month> month,
                       const std::function<bool(const SessionRecord&, const StoredTimes&)>& each);
    // Sessions that started on the days of `days`, or all when none is given.
    bool forEachRecordOn(std::optional<DateRange> days,
                         const std::function<bool(const SessionRecord&, const StoredTimes&)>& each);

private:
    bool open(const QString& path, bool readOnly);
    bool fail(const QString& what, const QString& detail);

    QString m_connection;
    QString m_selected; // the columns read
    bool m_open = false;
    int m_waitForLock = 2000;
    QString m_error;
};

} // namespace taksivo
