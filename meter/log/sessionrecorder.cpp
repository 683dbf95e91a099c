/*
 * Keeps one session's record in memory and copies it to the log at chosen moments. The meter's
 * events change m_record and set m_dirty, and write() opens the log where needed and writes what
 * is pending. A failed write leaves the flag and the queue as they were, so the next write()
 * carries on from there. m_active is true from started() to folded(), so a stopped session can
 * still be resumed; outside that span ticks, stops and resumes change nothing.
 */
#include "meter/log/sessionrecorder.h"

#include "meter/log/sessionlog.h"

#include <utility>

namespace taksivo {

namespace {
// A write waits this long for a log that another process holds: the window must not freeze.
constexpr int WaitForLockMs = 25;
// At exit nothing else is waiting; a log held a little longer still gets the last record.
constexpr int LastWaitForLockMs = 2000;
} // namespace

SessionRecorder::SessionRecorder(QString logPath) : m_path(std::move(logPath)) {}

SessionRecorder::~SessionRecorder() {
    if (m_waiting.empty() && !m_dirty)
        return;
    if (m_log)
        m_log->setWaitForLock(LastWaitForLockMs);
    write();
}

SessionLog* SessionRecorder::log() {
    // A log that fails to open is dropped here, so the next call tries again with a new object.
    if (!m_log) {
        auto log = std::make_unique<SessionLog>();
        log->setWaitForLock(WaitForLockMs);
        if (log->open(m_path)) {
            m_log = std::move(log);
            m_error.clear();
        } else {
            m_error = log->error();
            m_failure = m_error;
        }
    }
    return m_log.get();
}

bool SessionRecorder::writeRecord(SessionLog& log, SessionRecord& record) {
    // append() sets the id, so the first successful write adds the row and later ones rewrite it.
    return record.id == 0 ? log.append(record) : log.update(record);
}

void SessionRecorder::write() {
    SessionLog* l = log();
    if (!l)
        return;
    // Marking comes before any record: were the current session's row already in the log as
    // running, it would be marked as interrupted too.
    bool ok = m_marked || l->markInterrupted();
    m_marked = ok;
    while (ok && !m_waiting.empty()) {
        // The first failure ends the loop with that record still at the front, which keeps the
        // order.
        ok = writeRecord(*l, m_waiting.front());
        if (ok)
            m_waiting.erase(m_waiting.begin());
    }
    if (ok && m_dirty) {
        ok = writeRecord(*l, m_record);
        m_dirty = !ok;
    }
    m_failure = ok ? QString() : l->error();
}

void SessionRecorder::idled() {
    // Seconds count only while there is a failure, and the counter is not reset: if it stopped at
    // 45, the next failure is retried after 15 idle seconds.
    if (m_failure.isEmpty() || ++m_idleSeconds % SecondsBetweenWrites != 0)
        return;
    write();
}

void SessionRecorder::opened() {
    write();
}

void SessionRecorder::started(SessionRecord record) {
    if (m_active && m_dirty)
        m_waiting.push_back(m_record);
    m_record = std::move(record);
    m_record.id = 0;
    m_record.end = m_record.start;
    m_record.seconds = 0;
    m_record.pausedSeconds = 0;
    m_record.receivedBytes = 0;
    m_record.sentBytes = 0;
    m_record.endedBy = EndedBy::Running;
    m_active = true;
    m_dirty = true;
    m_panic = false;
    write();
}

void SessionRecorder::resumed(std::int64_t pausedSeconds, float minutePrice, float amount) {
    if (!m_active)
        return;
    m_record.pausedSeconds += pausedSeconds;
    // A start at 10:00:00 with 90 seconds online and 30 paused gives an end of 10:02:00.
    m_record.end = spanEnd(m_record.start, m_record.seconds, m_record.pausedSeconds);
    m_record.minutePrice = minutePrice;
    m_record.amount = amount;
    m_record.endedBy = EndedBy::Running;
    m_dirty = true;
    write();
}

void SessionRecorder::ticked(float amount) {
    if (!m_active)
        return;
    ++m_record.seconds;
    m_record.end = spanEnd(m_record.start, m_record.seconds, m_record.pausedSeconds);
    m_record.amount = amount;
    m_dirty = true;
    // True at seconds 60, 120 and so on; writesAtNextTick() tests the same one second ahead, so
    // both must change together.
    if (m_record.seconds % SecondsBetweenWrites == 0)
        write();
}

void SessionRecorder::volumeCounted(std::int64_t receivedBytes, std::int64_t sentBytes) {
    if (!m_active)
        return;
    // Totals that replace the earlier ones; they reach the log with the next write().
    m_record.receivedBytes = receivedBytes;
    m_record.sentBytes = sentBytes;
    m_dirty = true;
}

void SessionRecorder::stopped(float amount, const QString& endedBy) {
    // Cleared even without a session, so that an old panic is not recorded on a later one.
    const bool panic = std::exchange(m_panic, false);
    if (!m_active)
        return;
    m_record.end = spanEnd(m_record.start, m_record.seconds, m_record.pausedSeconds);
    m_record.amount = amount;
    m_record.endedBy = panic ? EndedBy::Panic : endedBy;
    m_dirty = true;
    // At exit the folding follows at once and writes the final record.
    if (m_record.endedBy != EndedBy::Exit)
        write();
}

void SessionRecorder::folded(float amount) {
    if (!m_active)
        return;
    m_active = false;
    // Still running means that no stop has given another reason.
    if (m_record.endedBy == EndedBy::Running)
        m_record.endedBy = EndedBy::Exit;
    m_record.amount = amount;
    m_dirty = true;
    write();
}

} // namespace taksivo
