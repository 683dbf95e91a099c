// Start-up of the meter against the smallest Qt window program, each run as its own process
// with the desktop's real services, reported as medians and ratios:
//   - time from the process's start to the end of its start-up sequence (the user can click
//     Start), and the peak memory at that moment;
//   - the whole process, start-up and exit;
//   - exit alone: from the close request (fold, save, release, tear-down) to the process's end.
// Measured with settings files of 1, 1,000 and 10,000 providers, each with its whole profile,
// as the meter leaves them: the provider list is read and shown at every start. A file that
// lists 10,000 providers but holds only the current one's profile parts the list's cost from
// the file's size.
// Runs on Qt's offscreen platform, and also on the X server in DISPLAY when one is given.
//   bench_startup [runs]
#include "bench/childreport.h"
#include "bench/spawnargs.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using taksivo::bench::monotonicSeconds;
using taksivo::bench::SpawnArgs;

struct Run {
    double started = 0; // seconds from spawn to the end of the start-up
    double peakKiB = 0; // at the end of the start-up
    double whole = 0;   // seconds from spawn to the process's end
    double exit = 0;    // seconds from the close request to the process's end
};

// Runs `argv` with its standard output read back and its error output dropped.
Run runOnce(std::vector<std::string> args, const std::string& platform) {
    SpawnArgs spawn(std::move(args), platform);

    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const double spawnedAt = monotonicSeconds();
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, spawn.program(), &actions, nullptr, spawn.argv(), spawn.envp());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return {};
    }
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double endedAt = monotonicSeconds();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "%s ended with status %d\n", spawn.program(), status);

    Run run;
    double startedAt = 0, closingAt = 0;
    long peak = 0;
    if (const auto at = text.find("started "); at != std::string::npos)
        std::sscanf(text.c_str() + at, "started %lf %ld", &startedAt, &peak);
    if (const auto at = text.find("closing "); at != std::string::npos)
        std::sscanf(text.c_str() + at, "closing %lf", &closingAt);
    run.started = startedAt - spawnedAt;
    run.peakKiB = double(peak);
    run.whole = endedAt - spawnedAt;
    run.exit = endedAt - closingAt;
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Figures {
    double started, peakKiB, whole, exit;
};

Figures medians(const std::vector<Run>& runs) {
    std::vector<double> started, peak, whole, exit;
    for (const Run& r : runs) {
        started.push_back(r.started);
        peak.push_back(r.peakKiB);
        whole.push_back(r.whole);
        exit.push_back(r.exit);
    }
    return {median(started), median(peak), median(whole), median(exit)};
}

void measure(const std::string& platform, const std::string& here, const std::string& dir,
             const std::string& file, int runs) {
    const std::vector<std::string> minimal{here + "startup_minimal"};
    const std::vector<std::string> meter{here + "startup_meter", dir};
    for (int i = 0; i < 2; ++i) { // warm the file cache
        runOnce(minimal, platform);
        runOnce(meter, platform);
    }
    std::vector<Run> base, ours;
    for (int i = 0; i < runs; ++i) { // interleaved, so that a busy moment hits both alike
        base.push_back(runOnce(minimal, platform));
        ours.push_back(runOnce(meter, platform));
    }
    const Figures b = medians(base);
    const Figures o = medians(ours);
    std::printf("start-up with %s, median of %d runs, platform %s\n", file.c_str(), runs,
                platform.c_str());
    std::printf("                                  minimal Qt window      taksivo    ratio\n");
    std::printf("  to the end of the start-up      %10.1f ms      %7.1f ms    %5.2f\n",
                b.started * 1e3, o.started * 1e3, o.started / b.started);
    std::printf("  peak memory then                %10.0f KiB     %7.0f KiB   %5.2f\n", b.peakKiB,
                o.peakKiB, o.peakKiB / b.peakKiB);
    std::printf("  whole process, with exit        %10.1f ms      %7.1f ms    %5.2f\n",
                b.whole * 1e3, o.whole * 1e3, o.whole / b.whole);
    std::printf("  exit (close request to end)     %10.1f ms      %7.1f ms    %5.2f\n",
                b.exit * 1e3, o.exit * 1e3, o.exit / b.exit);
}

