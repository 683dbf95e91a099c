#pragma once
// What a benchmark's child program tells its parent on standard output, one line per event:
// "started <monotonic s> <peak KiB>", "metered <seconds> <CPU s>", "closing <monotonic s>".
// The monotonic clock is the same in every process, so the parent subtracts its own readings.

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

namespace taksivo::bench {

inline double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

inline double cpuSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return double(used.tv_sec) + double(used.tv_nsec) * 1e-9;
}

// The process's peak resident memory so far, as ru_maxrss would give it at exit.
inline long peakKiB() {
    long peak = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, "VmHWM:", 6) == 0)
                peak = std::atol(line + 6);
        std::fclose(status);
    }
    return peak;
}

inline void reportStarted() {
    std::printf("started %.9f %ld\n", monotonicSeconds(), peakKiB());
    std::fflush(stdout);
}

inline void reportMetered(double seconds, double cpu) {
    std::printf("metered %.6f %.6f\n", seconds, cpu);
    std::fflush(stdout);
}

inline void reportClosing() {
    std::printf("closing %.9f\n", monotonicSeconds());
    std::fflush(stdout);
}

// Lets the program settle for two seconds, then reports the CPU time it uses over the next
// `seconds`, then runs `then`.
inline void meterFor(int seconds, std::function<void()> then) {
    QTimer::singleShot(2000, [seconds, then] {
        const double wall = monotonicSeconds();
        const double cpu = cpuSeconds();
        QTimer::singleShot(seconds * 1000, [wall, cpu, then] {
            reportMetered(monotonicSeconds() - wall, cpuSeconds() - cpu);
            then();
        });
    });
}

} // namespace taksivo::bench
