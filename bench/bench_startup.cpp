// Time from process start until the meter's start-up sequence has finished, and its peak
// memory, each as a ratio to the smallest Qt window program run the same way.
//   bench_startup [runs]
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {
struct Run {
    double seconds = 0;
    long maxRssKiB = 0;
};

Run runOnce(const QByteArray& program, const QByteArray& argument) {
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    if (!argument.isEmpty())
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    // The platform plugin's notes would only clutter the report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.constData(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended with status %d\n", program.constData(), status);
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

Run median(const QByteArray& program, const QByteArray& argument, int runs) {
    std::vector<double> times;
    std::vector<long> rss;
    for (int i = 0; i < runs; ++i) {
        const Run r = runOnce(program, argument);
        times.push_back(r.seconds);
        rss.push_back(r.maxRssKiB);
    }
    std::sort(times.begin(), times.end());
    std::sort(rss.begin(), rss.end());
    return {times[times.size() / 2], rss[rss.size() / 2]};
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const QString here = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    // A provider is named and the program selection is off, so no window waits for a person.
    QTemporaryDir dir;
    QFile ini(dir.path() + QStringLiteral("/taksivo.Ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write("[Boss]\r\nboss=Tele\r\nalle=1\r\n[AlleBoss]\r\n1=Tele\r\n[Tele]\r\nprcheck3=0\r\n");
    ini.close();

    const QByteArray meter = QFile::encodeName(here + QStringLiteral("startup_meter"));
    const QByteArray minimal = QFile::encodeName(here + QStringLiteral("startup_minimal"));
    median(minimal, {}, 2); // warm the file cache
    const Run base = median(minimal, {}, runs);
    const Run ours = median(meter, QFile::encodeName(dir.path()), runs);

    std::printf("start-up, median of %d runs (platform %s)\n", runs,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  minimal Qt window : %7.1f ms  %7ld KiB peak\n", base.seconds * 1e3,
                base.maxRssKiB);
    std::printf("  taksivo           : %7.1f ms  %7ld KiB peak\n", ours.seconds * 1e3,
                ours.maxRssKiB);
    std::printf("  ratio taksivo / minimal: time %.2f, peak memory %.2f\n",
                ours.seconds / base.seconds, double(ours.maxRssKiB) / double(base.maxRssKiB));
    return 0;
}
