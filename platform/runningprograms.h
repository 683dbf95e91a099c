#pragma once

#include <QString>

namespace taksivo {

// Which program files the running processes of this computer were started from.
class RunningPrograms {
public:
    virtual ~RunningPrograms() = default;
    // True when a process runs the program file `path` (through links too). Only the
    // processes the system lets this user see count.
    virtual bool isRunning(const QString& path) = 0;
};

// On Linux, from each process's program link in /proc. Elsewhere it finds nothing: there the
// system locks a running program's file, and replacing it fails by itself.
class SystemRunningPrograms final : public RunningPrograms {
public:
    bool isRunning(const QString& path) override;
};

} // namespace taksivo
