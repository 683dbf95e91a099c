// The session window on a log of ten years of heavy use, and the log's writes.
//   bench_sessionlog [sessions]
// Opening the session window (time until its first month has painted) is set against opening
// the totals window in the same run; appending and rewriting a record are timed on a log of
// that size, on the disk of the working directory.
#include "meter/core/form1.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/ui/kronerialtform.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// Fills the log with `count` sessions of two providers over the ten years up to 2026, in one
// transaction (the meter itself writes one session at a time).
bool fill(const QString& path, int count) {
    {
        SessionLog log;
        if (!log.open(path))
            return false;
    }
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO sessions (provider, start_time, end_time, seconds, "
                                 "start_price, minute_price, amount, currency, started_by, "
                                 "ended_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QDateTime first(QDate(2017, 1, 1), QTime(8, 0));
        const qint64 span = first.secsTo(QDateTime(QDate(2026, 12, 31), QTime(20, 0)));
        for (int i = 0; ok && i < count; ++i) {
            const QDateTime start = first.addSecs(span * i / count);
            const int seconds = 300 + (i * 37) % 3000;
            q.addBindValue(i % 3 == 0 ? QStringLiteral("Net") : QStringLiteral("Tele"));
            q.addBindValue(start.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            q.addBindValue(start.addSecs(seconds).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
            q.addBindValue(seconds);
            q.addBindValue(0.12);
            q.addBindValue(0.47);
            q.addBindValue(0.12 + 0.47 * seconds / 60.0);
            q.addBindValue(QStringLiteral("Kroner"));
            q.addBindValue(QStringLiteral("manual"));
            q.addBindValue(QStringLiteral("manual"));
            ok = q.exec();
        }
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase("fill");
    return ok;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from the command until the window shown by it has painted.
template <class Window> double timeToPaint(TestApp& app, QAction* command) {
    QElapsedTimer timer;
    double ms = 0;
    app.t.modals.expect<Window>([&](Window& w) {
        w.repaint();
        ms = double(timer.nsecsElapsed()) / 1e6;
    });
    timer.start();
    command->trigger();
    return ms;
}
} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 100000;

    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n");
    const QString path = app.dir() + QStringLiteral("taksivo.sessions.sqlite");
    if (!fill(path, count)) {
        std::fprintf(stderr, "cannot fill %s\n", qPrintable(path));
        return 1;
    }
    app.t.clock.set(2026, 12, 22, 12, 0);
    app.start();
    TForm1& f = app.form1();
    f.show();

    // First openings: each window's first showing, the log opened and read for the first time.
    const double totalsFirst = timeToPaint<TKronerIaltForm1>(app, f.Belbialt);
    const double sessionsFirst = timeToPaint<TSessionerForm>(app, f.Sessioner);
    std::vector<double> totals, sessions;
    for (int i = 0; i < 9; ++i) {
        totals.push_back(timeToPaint<TKronerIaltForm1>(app, f.Belbialt));
        sessions.push_back(timeToPaint<TSessionerForm>(app, f.Sessioner));
    }
    std::printf("log of %d sessions; month shown: December 2026\n", count);
    std::printf("  open totals window   : first %7.2f ms, then median %7.2f ms\n", totalsFirst,
                median(totals));
    std::printf("  open session window  : first %7.2f ms, then median %7.2f ms (target 150)\n",
                sessionsFirst, median(sessions));
    std::printf("  ratio session / totals window: first %.1f, then %.1f\n",
                sessionsFirst / totalsFirst, median(sessions) / median(totals));

    // The writes the meter makes: a session's first record, then its minute updates; on disk.
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-sessionlog-XXXXXX"));
    const QString diskPath = disk.filePath(QStringLiteral("taksivo.sessions.sqlite"));
    if (!QFile::copy(path, diskPath)) {
        std::fprintf(stderr, "cannot copy the log to %s\n", qPrintable(diskPath));
        return 1;
    }
    SessionLog log;
    if (!log.open(diskPath)) {
        std::fprintf(stderr, "%s\n", qPrintable(log.error()));
        return 1;
    }
    std::vector<double> appends, updates;
    for (int i = 0; i < 100; ++i) {
        SessionRecord r;
        r.provider = QStringLiteral("Tele");
        r.start = QDateTime(QDate(2026, 12, 22), QTime(13, 0)).addSecs(i * 60);
        r.end = r.start;
        r.currency = QStringLiteral("Kroner");
        r.startedBy = StartedBy::Manual;
        r.endedBy = EndedBy::Running;
        QElapsedTimer timer;
        timer.start();
        const bool appended = log.append(r);
        appends.push_back(double(timer.nsecsElapsed()) / 1e6);
        r.seconds = 60;
        r.amount = 0.59f;
        timer.start();
        const bool updated = log.update(r);
        updates.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!appended || !updated) {
            std::fprintf(stderr, "%s\n", qPrintable(log.error()));
            return 1;
        }
    }
    std::printf("  append a record      : median %6.3f ms, worst %6.3f ms (target 2)\n",
                median(appends), *std::max_element(appends.begin(), appends.end()));
    std::printf("  rewrite a record     : median %6.3f ms, worst %6.3f ms\n", median(updates),
                *std::max_element(updates.begin(), updates.end()));
    return 0;
}
