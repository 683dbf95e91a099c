#pragma once

#include "meter/log/sessionrecord.h"

#include <QString>

#include <memory>
#include <vector>

namespace taksivo {

class SessionLog;

// Keeps the record of the session being metered in the log: written when it starts, every
// minute while it runs, when it stops, and when its amount goes into the provider's total.
// A log that cannot be opened or written never stops the meter: metering goes on, the records
// not written yet are kept and written once the log works again (tried at each start of a
// session and each minute), and failure() says why until then. A log held by another process
// makes a write wait only briefly; the write is then tried again.
class SessionRecorder {
public:
    explicit SessionRecorder(QString logPath);
    // Makes a last try, waiting longer for a held log, to write what is not written yet.
    ~SessionRecorder();

    // The meter has started: the log is opened and the sessions that an earlier meter left
    // running are marked as interrupted.
    void opened();
    // A fresh session: `record` holds its provider, start, prices, currency, first amount and
    // how it started.
    void started(SessionRecord record);
    // A stopped session metered again (no new start price) after `pausedSeconds` stopped.
    void resumed(std::int64_t pausedSeconds, float minutePrice, float amount);
    // One running second has been charged.
    void ticked(float amount);
    // True when the next ticked() writes the record: the session's minute is full.
    bool writesAtNextTick() const {
        return m_active && (m_record.seconds + 1) % SecondsBetweenWrites == 0;
    }
    // The session's data volume so far.
    void volumeCounted(std::int64_t receivedBytes, std::int64_t sentBytes);
    // The session stopped; a panic stop announced by panicStop() is recorded as such.
    void stopped(float amount, const QString& endedBy);
    void panicStop() { m_panic = true; }
    // The session's amount has gone into the provider's total: the record is final.
    void folded(float amount);
    // A second without a running session: a failing log is tried again each minute.
    void idled();

    // Why the log does not work at the moment: it could not be opened, or records wait to be
    // written; empty while it works.
    const QString& failure() const { return m_failure; }
    // The log, opened at the first use; null when it cannot be opened (see error()).
    SessionLog* log();
    // Why the log could not be opened.
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }
    // The id of the record being kept, 0 when none (or not written yet).
    std::int64_t currentId() const { return m_active ? m_record.id : 0; }

    static constexpr int SecondsBetweenWrites = 60;

private:
    // Writes what waits, in order: the marking of interrupted sessions, the records of
    // earlier sessions, the current one. Opens the log first where it is not open.
    void write();
    bool writeRecord(SessionLog& log, SessionRecord& record);

    QString m_path;
    std::unique_ptr<SessionLog> m_log;
    SessionRecord m_record;
    bool m_active = false;
    bool m_dirty = false;  // m_record holds more than the log
    bool m_marked = false; // the sessions of an earlier meter are marked
    bool m_panic = false;
    int m_idleSeconds = 0;
    std::vector<SessionRecord> m_waiting; // final records of earlier sessions, not written yet
    QString m_error;
    QString m_failure;
};

} // namespace taksivo
