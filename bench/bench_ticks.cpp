// CPU time of the running meter tick, per tick, against a baseline that writes one money text
// into one panel: the logic alone, and the logic with the painting that the event loop then
// does. Each figure is the median of five rounds. Offscreen, and also on the X server in
// DISPLAY when one is given.
//   bench_ticks [ticks]              both platforms, each in a process of its own
//   bench_ticks TICKS PLATFORM       one platform (how the first form runs the second)
#include "bench/childreport.h"
#include "meter/core/form1.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/testapp.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using taksivo::bench::cpuSeconds;

struct Cost {
    double logic = 0;   // CPU seconds per tick, nothing painted
    double painted = 0; // CPU seconds per tick, each tick followed by the event loop
};

void paint() {
    QCoreApplication::processEvents();
}

// CPU seconds per call of `step`, the median of five rounds of `ticks` / 5 calls.
double perTick(int ticks, const std::function<void()>& step) {
    const int perRound = std::max(1, ticks / 5);
    std::vector<double> rounds;
    for (int round = 0; round < 5; ++round) {
        const double start = cpuSeconds();
        for (int i = 0; i < perRound; ++i)
            step();
        rounds.push_back((cpuSeconds() - start) / perRound);
        paint(); // what the logic-only rounds left to paint is not counted
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// One money text into one panel; the amount moves a cent each tick, so every tick repaints.
Cost baseline(int ticks) {
    taksivo::PanelRow row;
    row.setPanels({{80, Qt::AlignHCenter}});
    row.resize(80, 16);
    row.show();
    if (!QTest::qWaitForWindowExposed(&row))
        std::fprintf(stderr, "the baseline window was not exposed\n");
    float amount = 0.0f;
    const auto write = [&] {
        amount = taksivo::toSingle(double(amount) + 0.01);
        row.setPanelText(0, taksivo::moneyText(amount));
    };
    Cost cost;
    cost.logic = perTick(ticks, write);
    cost.painted = perTick(ticks, [&] {
        write();
        paint();
    });
    return cost;
}

// The meter in a running manual session at 0.47 a minute, the clock a second on every tick.
Cost meter(int ticks) {
    taksivo::test::TestApp app(
        "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nminute=0.47\r\nstart=0.12\r\n");
    app.start();
    taksivo::TForm1& form = app.form1();
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        std::fprintf(stderr, "the meter's window was not exposed\n");
    form.Button2Click();
    QDateTime now = app.t.clock.now();
    const auto tick = [&] {
        now = now.addSecs(1);
        app.t.clock.set(now);
        app.t.clock.pass(1000);
        form.Timer1Timer();
    };
    for (int i = 0; i < 100; ++i) {
        tick();
        paint();
    }
    Cost cost;
    cost.logic = perTick(ticks, tick);
    cost.painted = perTick(ticks, [&] {
        tick();
        paint();
    });
    return cost;
}

int runOne(int ticks, const char* platform) {
    const Cost base = baseline(ticks);
    const Cost ours = meter(ticks);
    std::printf("%d running ticks, CPU time per tick, platform %s\n", ticks, platform);
    std::printf("                              baseline       meter tick   ratio\n");
    std::printf("  logic alone               %8.2f us      %8.2f us   %6.2f\n", base.logic * 1e6,
                ours.logic * 1e6, ours.logic / base.logic);
    std::printf("  logic and painting        %8.2f us      %8.2f us   %6.2f\n", base.painted * 1e6,
                ours.painted * 1e6, ours.painted / base.painted);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 2) {
        qputenv("QT_QPA_PLATFORM", argv[2]);
        QApplication app(argc, argv);
        return runOne(std::max(1, std::atoi(argv[1])), argv[2]);
    }
    QCoreApplication app(argc, argv);
    const QString ticks = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("20000");
    QStringList platforms{QStringLiteral("offscreen")};
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        platforms.append(QStringLiteral("xcb"));
    for (const QString& platform : platforms) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        child.start(QCoreApplication::applicationFilePath(), {ticks, platform});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            return 1;
        std::fflush(stdout);
    }
    return 0;
}
