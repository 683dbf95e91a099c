// A meter in the directory given first that runs what the second argument names, then says
// "ready" on the standard output and waits to be killed (for tst_ledger_process):
//   stop    a manual session of 80 seconds, stopped by hand;
//   resume  the same, then resumed for 40 seconds and stopped again;
//   reload  the same as stop, then the setup dialog opened and closed;
//   close   the meter started on the directory's settings and closed.
#include "meter/core/form1.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QApplication>

#include <cstdio>
#include <thread>

using namespace taksivo;
using namespace taksivo::test;

namespace {
void run(TestApp& meter, int seconds) {
    for (int i = 0; i < seconds; ++i) {
        meter.t.clock.set(meter.t.clock.now().addSecs(1));
        meter.tick();
    }
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    const bool closing = mode == "close";
    TestApp meter(closing ? QByteArray() : tele("start=0.12\r\nminute=0.60\r\ntotal=5.00\r\n"),
                  nullptr, dir);
    meter.t.clock.set(2026, 12, 22, 10, 0, 0);
    meter.start();
    TForm1& f = meter.form1();
    if (closing) {
        f.close();
        return 0;
    }
    f.Button2Click();
    run(meter, 80);
    f.Button2Click();
    if (mode == "resume") {
        f.Button2Click();
        run(meter, 40);
        f.Button2Click();
    } else if (mode == "reload") {
        f.Beregning->trigger(); // shown and closed at once: the settings are loaded again
    }
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}
