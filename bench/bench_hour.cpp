// CPU time of an hour of metering: the meter with the desktop's real services runs a manual
// session for a measured stretch of real seconds (a minute unless told), and the CPU time it
// used is scaled to an hour. The baseline is the smallest Qt window program rewriting one label
// once a second, measured in the same way at the same time; beside it the same window woken
// once a second without changing anything, which is what the machine charges for waking a Qt
// program at all. Meant for an X server (DISPLAY, e.g. Xvfb); without one it runs offscreen.
//   bench_hour [seconds]
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Metered {
    double seconds = 0;
    double cpu = 0;
};

Metered parse(const QByteArray& output) {
    Metered m;
    const int at = output.indexOf("metered ");
    if (at >= 0)
        std::sscanf(output.constData() + at, "metered %lf %lf", &m.seconds, &m.cpu);
    return m;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const QString here = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const QString platform = qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen")
                                                                    : QStringLiteral("xcb");

    QTemporaryDir dir;
    QFile ini(dir.path() + QStringLiteral("/taksivo.Ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[Boss]\r\nboss=Tele\r\nalle=1\r\n[AlleBoss]\r\n1=Tele\r\n[Tele]\r\nprcheck3=0\r\n"
              "minute=0.47\r\nstart=0.12\r\n");
    ini.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess minimal, still, meter;
    for (QProcess* p : {&minimal, &still, &meter}) {
        p->setProcessEnvironment(env);
        p->setStandardErrorFile(QProcess::nullDevice());
    }
    // Both at once: neither waits for the other's minute, and both see the same machine.
    minimal.start(here + QStringLiteral("startup_minimal"), {QString::number(seconds)});
    still.start(here + QStringLiteral("startup_minimal"),
                {QString::number(seconds), QStringLiteral("--still")});
    meter.start(here + QStringLiteral("startup_meter"), {dir.path(), QString::number(seconds)});
    const int limit = (seconds + 30) * 1000;
    if (!minimal.waitForFinished(limit) || !still.waitForFinished(limit) ||
        !meter.waitForFinished(limit))
        return 1;
    const Metered base = parse(minimal.readAllStandardOutput());
    const Metered woken = parse(still.readAllStandardOutput());
    const Metered ours = parse(meter.readAllStandardOutput());
    if (base.seconds <= 0 || woken.seconds <= 0 || ours.seconds <= 0)
        return 1;
    const auto hour = [](const Metered& m) { return m.cpu * 3600.0 / m.seconds; };
    const double baseHour = hour(base);
    const double wokenHour = hour(woken);
    const double ourHour = hour(ours);
    std::printf("an hour of metering, CPU time scaled from %.1f s measured, platform %s\n",
                ours.seconds, qPrintable(platform));
    std::printf("  minimal window, woken each second  : %7.3f s\n", wokenHour);
    std::printf("  minimal window, one label a second : %7.3f s\n", baseHour);
    std::printf("  taksivo, a running session         : %7.3f s\n", ourHour);
    std::printf("  ratio taksivo / minimal: %.2f, / woken window: %.2f\n", ourHour / baseHour,
                ourHour / wokenHour);
    return 0;
}
