#include "meter/core/form1.h"
#include "meter/meterapp.h"
#include "platform/desktopservices.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    taksivo::setUpApplication();

    taksivo::DesktopServices desktop;
    taksivo::MeterApp meter(desktop.services(), QApplication::applicationFilePath());
    desktop.title().attach(&meter.form1());
    meter.form1().show();
    return QApplication::exec();
}
