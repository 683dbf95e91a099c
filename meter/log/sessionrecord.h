#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace taksivo {

// One metered session as the log keeps it. The start is the local wall-clock time of the
// meter's clock; the end is the start plus the session's span (its seconds and pauses), so
// that a change of the wall clock moves neither. The amount is as the meter charged it.
struct SessionRecord {
    std::int64_t id = 0;
    QString provider;
    QDateTime start;
    QDateTime end;
    std::int64_t seconds = 0;       // online time counted by the meter
    std::int64_t pausedSeconds = 0; // a manual session stood stopped by hand this long
    float startPrice = 0.0f;
    float minutePrice = 0.0f;
    float amount = 0.0f;
    QString currency;
    QString startedBy; // one of the StartedBy names
    QString endedBy;   // one of the EndedBy names
    // Data volume of a port mapped to a network interface; 0 for other ports.
    std::int64_t receivedBytes = 0;
    std::int64_t sentBytes = 0;
};

// The end of a session that started at `start` and spans `seconds` online and `paused`
// stopped: never before its start.
inline QDateTime spanEnd(const QDateTime& start, std::int64_t seconds, std::int64_t paused) {
    const std::int64_t span = seconds + paused;
    return span > 0 ? start.addSecs(span) : start;
}
// A record's start and end as the log holds them.
struct StoredTimes {
    QByteArray start, end; // UTF-8
    // Both are exactly what the record's start and end give in ISO 8601 ("T" between date and
    // time), so they can be written as they are.
    bool plain = false;
};

// How a session started and ended, as stored.
namespace StartedBy {
inline const QString Manual = QStringLiteral("manual");
inline const QString Carrier = QStringLiteral("carrier");
} // namespace StartedBy

namespace EndedBy {
inline const QString Manual = QStringLiteral("manual");
inline const QString Carrier = QStringLiteral("carrier");
inline const QString Panic = QStringLiteral("panic");
inline const QString Exit = QStringLiteral("exit");
// Still being metered.
inline const QString Running = QStringLiteral("running");
// Was still being metered when the program ended without closing (a crash, a kill).
inline const QString Interrupted = QStringLiteral("interrupted");
} // namespace EndedBy

// The days from `first` up to `next`, not included: a billing period's.
struct DateRange {
    QDate first;
    QDate next;
};

// A calendar month.
struct Month {
    int year = 0;
    int month = 0; // 1..12

    QDate first() const { return QDate(year, month, 1); }
    Month next() const { return month == 12 ? Month{year + 1, 1} : Month{year, month + 1}; }
    Month previous() const { return month == 1 ? Month{year - 1, 12} : Month{year, month - 1}; }
    static Month of(const QDate& date) { return {date.year(), date.month()}; }
    DateRange days() const { return {first(), next().first()}; }
    bool operator==(const Month& other) const { return year == other.year && month == other.month; }
    bool operator!=(const Month& other) const { return !(*this == other); }
};

// "YYYY-MM" with a four-digit year and a month 01..12; anything else gives nothing.
std::optional<Month> parseMonth(const QString& text);

} // namespace taksivo
