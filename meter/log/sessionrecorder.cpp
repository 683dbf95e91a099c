#include "meter/log/sessionrecorder.h"

#include "meter/log/sessionlog.h"

#include <utility>

namespace taksivo {

namespace {
constexpr int SecondsBetweenWrites = 60;
}

SessionRecorder::SessionRecorder(QString logPath) : m_path(std::move(logPath)) {}

SessionRecorder::~SessionRecorder() = default;

SessionLog* SessionRecorder::log() {
    if (!m_tried) {
        m_tried = true;
        auto log = std::make_unique<SessionLog>();
        if (log->open(m_path) && log->markInterrupted()) {
            m_log = std::move(log);
        } else {
            m_error = log->error();
            if (!m_reported)
                m_failure = m_error;
        }
    }
    return m_log.get();
}

void SessionRecorder::write() {
    SessionLog* l = log();
    if (!l)
        return;
    const bool ok = m_record.id == 0 ? l->append(m_record) : l->update(m_record);
    if (!ok && !m_reported)
        m_failure = l->error();
}

QString SessionRecorder::takeFailure() {
    if (m_failure.isEmpty())
        return {};
    m_reported = true;
    return std::exchange(m_failure, QString());
}

void SessionRecorder::started(SessionRecord record) {
    if (m_active)
        write();
    m_record = std::move(record);
    m_record.id = 0;
    m_record.end = m_record.start;
    m_record.seconds = 0;
    m_record.pausedSeconds = 0;
    m_record.endedBy = EndedBy::Running;
    m_active = true;
    m_panic = false;
    write();
}

void SessionRecorder::resumed(std::int64_t pausedSeconds, float minutePrice, float amount) {
    if (!m_active)
        return;
    m_record.pausedSeconds += pausedSeconds;
    m_record.end = spanEnd(m_record.start, m_record.seconds, m_record.pausedSeconds);
    m_record.minutePrice = minutePrice;
    m_record.amount = amount;
    m_record.endedBy = EndedBy::Running;
    write();
}

void SessionRecorder::ticked(float amount) {
    if (!m_active)
        return;
    ++m_record.seconds;
    m_record.end = spanEnd(m_record.start, m_record.seconds, m_record.pausedSeconds);
    m_record.amount = amount;
    if (m_record.seconds % SecondsBetweenWrites == 0)
        write();
}

void SessionRecorder::stopped(float amount, const QString& endedBy) {
    const bool panic = std::exchange(m_panic, false);
    if (!m_active)
        return;
    m_record.end = spanEnd(m_record.start, m_record.seconds, m_record.pausedSeconds);
    m_record.amount = amount;
    m_record.endedBy = panic ? EndedBy::Panic : endedBy;
    write();
}

void SessionRecorder::folded(float amount) {
    if (!m_active)
        return;
    m_active = false;
    if (m_record.endedBy == EndedBy::Running)
        m_record.endedBy = EndedBy::Exit;
    m_record.amount = amount;
    write();
}

} // namespace taksivo
