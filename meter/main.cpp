#include "meter/core/form1.h"
#include "meter/meterapp.h"
#include "platform/carrier.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("taksivo"));
    // No display name: the desktop would append it to every window caption.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/taksivo.png")));

    taksivo::SystemClock clock;
    taksivo::SerialCarrierLine carrier;
    taksivo::DetachedProgramStarter programs;
    taksivo::DesktopMessageBoxes messages;
    taksivo::DesktopModalRunner modals;
    taksivo::DesktopProgramTitle title;
    taksivo::QtPrinting printing;
    const taksivo::Services services{clock, carrier, programs, messages, modals, title, printing};

    taksivo::MeterApp meter(services, QApplication::applicationFilePath());
    title.attach(&meter.form1());
    meter.form1().show();
    return QApplication::exec();
}
