#pragma once

#include <optional>

namespace taksivo {

// What the meter's command line asked for. Its options are declared in one place,
// readMeterCommandLine().
struct MeterOptions {};

// Reads the meter's command line into `options`. Returns the exit code when the program must
// end here (after --help, --version or a wrong option), nothing when it starts.
std::optional<int> readMeterCommandLine(int argc, char* argv[], MeterOptions& options);

} // namespace taksivo
