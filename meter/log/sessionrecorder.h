#pragma once

#include "meter/log/sessionrecord.h"

#include <QString>

#include <memory>

namespace taksivo {

class SessionLog;

// Keeps the record of the session being metered in the log: written when it starts, every
// minute while it runs, when it stops, and when its amount goes into the provider's total.
// A log that cannot be opened or written never stops the meter: the failure is reported once
// (takeFailure) and metering goes on.
class SessionRecorder {
public:
    explicit SessionRecorder(QString logPath);
    ~SessionRecorder();

    // A fresh session: `record` holds its provider, start, prices, currency, first amount and
    // how it started.
    void started(SessionRecord record);
    // A stopped session metered again (no new start price) after `pausedSeconds` stopped.
    void resumed(std::int64_t pausedSeconds, float minutePrice, float amount);
    // One running second has been charged.
    void ticked(float amount);
    // The session stopped; a panic stop announced by panicStop() is recorded as such.
    void stopped(float amount, const QString& endedBy);
    void panicStop() { m_panic = true; }
    // The session's amount has gone into the provider's total: the record is final.
    void folded(float amount);

    // The first failure to open or write the log, once; empty otherwise.
    QString takeFailure();
    // The log, opened at the first use; null when it cannot be opened (see error()).
    SessionLog* log();
    // Why the log could not be opened.
    const QString& error() const { return m_error; }
    const QString& path() const { return m_path; }
    // The id of the record being kept, 0 when none.
    std::int64_t currentId() const { return m_active ? m_record.id : 0; }

private:
    void write();

    QString m_path;
    std::unique_ptr<SessionLog> m_log;
    bool m_tried = false;
    SessionRecord m_record;
    bool m_active = false;
    bool m_panic = false;
    QString m_error;
    QString m_failure;
    bool m_reported = false;
};

} // namespace taksivo
