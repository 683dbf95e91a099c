#include "meter/budget/statusreport.h"
#include "meter/commandline.h"
#include "meter/core/form1.h"
#include "meter/log/sessionexport.h"
#include "meter/meterapp.h"
#include "meter/meterinstance.h"
#include "meter/ui/traymenu.h"
#include "platform/desktopservices.h"
#include "platform/fonts.h"
#include "platform/instancelock.h"
#include "platform/termination.h"
#include "platform/windowsystem.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char* argv[]) {
    // A file-size limit then refuses a save, the log or the export instead of ending us.
    taksivo::refuseWritesPastFileSizeLimit();
    taksivo::MeterOptions options;
    if (const auto exitCode = taksivo::readMeterCommandLine(argc, argv, options))
        return *exitCode;
    if (options.status) {
        // For panels and scripts: no window, no display, nothing written.
        QCoreApplication command(argc, argv);
        return taksivo::runStatus(
            options.json,
            taksivo::fileLocations(QCoreApplication::applicationFilePath()).settingsFile);
    }
    if (options.exportSessions) {
        // The export of the session log runs without a window, also where there is no display.
        QCoreApplication command(argc, argv);
        return taksivo::runSessionExport(
            taksivo::ExportTarget{*options.exportSessions}, options.month,
            taksivo::fileLocations(QCoreApplication::applicationFilePath()).settingsFile);
    }

    QApplication app(argc, argv);
    taksivo::followDesktopFont(argv);
    taksivo::setUpApplication();

    // A logout or kill closes the meter as its user would: the session so far is saved. It
    // also ends a window shown modally at the moment, and a meter that is not up yet.
    QPointer<taksivo::TForm1> meterWindow;
    bool endRequested = false;
    taksivo::TerminationRequests termination;
    QObject::connect(&termination, &taksivo::TerminationRequests::requested, [&] {
        endRequested = true;
        if (meterWindow)
            meterWindow->close();
        QApplication::exit(0);
    });

    taksivo::DesktopServices desktop;
    const taksivo::FileLocations locations =
        taksivo::fileLocations(QApplication::applicationFilePath());
    taksivo::InstanceLock lock(locations.settingsFile);
    if (!taksivo::claimSettingsFile(lock, desktop.services().messages))
        return 1;

    // The main window is shown as soon as it is built, with the program title, and comes up
    // while the other windows are built. Its start-up sequence waits for the message loop.
    const auto showMainWindow = [&](taksivo::TForm1& form1) {
        if (endRequested)
            return;
        desktop.title().attach(&form1);
        form1.show();
        taksivo::flushWindowSystem();
    };
    taksivo::MeterApp meter(desktop.services(), locations, showMainWindow);
    // A request that came while the windows were built (the splash paints at once) finds
    // nothing loaded yet, so nothing to save.
    if (endRequested)
        return 0;
    taksivo::TForm1& form1 = meter.form1();
    meterWindow = &form1;
    taksivo::TrayMenu trayMenu(form1);
    desktop.title().attach(&form1, trayMenu.trayIconActions());
    taksivo::comeForwardOnRequest(lock, form1);

    return QApplication::exec();
}
