// The meter as the program starts it, ending as soon as its start-up sequence has run.
// Started by bench_startup with a program directory that holds a settings file.
#include "meter/core/form1.h"
#include "meter/meterapp.h"
#include "platform/desktopservices.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    taksivo::setUpApplication();
    taksivo::DesktopServices desktop;
    taksivo::MeterApp meter(desktop.services(),
                            QString::fromLocal8Bit(argv[1]) + QStringLiteral("/taksivo"));
    desktop.title().attach(&meter.form1());
    meter.form1().show();
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (meter.form1().started())
            QApplication::quit();
    });
    done.start(0);
    return QApplication::exec();
}
