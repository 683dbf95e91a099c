#include "platform/programstart.h"

#include <QProcess>

namespace taksivo {

int DetachedProgramStarter::start(const QString& commandLine) {
    QStringList args = QProcess::splitCommand(commandLine);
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
