#pragma once

#include <QString>

namespace taksivo {

// Starts a command line as a program of its own with a normal window.
class ProgramStarter {
public:
    virtual ~ProgramStarter() = default;
    // Like the old platform's program start: a result of 32 or less means failure.
    virtual int start(const QString& commandLine) = 0;
    // Starts the program file itself, without arguments, in `workingDirectory`. Its name is
    // taken whole, never split or handed to a shell, so blanks in it are harmless.
    virtual int startFile(const QString& program, const QString& workingDirectory) = 0;
};

// Splits the line the way a shell user expects and starts the program detached. The line is
// never handed to a shell, so its text cannot run anything but the program it names.
class DetachedProgramStarter final : public ProgramStarter {
public:
    int start(const QString& commandLine) override;
    int startFile(const QString& program, const QString& workingDirectory) override;
};

// The command line that start() splits back into `program` alone, without arguments: the path
// as it is where nothing in it would split it, else in double quotes, each quote of its own
// written three times.
QString commandLineFor(const QString& program);

inline constexpr int ProgramStarted = 33;
inline constexpr int ProgramNotFound = 2;

} // namespace taksivo
