#pragma once

#include <QString>

#include <optional>

namespace taksivo {

// What the meter's command line asked for. Its options are declared in one place,
// readMeterCommandLine().
struct MeterOptions {
    // --export-sessions FILE: write the session log as CSV instead of starting the meter.
    std::optional<QString> exportSessions;
    // --month YYYY-MM: only that month's sessions.
    std::optional<QString> month;
};

// Reads the meter's command line into `options`. Returns the exit code when the program must
// end here (after --help, --version or a wrong option), nothing when it starts.
std::optional<int> readMeterCommandLine(int argc, char* argv[], MeterOptions& options);

} // namespace taksivo
