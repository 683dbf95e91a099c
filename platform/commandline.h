#pragma once

#include <QString>

#include <optional>

class QCommandLineParser;

namespace taksivo {

// Exit code of a program whose command line is wrong.
constexpr int CommandLineError = 2;

// Reads the command line of one of our programs before its windows exist, so that --help,
// --version and a wrong option need no display. `parser` holds the program's description and
// its own options; --help and --version are added here. Prints the help or `versionText`
// to standard output, or a clear message for an unknown option or argument to standard error.
// Returns the exit code when the program must end here (0, or CommandLineError), nothing when
// it goes on with the options in `parser`.
std::optional<int> readCommandLine(QCommandLineParser& parser, int argc, char* argv[],
                                   const QString& versionText);

// Says on standard error what is wrong with the command line of `program` (argv[0]), as
// readCommandLine() does, and gives CommandLineError.
int commandLineError(const char* program, const QString& problem);

} // namespace taksivo
