// The meter as the program starts it, with the desktop's real services. It reports when its
// start-up sequence has finished, then closes as the user would, or first meters a manual
// session for the given number of seconds.
//   startup_meter DIR [seconds]     (DIR holds taksivo.Ini)
#include "bench/childreport.h"
#include "meter/core/form1.h"
#include "meter/meterapp.h"
#include "platform/desktopservices.h"
#include "platform/windowsystem.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const int meterSeconds = argc > 2 ? std::atoi(argv[2]) : 0;
    taksivo::setUpApplication();
    taksivo::DesktopServices desktop;
    // In the program's order: the main window is shown as soon as it is built.
    taksivo::MeterApp meter(
        desktop.services(),
        taksivo::fileLocations(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/taksivo")),
        [&](taksivo::TForm1& form1) {
            desktop.title().attach(&form1);
            form1.show();
            taksivo::flushWindowSystem();
        });

    const auto close = [&] {
        taksivo::bench::reportClosing();
        meter.form1().close();
        QApplication::quit();
    };
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!meter.form1().started())
            return;
        done.stop();
        taksivo::bench::reportStarted();
        if (meterSeconds <= 0) {
            close();
            return;
        }
        meter.form1().Button2Click();
        taksivo::bench::meterFor(meterSeconds, close);
    });
    done.start(0);
    return QApplication::exec();
}
