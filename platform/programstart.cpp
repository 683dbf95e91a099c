/*
 * Starts programs detached through QProcess and turns its yes or no into the two numeric results;
 * commandLineFor() builds a line that start() can take apart again.
 */
#include "platform/programstart.h"

#include <QProcess>

#include <algorithm>

namespace taksivo {

QString commandLineFor(const QString& program) {
    const bool plain =
        !program.isEmpty() && std::none_of(program.begin(), program.end(),
                                           [](QChar c) { return c.isSpace() || c == u'"'; });
    if (plain)
        return program;
    QString line = program;
    // Three quotes inside a quoted part are read back as one: a"b c becomes "a"""b c".
    line.replace(QLatin1Char('"'), QStringLiteral("\"\"\""));
    return QLatin1Char('"') + line + QLatin1Char('"');
}

int DetachedProgramStarter::start(const QString& commandLine) {
    QStringList args = QProcess::splitCommand(commandLine);
    // A line that is empty or only blanks has no first word to take.
    if (args.isEmpty())
        return ProgramNotFound;
    const QString program = args.takeFirst();
    return QProcess::startDetached(program, args) ? ProgramStarted : ProgramNotFound;
}

int DetachedProgramStarter::startFile(const QString& program, const QString& workingDirectory) {
    return QProcess::startDetached(program, {}, workingDirectory) ? ProgramStarted
                                                                  : ProgramNotFound;
}

} // namespace taksivo
