// The session log as it grows: logs of 1,000, 100,000 and 1,000,000 sessions (ten years of
// heavy use is about 100,000).
//   bench_sessionlog [sessions...]       (default: 1000 100000 1000000)
// For each log, on the disk of the working directory:
// - the first Start of a run: opening the log, marking a session a dead meter left running,
//   and writing the new session; against the same on the log of 1,000 sessions;
// - the session window: opening it until its month has painted (against opening the totals
//   window), switching months, sorting the month by each column, and showing all months;
// - `taksivo --export-sessions` of all sessions, its time and peak memory, against
//   `sqlite3 -csv` writing the same rows from the same file;
// - the meter's exit with a running session, against its exit without one;
// - appending and rewriting a record.
#include "meter/core/form1.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/ui/kronerialtform.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace taksivo;
using namespace taksivo::test;

namespace {
const QString LogName = QStringLiteral("taksivo.sessions.sqlite");

bool sql(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "bench");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString& s : statements)
            ok = ok && q.exec(s);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("bench");
    return ok;
}

// Fills the log with `count` sessions of two providers over the ten years up to 2026, in one
// statement (the meter itself writes one session at a time). The last one was left running.
bool fill(const QString& path, int count) {
    {
        SessionLog log;
        if (!log.open(path))
            return false;
    }
    const QString insert = QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1), "
        "t(i, start, seconds) AS (SELECT i, %2 + (%3 - %2) * i / %1, 300 + (i * 37) %% 3000 "
        "FROM n) "
        "INSERT INTO sessions (provider, start_time, end_time, seconds, start_price, "
        "minute_price, amount, currency, started_by, ended_by) "
        "SELECT CASE WHEN i %% 3 = 0 THEN 'Net' ELSE 'Tele' END, "
        "strftime('%%Y-%%m-%%dT%%H:%%M:%%S', start, 'unixepoch'), "
        "strftime('%%Y-%%m-%%dT%%H:%%M:%%S', start + seconds, 'unixepoch'), seconds, 0.12, "
        "0.47, 0.12 + 0.47 * seconds / 60.0, 'Kroner', 'manual', "
        "CASE WHEN i + 1 = %1 THEN 'running' ELSE 'manual' END FROM t");
    const qint64 first = QDateTime(QDate(2017, 1, 1), QTime(8, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(2026, 12, 31), QTime(20, 0), Qt::UTC).toSecsSinceEpoch();
    QString statement = insert;
    statement.replace(QStringLiteral("%%"), QStringLiteral("\x01"));
    statement = statement.arg(count).arg(first).arg(last);
    statement.replace(QStringLiteral("\x01"), QStringLiteral("%"));
    return sql(path, {statement, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")});
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds from the command until the window shown by it has painted.
template <class Window> double timeToPaint(TestApp& app, QAction* command) {
    QElapsedTimer timer;
    double ms = 0;
    app.t.modals.expect<Window>([&](Window& w) {
        w.repaint();
        ms = msSince(timer);
    });
    timer.start();
    command->trigger();
    return ms;
}

// The first Start of a run: the meter opens the log as it comes up and marks what a dead
// meter left running, then the user starts a session. The median of nine, in milliseconds.
double firstStart(const QString& path) {
    std::vector<double> times;
    for (int i = 0; i < 9; ++i) {
        if (!sql(path, {QStringLiteral("UPDATE sessions SET ended_by = 'running' WHERE id = "
                                       "(SELECT max(id) FROM sessions WHERE provider <> 'Bench')"),
                        QStringLiteral("DELETE FROM sessions WHERE provider = 'Bench'")}))
            return -1;
        QElapsedTimer timer;
        timer.start();
        SessionRecorder recorder(path);
        recorder.opened();
        SessionRecord r;
        r.provider = QStringLiteral("Bench");
        r.start = QDateTime(QDate(2026, 12, 24), QTime(20, 0));
        r.currency = QStringLiteral("Kroner");
        r.startedBy = StartedBy::Manual;
        recorder.started(r);
        times.push_back(msSince(timer));
        if (!recorder.failure().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(recorder.failure()));
    }
    return median(times);
}

// A child process's wall time and peak memory.
struct Run {
    double ms = -1;
    long peakKiB = 0;
};

// Starts the children from a small process forked before anything is loaded: a forked child
// counts what its parent holds until it runs its program, and the benchmark itself grows.
class Spawner {
public:
    Spawner() {
        int requests[2], answers[2];
        if (::pipe(requests) != 0 || ::pipe(answers) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(requests[1]);
            ::close(answers[0]);
            serve(requests[0], answers[1]);
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(answers[1]);
        m_requests = requests[1];
        m_answers = answers[0];
    }
    ~Spawner() {
        ::close(m_requests);
        ::close(m_answers);
        ::waitpid(m_pid, nullptr, 0);
    }

    // Runs `argv` (standard output to `output` when given) and waits for it.
    Run run(const QList<QByteArray>& argv, const QByteArray& output) {
        QByteArray request = output + '\0';
        for (const QByteArray& a : argv)
            request += a + '\0';
        const quint32 size = quint32(request.size());
        Run run;
        if (::write(m_requests, &size, sizeof size) != sizeof size ||
            ::write(m_requests, request.constData(), size) != qint64(size) ||
            ::read(m_answers, &run, sizeof run) != sizeof run)
            return {};
        return run;
    }

private:
    static void serve(int requests, int answers) {
        quint32 size = 0;
        while (::read(requests, &size, sizeof size) == sizeof size) {
            std::vector<char> request(size);
            if (::read(requests, request.data(), size) != qint64(size))
                return;
            std::vector<char*> argv;
            const char* output = request.data();
            for (std::size_t i = std::strlen(output) + 1; i < size;
                 i += std::strlen(&request[i]) + 1)
                argv.push_back(&request[i]);
            argv.push_back(nullptr);
            timespec from{}, to{};
            ::clock_gettime(CLOCK_MONOTONIC, &from);
            const pid_t pid = ::fork();
            if (pid == 0) {
                if (*output) {
                    const int fd = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
                    ::dup2(fd, STDOUT_FILENO);
                }
                ::execvp(argv[0], argv.data());
                ::_exit(127);
            }
            int status = 0;
            rusage usage{};
            ::wait4(pid, &status, 0, &usage);
            ::clock_gettime(CLOCK_MONOTONIC, &to);
            Run run;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                run.ms =
                    double(to.tv_sec - from.tv_sec) * 1e3 + double(to.tv_nsec - from.tv_nsec) / 1e6;
                run.peakKiB = usage.ru_maxrss;
            }
            if (::write(answers, &run, sizeof run) != sizeof run)
                return;
        }
    }

    pid_t m_pid = -1;
    int m_requests = -1;
    int m_answers = -1;
};

Run runChild(Spawner& spawner, const QString& program, const QStringList& arguments,
             const QString& output) {
    QList<QByteArray> argv{QFile::encodeName(program)};
    for (const QString& a : arguments)
        argv.append(a.toUtf8());
    return spawner.run(argv, QFile::encodeName(output));
}

// The meter's exit (its window closed and everything torn down), with or without a session
// running for a minute and a half. In milliseconds.
double exitTime(const QString& dir, bool running) {
    auto app = std::make_unique<TestApp>(
        "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nminute=0.50\r\n", nullptr, dir);
    app->t.clock.set(2026, 12, 22, 12, 0);
    app->start();
    TForm1& f = app->form1();
    f.Button2Click();
    for (int i = 0; i < 90; ++i) {
        app->t.clock.set(app->t.clock.now().addSecs(1));
        app->tick();
    }
    if (!running)
        f.Button2Click();
    QElapsedTimer timer;
    timer.start();
    f.close();
    app.reset(); // the windows, the settings and the log closed
    return msSince(timer);
}

struct Figures {
    int count = 0;
    double firstStart = 0;
    double totalsFirst = 0, sessionsFirst = 0, totalsLater = 0, sessionsLater = 0;
    int monthRows = 0;
    double switchMonth = 0, worstSort = 0, allMonths = 0;
    Run exported, sqlite;
    double exitRunning = 0, exitStopped = 0;
    double append = 0, appendWorst = 0, rewrite = 0;
};

bool measure(int count, const QString& taksivo, Spawner& spawner, Figures& fig) {
    fig.count = count;
    QTemporaryDir disk(QDir::currentPath() + QStringLiteral("/bench-sessionlog-XXXXXX"));
    const QString dir = disk.path() + QLatin1Char('/');
    const QString path = dir + LogName;
    if (!fill(path, count)) {
        std::fprintf(stderr, "cannot fill %s\n", qPrintable(path));
        return false;
    }
    fig.firstStart = firstStart(path);

    {
        TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n", nullptr, dir);
        app.t.clock.set(2026, 12, 22, 12, 0);
        app.start();
        TForm1& f = app.form1();
        f.show();
        fig.totalsFirst = timeToPaint<TKronerIaltForm1>(app, f.Belbialt);
        fig.sessionsFirst = timeToPaint<TSessionerForm>(app, f.Sessioner);
        std::vector<double> totals, sessions, switches, sorts;
        for (int i = 0; i < 9; ++i) {
            totals.push_back(timeToPaint<TKronerIaltForm1>(app, f.Belbialt));
            sessions.push_back(timeToPaint<TSessionerForm>(app, f.Sessioner));
        }
        fig.totalsLater = median(totals);
        fig.sessionsLater = median(sessions);
        app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
            fig.monthRows = w.Sessions->rowCount();
            for (int i = 0; i < 9; ++i) {
                QElapsedTimer timer;
                timer.start();
                if (i % 2 == 0)
                    w.Button1Click();
                else
                    w.Button2Click();
                w.repaint();
                switches.push_back(msSince(timer));
            }
            w.Button2Click();
            QElapsedTimer all;
            all.start();
            w.CheckBox1->click();
            w.repaint();
            fig.allMonths = msSince(all);
            w.CheckBox1->click();
            // Each column both ways, twice: the first sort by a column makes its keys.
            for (int round = 0; round < 2; ++round)
                for (int column = 0; column < w.Sessions->columnCount(); ++column)
                    for (Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                        QElapsedTimer timer;
                        timer.start();
                        w.TableView1->sortByColumn(column, order);
                        sorts.push_back(msSince(timer));
                    }
        });
        f.Sessioner->trigger();
        fig.switchMonth = median(switches);
        fig.worstSort = *std::max_element(sorts.begin(), sorts.end());
        f.close();
    }

    // The export as a user runs it, from a copy of the program beside the log.
    const QString program = dir + QStringLiteral("taksivo");
    QFile::remove(program);
    if (!QFile::copy(taksivo, program)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(taksivo));
        return false;
    }
    std::vector<double> ours, theirs;
    for (int i = 0; i < 3; ++i) {
        fig.exported = runChild(spawner, program, {"--export-sessions", dir + "export.csv"}, {});
        fig.sqlite =
            runChild(spawner, QStringLiteral("sqlite3"),
                     {"-csv", "-header", path,
                      "SELECT provider, start_time, end_time, seconds, start_price, minute_price, "
                      "amount, currency, started_by, ended_by FROM sessions ORDER BY start_time, "
                      "id"},
                     dir + "sqlite.csv");
        ours.push_back(fig.exported.ms);
        theirs.push_back(fig.sqlite.ms);
    }
    fig.exported.ms = median(ours);
    fig.sqlite.ms = median(theirs);

    std::vector<double> running, stopped;
    for (int i = 0; i < 11; ++i) {
        running.push_back(exitTime(dir, true));
        stopped.push_back(exitTime(dir, false));
    }
    fig.exitRunning = median(running);
    fig.exitStopped = median(stopped);

    // The writes the meter makes: a session's first record, then its minute updates.
    SessionLog log;
    if (!log.open(path)) {
        std::fprintf(stderr, "%s\n", qPrintable(log.error()));
        return false;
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
        appends.push_back(msSince(timer));
        r.seconds = 60;
        r.amount = 0.59f;
        timer.start();
        const bool updated = log.update(r);
        updates.push_back(msSince(timer));
        if (!appended || !updated) {
            std::fprintf(stderr, "%s\n", qPrintable(log.error()));
            return false;
        }
    }
    fig.append = median(appends);
    fig.appendWorst = *std::max_element(appends.begin(), appends.end());
    fig.rewrite = median(updates);
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    Spawner spawner;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(1, atoi(argv[i])));
    if (counts.empty())
        counts = {1000, 100000, 1000000};
    if (std::find(counts.begin(), counts.end(), 1000) == counts.end())
        counts.insert(counts.begin(), 1000); // the baseline of the first Start
    const QString taksivo = QStringLiteral(TAKSIVO_PROGRAM);

    std::vector<Figures> all;
    for (int count : counts) {
        Figures fig;
        if (!measure(count, taksivo, spawner, fig))
            return 1;
        all.push_back(fig);
    }
    const Figures& base =
        *std::find_if(all.begin(), all.end(), [](const Figures& f) { return f.count == 1000; });
    for (const Figures& f : all) {
        std::printf("log of %d sessions (month shown: December 2026, %d rows)\n", f.count,
                    f.monthRows);
        std::printf("  first Start           : %7.2f ms; %+.2f ms against 1,000 sessions "
                    "(target +5 ms)\n",
                    f.firstStart, f.firstStart - base.firstStart);
        std::printf("  open session window   : first %7.2f ms, then median %7.2f ms "
                    "(target 30); totals window %.2f / %.2f ms; ratio %.0f / %.0f\n",
                    f.sessionsFirst, f.sessionsLater, f.totalsFirst, f.totalsLater,
                    f.sessionsFirst / f.totalsFirst, f.sessionsLater / f.totalsLater);
        std::printf("  switch month, painted : median %7.2f ms\n", f.switchMonth);
        std::printf("  sort by any column    : worst %7.2f ms (target 10)\n", f.worstSort);
        std::printf("  show all months       : %7.2f ms, painted\n", f.allMonths);
        std::printf("  export all sessions   : %7.1f ms, %ld KiB peak (target 32768 KiB); "
                    "sqlite3 -csv %7.1f ms, %ld KiB; time ratio %.2f (target 2)\n",
                    f.exported.ms, f.exported.peakKiB, f.sqlite.ms, f.sqlite.peakKiB,
                    f.exported.ms / f.sqlite.ms);
        std::printf("  exit                  : with a running session %6.2f ms (target 10), "
                    "without %6.2f ms; ratio %.2f\n",
                    f.exitRunning, f.exitStopped, f.exitRunning / f.exitStopped);
        std::printf("  append a record       : median %6.3f ms, worst %6.3f ms (target 2); "
                    "rewrite median %6.3f ms\n",
                    f.append, f.appendWorst, f.rewrite);
    }
    return 0;
}
