#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace taksivo {

// What the meter's command line asked for. Its options are declared in one place,
// readMeterCommandLine().
struct MeterOptions {
    // --export-sessions FILE: write the session log as CSV instead of starting the meter. The
    // file's name as the system's bytes, as given; "-" is standard output.
    std::optional<QByteArray> exportSessions;
    // --month YYYY-MM: only that month's sessions; checked to be a month.
    std::optional<QString> month;
    // --status: print the meter's figures on one line and exit; --json: as a JSON object.
    bool status = false;
    bool json = false;
};

// Reads the meter's command line into `options`. Returns the exit code when the program must
// end here (after --help, --version or a wrong command line), nothing when it starts. Every
// wrong command line ends with CommandLineError and a message, before any window.
std::optional<int> readMeterCommandLine(int argc, char* argv[], MeterOptions& options);

} // namespace taksivo
