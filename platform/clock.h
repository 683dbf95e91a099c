#pragma once

#include <QDateTime>

#include <cstdint>

namespace taksivo {

// Local date and time of day, and the two steady clocks online time is counted on.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps with the wall clock and stands still while
    // the machine sleeps.
    virtual std::int64_t monotonicMs() const = 0;
    // Milliseconds on the same steady clock, but counting the time the machine slept too.
    virtual std::int64_t bootMs() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::int64_t monotonicMs() const override;
    std::int64_t bootMs() const override;
};

} // namespace taksivo