// A settings file as the meter leaves it after `providers` were added: the list, and each
// provider's whole profile, or only the current one's. A provider is named and the program
// selection is off, so no window waits for a person.
QByteArray settingsFile(int providers, bool everyProfile) {
    static const char* const profile[][2] = {
        {"start", "0.12"},
        {"total", "123.45"},
        {"minute", "0.47"},
        {"totalhour", "12"},
        {"totalminute", "34"},
        {"totalsecund", "56"},
        {"valuta", "Kroner"},
        {"delay", "0"},
        {"day1", "1"},
        {"fromT1", "24"},
        {"fromM1", "1"},
        {"toT1", "23"},
        {"toM1", "59"},
        {"extra1", "0.24"},
        {"day2", "1"},
        {"fromT2", "24"},
        {"fromM2", "0"},
        {"toT2", "24"},
        {"toM2", "0"},
        {"extra2", "0.00"},
        {"fromT3", "19"},
        {"fromM3", "30"},
        {"toT3", "7"},
        {"toM3", "30"},
        {"extra3", "0.32"},
        {"check1", "0"},
        {"check2", "0"},
        {"check3", "0"},
        {"check4", "0"},
        {"besked", "20"},
        {"radio1", "0"},
        {"port", "4"},
        {"radio3", "0"},
        {"radio7", "0"},
        {"selectboss", "0"},
        {"prcheck", "0"},
        {"prcheck1", "0"},
        {"prcheck2", "0"},
        {"prcheck3", "0"},
        {"program", "/bin/true"},
        {"program1", "/bin/true"},
        {"program2", "/bin/true"},
        {"navn1", "Post"},
        {"navn2", "Net"},
        {"navn3", "Nyheder"},
        {"startbutton", "1"},
    };
    const auto name = [](int n) { return "Udbyder " + QByteArray::number(n); };
    QByteArray bytes =
        "[Window]\r\nleft=196\r\ntop=223\r\n[Boss]\r\nboss=" + name(providers / 2 + 1) +
        "\r\nalle=" + QByteArray::number(providers) + "\r\n[AlleBoss]\r\n";
    for (int n = 1; n <= providers; ++n)
        bytes += QByteArray::number(n) + "=" + name(n) + "\r\n";
    for (int n = 1; n <= providers; ++n) {
        if (!everyProfile && n != providers / 2 + 1)
            continue;
        bytes += "[" + name(n) + "]\r\n";
        for (const auto& [key, value] : profile)
            bytes += QByteArray(key) + "=" + value + "\r\n";
    }
    return bytes + "[Sprog]\r\nsprog=0\r\n";
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::string here =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QLatin1Char('/')).toStdString();

    struct File {
        int providers;
        bool everyProfile;
        const char* name;
    };
    for (const File& file : {File{1, true, "1 provider"}, File{1000, true, "1000 providers"},
                             File{10000, true, "10000 providers"},
                             File{10000, false, "10000 providers listed, one profile"}}) {
        QTemporaryDir dir;
        QFile ini(dir.path() + QStringLiteral("/taksivo.Ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray bytes = settingsFile(file.providers, file.everyProfile);
        ini.write(bytes);
        ini.close();
        const std::string program = QFile::encodeName(dir.path()).toStdString();
        const std::string name =
            std::string(file.name) + " (" + std::to_string((bytes.size() + 1023) / 1024) + " KiB)";

        measure("offscreen", here, program, name, runs);
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
            std::printf("\n");
            measure("xcb", here, program, name, runs);
        }
        std::printf("\n");
    }
    return 0;
}
