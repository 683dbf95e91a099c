// CPU time of 100,000 running meter ticks, offscreen, as a ratio to a baseline that writes one
// money text into one panel per tick.
//   bench_ticks [ticks]
#include "meter/core/form1.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/testapp.h"

#include <QApplication>

#include <cstdio>
#include <ctime>

namespace {
double cpuSeconds() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    taksivo::PanelRow row;
    row.setPanels({{80, Qt::AlignHCenter}});
    float amount = 0.0f;
    double start = cpuSeconds();
    for (int i = 0; i < ticks; ++i) {
        amount = taksivo::toSingle(double(amount) + 0.47 / 60.0);
        row.setPanelText(0, taksivo::moneyText(amount));
    }
    const double baseline = cpuSeconds() - start;

    taksivo::test::TestApp meter("[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nminute=0.47\r\n");
    meter.start();
    meter.form1().show();
    meter.form1().Button2Click();
    start = cpuSeconds();
    meter.tick(ticks);
    const double ours = cpuSeconds() - start;

    std::printf("%d running ticks, CPU time\n", ticks);
    std::printf("  baseline (one money text into one panel): %8.1f ms\n", baseline * 1e3);
    std::printf("  meter tick                              : %8.1f ms (%.2f us per tick)\n",
                ours * 1e3, ours * 1e6 / ticks);
    std::printf("  ratio tick / baseline: %.2f\n", ours / baseline);
    return 0;
}
