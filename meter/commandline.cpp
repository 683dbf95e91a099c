#include "meter/commandline.h"

#include "platform/commandline.h"

#include <QCommandLineParser>

namespace taksivo {

std::optional<int> readMeterCommandLine(int argc, char* argv[], MeterOptions& options) {
    (void)options;
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Meters how long a dial-up connection is up and what it costs."));
    return readCommandLine(parser, argc, argv, QStringLiteral("Taksivo 1.3"));
}

} // namespace taksivo
