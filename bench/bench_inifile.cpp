// How long loading and saving a settings file takes next to plainly reading and writing the
// same bytes, for files holding 1 to 10,000 provider sections.
//
// Usage: bench_inifile [runs]   (default 15; each figure is the median of the runs)
//
// It also times the first load of a file in a process of its own, as at start-up, where the
// memory for the file is new to the process, against the first plain read of it there.

#include "platform/inifile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using taksivo::IniFile;

namespace {

// The keys of one provider section, in the order the meter writes them.
const QStringList providerKeys = {
    "start",   "total",    "minute",   "totalhour",   "totalminute", "totalsecund", "valuta",
    "delay",   "day1",     "fromT1",   "fromM1",      "toT1",        "toM1",        "extra1",
    "day2",    "fromT2",   "fromM2",   "toT2",        "toM2",        "extra2",      "fromT3",
    "fromM3",  "toT3",     "toM3",     "extra3",      "check1",      "check2",      "check3",
    "check4",  "besked",   "radio1",   "port",        "radio3",      "radio7",      "selectboss",
    "prcheck", "prcheck1", "prcheck2", "prcheck3",    "program",     "program1",    "program2",
    "navn1",   "navn2",    "navn3",    "startbutton",
};

// The number is padded to four digits, so 7 gives Provider0007. The largest file here uses indices
// 0 to 9999, which keeps the names unique and all twelve characters long.
QString providerName(int i) {
    return QStringLiteral("Provider%1").arg(i, 4, 10, QChar(u'0'));
}

// A settings file as the meter leaves it: the window and provider sections first, then the
// providers, then the language.
QByteArray settingsFile(int providers) {
    // The named provider is the middle one, index providers / 2: 0 for a file of one, 5 for a file
    // of ten. The index exists for a count of 1 or more, and the load and save timings work on the
    // same section.
    QByteArray bytes = "[Window]\r\nleft=196\r\ntop=223\r\n[Boss]\r\nboss=" +
                       providerName(providers / 2).toLatin1() + "\r\n";
    for (int p = 0; p < providers; ++p) {
        bytes += "[" + providerName(p).toLatin1() + "]\r\n";
        // Values differ between keys and sections: key 2 of provider 3 becomes 3 * 7 + 2, written
        // as 23.25.
        for (int k = 0; k < providerKeys.size(); ++k)
            bytes += providerKeys[k].toLatin1() + "=" + QByteArray::number(p * 7 + k) + ".25\r\n";
    }
    return bytes + "[Sprog]\r\nsprog=0\r\n";
}

// Replaces the whole file. A failed open or a short write ends the program, since timings on a
// wrong file would mean nothing.
void putFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The median of `runs` timings of `work`, in milliseconds.
double medianMs(int runs, const std::function<void(int run)>& work) {
    // At least one run is required, because the result is read from the sorted list by index. With
    // an even count it is the upper of the two middle values: four runs give the third smallest.
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Objects local to the work are destroyed before the clock is read, so closing a file
        // counts towards its time.
        work(run);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Results are added here so that the compiler cannot drop the reads being timed as unused;
// volatile forces each access to happen.
volatile qsizetype sink = 0;

double load(const QString& path, int providers, int runs) {
    const QString section = providerName(providers / 2);
    // Each run builds a new IniFile, so the figure covers opening it, two single lookups and the
    // 46 keys of one provider.
    return medianMs(runs, [&](int) {
        IniFile ini(path);
        sink = sink + ini.readString("Window", "left", QString()).size();
        sink = sink + ini.readString("Boss", "boss", QString()).size();
        for (const QString& key : providerKeys)
            sink = sink + ini.readString(section, key, QString()).size();
    });
}

void writeProvider(IniFile& ini, const QString& section, int run) {
    // The values change with the run, so that no run writes what is already there: key 2 gets
    // 302.5 in run 3 and 402.5 in run 4. With fewer than 100 keys, the numbers of two runs cannot
    // overlap.
    for (int k = 0; k < providerKeys.size(); ++k)
        ini.writeString(section, providerKeys[k], QString::number(run * 100 + k) + ".5");
}

double saveBatch(const QString& path, int providers, int runs) {
    // Opened once, outside the timed work, so the figure holds the writes and the commit but not
    // the load.
    IniFile ini(path);
    const QString section = providerName(providers / 2);
    return medianMs(runs, [&](int run) {
        IniFile::Batch batch(ini);
        writeProvider(ini, section, run);
        batch.commit();
    });
}

double saveUnbatched(const QString& path, int providers, int runs) {
    IniFile ini(path);
    const QString section = providerName(providers / 2);
    // The same writes as in saveBatch without a batch around them, so the difference between the
    // two figures is what batching gains.
    return medianMs(runs, [&](int run) { writeProvider(ini, section, run); });
}

double plainRead(const QString& path, int runs) {
    return medianMs(runs, [&](int) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        sink = sink + f.readAll().size();
    });
}

double plainWrite(const QString& path, const QByteArray& bytes, int runs) {
    return medianMs(runs, [&](int) {
        // QSaveFile writes a temporary file and puts it in place of the old one on commit, so the
        // baseline includes the price of a replacement that leaves no half-written file.
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
            qFatal("cannot write %s", qPrintable(path));
    });
}

// Run as `bench_inifile --first load|read PATH`: prints how long the one load or read took.
int firstInThisProcess(const char* what, const QString& path) {
    QElapsedTimer timer;
    timer.start();
    // Any word other than load means a plain read. Both branches close their file before the time
    // is taken below.
    if (std::strcmp(what, "load") == 0) {
        IniFile ini(path);
        sink = sink + ini.readString("Boss", "boss", QString()).size();
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        sink = sink + f.readAll().size();
    }
    // Whole nanoseconds and nothing else on standard output, because firstInNewProcess parses it
    // as one number.
    std::printf("%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    return 0;
}

double firstInNewProcess(const QString& what, const QString& path) {
    QProcess child;
    // Starts this same program again. The child times itself, so process start-up stays out of the
    // figure; 2500000 printed there becomes 2.5 ms here.
    child.start(QCoreApplication::applicationFilePath(), {"--first", what, path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("the %s in a new process failed", qPrintable(what));
    return child.readAllStandardOutput().trimmed().toDouble() / 1e6;
}

void firstLoads(const QString& path, int providers, qsizetype bytes, int runs) {
    std::vector<double> loads, reads;
    for (int run = 0; run < runs; ++run) { // interleaved, so that a busy moment hits both alike
        loads.push_back(firstInNewProcess("load", path));
        reads.push_back(firstInNewProcess("read", path));
    }
    std::sort(loads.begin(), loads.end());
    std::sort(reads.begin(), reads.end());
    // The two medians are taken separately, so the ratio compares typical times and not one pair
    // of runs.
    const double load = loads[loads.size() / 2];
    const double read = reads[reads.size() / 2];
    std::printf("%9d %9lld %9.3f %9.3f %7.1f\n", providers, static_cast<long long>(bytes), load,
                read, load / read);
}

} // namespace

int main(int argc, char** argv) {
    // Checked before the application object is made, so that the child has done as little as
    // possible when its timer starts.
    if (argc == 4 && std::strcmp(argv[1], "--first") == 0)
        return firstInThisProcess(argv[2], QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    // Text that is not a number counts as 0 and so becomes one run, which keeps medianMs from
    // getting an empty list.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("no temporary folder");
    std::printf("settings file in %s, median of %d runs, times in ms\n\n", qPrintable(dir.path()),
                runs);

    struct Row {
        int providers;
        qsizetype bytes;
        double load, read, save, write, unbatched;
    };
    std::vector<Row> rows;
    std::printf("%9s %9s %9s %9s %7s %9s %9s %7s %11s\n", "providers", "bytes", "load", "read",
                "ratio", "save", "write", "ratio", "unbatched");
    // The summaries below look up 1, 2, 3, 10, 100 and 1000 in the finished rows, so those counts
    // must stay in this list.
    for (int providers : {1, 2, 3, 10, 100, 1000, 10000}) {
        const QString path = dir.filePath(QStringLiteral("bench%1.ini").arg(providers));
        const QByteArray bytes = settingsFile(providers);
        putFile(path, bytes);
        Row row{providers, bytes.size(), 0, 0, 0, 0, 0};
        row.read = plainRead(path, runs);
        row.load = load(path, providers, runs);
        row.write = plainWrite(path, bytes, runs);
        putFile(path, bytes);
        row.save = saveBatch(path, providers, runs);
        // The batched saves changed the middle section; writing the original bytes again gives the
        // unbatched saves the same start.
        putFile(path, bytes);
        // Unbatched saving gets fewer runs on big files: of 15 runs, 5 remain at 1,000 providers
        // and 1 at 10,000. The outer max covers runs / 3 giving 0.
        row.unbatched = saveUnbatched(path, providers,
                                      std::max(1, providers >= 10000  ? 1
                                                  : providers >= 1000 ? runs / 3
                                                                      : runs));
        rows.push_back(row);
        std::printf("%9d %9lld %9.3f %9.3f %7.1f %9.3f %9.3f %7.1f %11.3f\n", row.providers,
                    static_cast<long long>(row.bytes), row.load, row.read, row.load / row.read,
                    row.save, row.write, row.save / row.write, row.unbatched);
    }

    // The count must be among the rows, as the result of the search is dereferenced without a
    // check.
    const auto find = [&rows](int providers) {
        return *std::find_if(rows.begin(), rows.end(),
                             [providers](const Row& r) { return r.providers == providers; });
    };
    const Row r10 = find(10), r100 = find(100), r1000 = find(1000);
    std::printf("\ngrowth (ten times the providers):\n");
    std::printf("  %-10s %10s %10s\n", "", "100 / 10", "1000 / 100");
    // The growth in bytes is the yardstick for the lines below: a time growing by about the same
    // factor is linear in the file size. The cast avoids integer division.
    std::printf("  %-10s %10.1f %10.1f\n", "bytes", double(r100.bytes) / r10.bytes,
                double(r1000.bytes) / r100.bytes);
    std::printf("  %-10s %10.1f %10.1f\n", "load", r100.load / r10.load, r1000.load / r100.load);
    std::printf("  %-10s %10.1f %10.1f\n", "read", r100.read / r10.read, r1000.read / r100.read);
    std::printf("  %-10s %10.1f %10.1f\n", "save", r100.save / r10.save, r1000.save / r100.save);
    std::printf("  %-10s %10.1f %10.1f\n", "write", r100.write / r10.write,
                r1000.write / r100.write);
    std::printf("  %-10s %10.1f %10.1f\n", "unbatched", r100.unbatched / r10.unbatched,
                r1000.unbatched / r100.unbatched);

    std::printf("\nfirst load in a new process, against the first plain read there (median "
                "of %d):\n",
                runs);
    std::printf("%9s %9s %9s %9s %7s\n", "providers", "bytes", "load", "read", "ratio");
    for (int providers : {1, 1000, 10000}) {
        // Fresh files under other names, since the save timings have altered the earlier ones.
        const QString path = dir.filePath(QStringLiteral("first%1.ini").arg(providers));
        const QByteArray bytes = settingsFile(providers);
        putFile(path, bytes);
        firstLoads(path, providers, bytes.size(), runs);
    }

    // The slowest of the three medians is judged, so one small file over the limit is enough to
    // fail; exactly 10 ms counts as not under.
    double normal = 0;
    for (int providers : {1, 2, 3})
        normal = std::max(normal, find(providers).save);
    std::printf("\nsave of a normal file (1-3 providers, %lld keys in one batch): %.3f ms (%s)\n",
                static_cast<long long>(providerKeys.size()), normal,
                normal < 10 ? "under 10 ms" : "NOT under 10 ms");
    return 0;
}
