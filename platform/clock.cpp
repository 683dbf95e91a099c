#include "platform/clock.h"

#include <QElapsedTimer>

#include <ctime>

namespace taksivo {

namespace {
#ifdef CLOCK_BOOTTIME
std::int64_t milliseconds(clockid_t id) {
    timespec t{};
    clock_gettime(id, &t);
    return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
#endif
} // namespace

std::int64_t SystemClock::monotonicMs() const {
#ifdef CLOCK_BOOTTIME
    return milliseconds(CLOCK_MONOTONIC);
#else
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
#endif
}

std::int64_t SystemClock::bootMs() const {
#ifdef CLOCK_BOOTTIME
    return milliseconds(CLOCK_BOOTTIME);
#else
    // Where the system cannot tell a sleep apart, none is seen.
    return monotonicMs();
#endif
}

} // namespace taksivo
