/*
 * Starts the utility: the command line is read first, then the Qt application, the platform
 * services and both windows are created, and the event loop runs until exit. The services are
 * locals of main, and the windows reach them by reference through UpdateServices.
 */
#include "platform/dialogs.h"
#include "platform/filelayer.h"
#include "platform/fonts.h"
#include "platform/programstart.h"
#include "platform/runningprograms.h"
#include "platform/termination.h"
#include "platform/userfolders.h"
#include "update/main.h"
#include "update/updateapp.h"

#include "platform/commandline.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[]) {
    // A file-size limit then refuses the copy, and the old program stays, instead of ending
    // the utility with a cut copy beside it.
    taksivo::refuseWritesPastFileSizeLimit();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Installs a new version of the Taksivo meter over an old one."));
    // An exit code returned here ends the program before any QApplication or window exists.
    if (const auto exitCode =
            taksivo::readCommandLine(parser, argc, argv, QStringLiteral("Taksivo 1.3")))
        return *exitCode;

    QApplication app(argc, argv);
    taksivo::followDesktopFont(argv);
    QApplication::setApplicationName(QStringLiteral("taksivoupd"));

    // Declared before the windows, these are destroyed after them, so the references in
    // UpdateServices outlast the window destructors.
    taksivo::DetachedProgramStarter programs;
    taksivo::DesktopMessageBoxes messages;
    taksivo::DesktopModalRunner modals;
    taksivo::SystemFileLayer files;
    taksivo::SystemRunningPrograms running;
    taksivo::DesktopUserFolders folders;
    const taksivo::update::UpdateServices services{programs, messages, modals,
                                                   files,    running,  folders};

    taksivo::update::UpdateApp update(services, QApplication::applicationFilePath());
    update.form1().show();
    return QApplication::exec();
}
