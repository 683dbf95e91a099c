#include "meter/core/form1.h"
#include "meter/meterapp.h"
#include "meter/ui/pictures.h"
#include "platform/desktopservices.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("taksivo"));
    // No display name: the desktop would append it to every window caption.
    taksivo::loadPictures();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/taksivo.png")));

    taksivo::DesktopServices desktop;
    taksivo::MeterApp meter(desktop.services(), QApplication::applicationFilePath());
    desktop.title().attach(&meter.form1());
    meter.form1().show();
    return QApplication::exec();
}
