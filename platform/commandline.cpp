/*
 * Handles the options common to the programs before any application object exists.
 * readCommandLine() decodes the arguments, lets the parser check them, and then either prints
 * something and returns an exit code or returns nothing so that the program goes on. Wrong input
 * ends in commandLineError(), which a program can also call for problems it finds itself.
 */
#include "platform/commandline.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace taksivo {

namespace {
void print(std::FILE* stream, const QString& text) {
    // The converted bytes live until fputs() returns, so the pointer stays valid.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}
} // namespace

int commandLineError(const char* program, const QString& problem) {
    // "/usr/bin/meter" is shown as "meter"; a null program falls back to a fixed name.
    const QString name =
        program ? QFileInfo(QString::fromLocal8Bit(program)).fileName() : QStringLiteral("taksivo");
    // Both values go into one arg() call, so a "%1" typed by the user inside the problem text is
    // not replaced in turn.
    print(stderr,
          QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, problem));
    return CommandLineError;
}

std::optional<int> readCommandLine(QCommandLineParser& parser, int argc, char* argv[],
                                   const QString& versionText) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString program =
        arguments.isEmpty() ? QStringLiteral("taksivo") : QFileInfo(arguments.first()).fileName();

    // Our own help and version options: the parser's would add Qt's options to the help.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);

    QString error;
    // parse() only reports a failure, whereas process() would print and end the program itself.
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (!parser.positionalArguments().isEmpty())
        error =
            QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().first());
    // Errors are dealt with first: --help beside an unknown option gives the error and code 2, not
    // the help.
    if (!error.isEmpty())
        return commandLineError(argc > 0 ? argv[0] : nullptr, error);
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        // Without an application object the parser cannot name the program.
        text.replace(QStringLiteral("<executable_name>"), program);
        print(stdout, text);
        return 0;
    }
    // Reached only without --help, so giving both options prints just the help.
    if (parser.isSet(version)) {
        print(stdout, versionText + QLatin1Char('\n'));
        return 0;
    }
    return std::nullopt;
}

} // namespace taksivo
