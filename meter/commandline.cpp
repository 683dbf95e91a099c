/*
 * Declares the meter's options, has Qt parse them, and then checks which of them may stand
 * together. A wrong combination returns an exit code at once, so the options can be partly filled
 * by then and count only when nothing is returned. The export file's name comes from a second pass
 * over the raw arguments, which has to agree with the parser on where the options end and which
 * value is the last.
 */
#include "meter/commandline.h"

#include "meter/commandlinehelp.h"
#include "meter/log/sessionexport.h"
#include "platform/commandline.h"

#include <QCommandLineParser>

#include <cstring>

namespace taksivo {

namespace {
const char ExportOption[] = "--export-sessions";

// The value of the last --export-sessions as given: the parser has only its text, in which
// bytes that are no UTF-8 are lost.
QByteArray exportValue(int argc, char* argv[]) {
    QByteArray value;
    const std::size_t length = std::strlen(ExportOption);
    for (int i = 1; i < argc; ++i) {
        // After a bare -- the parser takes everything as positional arguments, so the search stops
        // there too.
        if (std::strcmp(argv[i], "--") == 0)
            break;
        // The next argument is the value whatever it looks like, and stepping over it keeps it
        // from being read as an option. Later values replace earlier ones: "--export-sessions a
        // --export-sessions=b" gives b.
        if (std::strcmp(argv[i], ExportOption) == 0 && i + 1 < argc)
            value = argv[++i];
        else if (std::strncmp(argv[i], ExportOption, length) == 0 && argv[i][length] == '=')
            value = argv[i] + length + 1;
    }
    return value;
}
} // namespace

std::optional<int> readMeterCommandLine(int argc, char* argv[], MeterOptions& options) {
    const MeterHelpTexts& help = meterHelpTexts();
    QCommandLineParser parser;
    parser.setApplicationDescription(help.description);
    // The parser wants the name without its two dashes, hence the + 2.
    const QCommandLineOption exportSessions(QString::fromLatin1(ExportOption + 2),
                                            help.exportSessions, QStringLiteral("FILE"));
    const QCommandLineOption month(QStringLiteral("month"), help.month, QStringLiteral("YYYY-MM"));
    const QCommandLineOption status(QStringLiteral("status"), help.status);
    const QCommandLineOption json(QStringLiteral("json"), help.json);
    parser.addOption(exportSessions);
    parser.addOption(month);
    parser.addOption(status);
    parser.addOption(json);
    if (const std::optional<int> end =
            readCommandLine(parser, argc, argv, QStringLiteral("Taksivo 1.3")))
        return end;
    // With an argc of 0 there is no program name in argv[0].
    const char* program = argc > 0 ? argv[0] : nullptr;
    if (parser.isSet(month) && !parser.isSet(exportSessions))
        return commandLineError(program, QStringLiteral("--month needs --export-sessions"));
    options.status = parser.isSet(status);
    options.json = parser.isSet(json);
    if (options.json && !options.status)
        return commandLineError(program, QStringLiteral("--json needs --status"));
    if (options.status && parser.isSet(exportSessions))
        return commandLineError(program, QStringLiteral("--status and --export-sessions go apart"));
    if (parser.isSet(exportSessions)) {
        options.exportSessions = exportValue(argc, argv);
        // The option counts as set even when written as "--export-sessions=", so the empty name is
        // caught here.
        if (options.exportSessions->isEmpty())
            return commandLineError(program, QStringLiteral("--export-sessions needs a file name"));
    }
    if (parser.isSet(month)) {
        options.month = parser.value(month);
        const QString problem = monthProblem(*options.month);
        if (!problem.isEmpty())
            return commandLineError(program, problem);
    }
    return std::nullopt;
}

} // namespace taksivo
