// A meter that runs a session for the seconds of its clock given as its argument (150 when
// none is given), then names its directory on the standard output and waits to be killed (for
// tst_sessionlog_process).
#include "meter/core/form1.h"
#include "tests/support/testapp.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 150;
    taksivo::test::TestApp meter(taksivo::test::tele("start=0\r\nminute=0.60\r\n"));
    meter.t.clock.set(2026, 12, 22, 10, 0, 0);
    meter.start();
    meter.form1().Button2Click();
    for (int i = 0; i < seconds; ++i) {
        meter.t.clock.set(meter.t.clock.now().addSecs(1));
        meter.tick();
    }
    std::printf("%s\n", qPrintable(meter.dir()));
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
