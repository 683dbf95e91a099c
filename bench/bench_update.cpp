// Installing a 50 MB program over an old one, against `cp` of the same file to the same file
// system followed by `sync` of the copy, measured in the same run.
//   bench_update [directory]   (default: a temporary directory under the system's temp path)
#include "platform/filelayer.h"
#include "update/install.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace taksivo;

namespace {

// With the 1 MiB blocks of writeFilled this makes exactly 50 writes; a size that is not a whole
// number of blocks would be overshot by the last one.
constexpr qint64 Size = 50 * 1024 * 1024;
constexpr int Rounds = 7;

// False on a failed open, a short write or a failed flush. The flush only hands the data to the
// system, so a caller that needs it on disk has to sync the file itself.
bool writeFilled(const QString& path, char fill) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray block(1024 * 1024, fill);
    for (qint64 done = 0; done < Size; done += block.size())
        if (file.write(block) != block.size())
            return false;
    return file.flush();
}

// QProcess::execute gives a negative value when the program cannot start or crashes, so those
// cases come out false just like a non-zero exit code.
bool run(const QString& program, const QStringList& arguments) {
    return QProcess::execute(program, arguments) == 0;
}

// Sorts its own copy, so the caller's list keeps its order. The list must not be empty; with the 7
// rounds used here the result is index 3, the true middle value.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds of one install of `source` over a fresh old program, in blocks of `block`.
double installOnce(const QString& dir, const QString& source, qint64 block) {
    const QString target = dir + QStringLiteral("/taksivo");
    // The old program is rewritten and synced before the timer starts, so its pending writes are
    // not charged to the install.
    if (!writeFilled(target, 'o') || !run(QStringLiteral("sync"), {target}))
        return -1;
    SystemFileLayer files;
    QElapsedTimer timer;
    timer.start();
    const update::InstallResult result = update::installProgram(
        files, source, target, [](qint64) {}, block);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return result.ok ? ms : -1;
}

// Milliseconds of one cp and sync, or -1 on failure. The time includes starting both processes,
// and sync is skipped if cp fails.
double copyOnce(const QString& dir, const QString& source) {
    const QString copy = dir + QStringLiteral("/copy");
    QFile::remove(copy);
    QElapsedTimer timer;
    timer.start();
    const bool ok =
        run(QStringLiteral("cp"), {source, copy}) && run(QStringLiteral("sync"), {copy});
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    // Removed after the time is taken, so the deletion is not measured.
    QFile::remove(copy);
    return ok ? ms : -1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary(argc > 1 ? QString::fromLocal8Bit(argv[1]) +
                                           QStringLiteral("/bench_update-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/bench_update-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "no directory to work in\n");
        return 1;
    }
    const QString dir = temporary.path();
    const QString source = dir + QStringLiteral("/taksivo.ex_");
    if (!writeFilled(source, 'n')) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(source));
        return 1;
    }

    std::vector<double> copies, blocks, large;
    constexpr qint64 LargeBlock = 64 * 1024;
    // Each round takes all three measurements in turn, so a slow spell on the disk does not fall
    // on one method alone.
    for (int round = 0; round < Rounds; ++round) {
        const double c = copyOnce(dir, source);
        const double b = installOnce(dir, source, update::CopyBlockSize);
        const double l = installOnce(dir, source, LargeBlock);
        if (c < 0 || b < 0 || l < 0) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
        copies.push_back(c);
        blocks.push_back(b);
        large.push_back(l);
    }
    const double c = median(copies), b = median(blocks), l = median(large);
    std::printf("50 MB over an old program, median of %d rounds, in %s\n", Rounds, qPrintable(dir));
    std::printf("  cp + sync of the copy (baseline)   %8.1f ms\n", c);
    std::printf("  update, 2048-byte blocks           %8.1f ms   ratio %.2f\n", b, b / c);
    std::printf("  update, %lld-byte blocks          %8.1f ms   ratio %.2f\n", LargeBlock, l,
                l / c);
    // Only a notice: at 100 ms for the copy, 130 ms gives 1.30 and prints it, but the exit code
    // stays 0.
    if (b / c > 1.25)
        std::printf("  the 2048-byte blocks cost more than 1.25 times cp + sync\n");
    return 0;
}
