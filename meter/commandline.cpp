#include "meter/commandline.h"

#include "meter/commandlinehelp.h"
#include "platform/commandline.h"

#include <QCommandLineParser>

namespace taksivo {

std::optional<int> readMeterCommandLine(int argc, char* argv[], MeterOptions& options) {
    const MeterHelpTexts& help = meterHelpTexts();
    QCommandLineParser parser;
    parser.setApplicationDescription(help.description);
    const QCommandLineOption exportSessions(QStringLiteral("export-sessions"), help.exportSessions,
                                            QStringLiteral("FILE"));
    const QCommandLineOption month(QStringLiteral("month"), help.month, QStringLiteral("YYYY-MM"));
    parser.addOption(exportSessions);
    parser.addOption(month);
    const std::optional<int> end =
        readCommandLine(parser, argc, argv, QStringLiteral("Taksivo 1.3"));
    if (end) {
        // The export's failures all end with 1.
        bool exporting = false;
        for (int i = 1; i < argc; ++i)
            exporting = exporting || QString::fromLocal8Bit(argv[i]).startsWith(
                                         QStringLiteral("--export-sessions"));
        return exporting && *end == CommandLineError ? 1 : *end;
    }
    if (parser.isSet(exportSessions))
        options.exportSessions = parser.value(exportSessions);
    if (parser.isSet(month))
        options.month = parser.value(month);
    return std::nullopt;
}

} // namespace taksivo
