// `taksivo --status` against the log of a real meter, while it meters and after it ended,
// compared with what the session window shows of the same log.
#include "meter/core/form1.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"
#include "platform/text.h"
#include "tests/support/programcopy.h"
#include "tests/support/testapp.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTableView>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// One unit of money a second, half a unit to start; the carrier is the loopback interface,
// so a session starts at once. The budget is typed in by hand.
const QByteArray Ini = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nstart=0.50\r\nminute=60\r\n"
                       "radio1=1\r\nport=1\r\nvaluta=Kroner\r\nbudget=100.00\r\n[Ports]\r\n"
                       "com1=net:lo\r\n";

struct Status {
    int exitCode = -1;
    QByteArray out, err;
};

// The program as a panel starts it: no display at all.
Status status(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

// A consistent copy of a log that a meter may be writing.
bool snapshot(const QString& log, const QString& copy) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {log, QStringLiteral(".backup '%1'").arg(copy)});
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// What the session window shows of this month's sessions of the copied log: Tele's sessions,
// time and amount in the totals.
struct Shown {
    QString sessions, time, amount, volume;
};

Shown windowFigures(const QString& log) {
    TestApp app(Ini);
    app.t.clock.followSystem();
    if (!snapshot(log, app.dir() + QStringLiteral("taksivo.sessions.sqlite")))
        return {};
    Shown shown;
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        for (int row = 0; row < w.Totals->rowCount(); ++row)
            if (w.Totals->item(row, 0)->text() == QLatin1String("Tele"))
                shown = {w.Totals->item(row, 1)->text(), w.Totals->item(row, 2)->text(),
                         w.Totals->item(row, 3)->text(),
                         w.TableView2->isColumnHidden(5) ? QString()
                                                         : w.Totals->item(row, 5)->text()};
    });
    app.form1().Sessioner1Click();
    return shown;
}

QStringList entries(const QString& dir) {
    QStringList list;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden))
        list.append(f.fileName() + QLatin1Char(' ') + QString::number(f.size()) + QLatin1Char(' ') +
                    QString::number(f.lastModified().toMSecsSinceEpoch()));
    return list;
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestStatus : public QObject {
    Q_OBJECT
private slots:
    void whileMeteringAndAfter();
    void failuresAndUsage();
};

void TestStatus::whileMeteringAndAfter() {
    ProgramCopy copy;
    QVERIFY(copy.ok());
    QFile ini(copy.iniPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(Ini);
    ini.close();
    const QString log = copy.dir() + QStringLiteral("/taksivo.sessions.sqlite");

    // A first session, ended; a second one left metering.
    QVERIFY(copy.startHolding());
    QTest::qWait(3500);
    QCOMPARE(copy.endWith(SIGTERM), 0);
    QVERIFY(copy.startHolding());
    QTest::qWait(2500);

    for (const bool running : {true, false}) {
        if (!running)
            QCOMPARE(copy.endWith(SIGTERM), 0);
        const QByteArray iniBefore = bytesOf(copy.iniPath());
        const QStringList filesBefore = entries(copy.dir());
        const Status line = status(copy.programPath(), {QStringLiteral("--status")});
        const Status json =
            status(copy.programPath(), {QStringLiteral("--status"), QStringLiteral("--json")});
        QCOMPARE(line.exitCode, 0);
        QCOMPARE(json.exitCode, 0);
        QCOMPARE(line.err, QByteArray());
        // Neither the settings nor the log was written, nor a journal of it made.
        QCOMPARE(bytesOf(copy.iniPath()), iniBefore);
        if (!running)
            QCOMPARE(entries(copy.dir()), filesBefore);

        const Shown shown = windowFigures(log);
        QCOMPARE(shown.sessions, QStringLiteral("2"));
        const QJsonObject o = QJsonDocument::fromJson(json.out).object();
        const QJsonObject session = o.value(QStringLiteral("session")).toObject();
        const QJsonObject period = o.value(QStringLiteral("period")).toObject();
        QCOMPARE(o.value(QStringLiteral("provider")).toString(), QStringLiteral("Tele"));
        QCOMPARE(o.value(QStringLiteral("currency")).toString(), QStringLiteral("Kroner"));
        QCOMPARE(session.value(QStringLiteral("running")).toBool(), running);
        const QString spent = moneyText(float(period.value(QStringLiteral("amount")).toDouble()));
        QCOMPARE(spent, shown.amount);
        QCOMPARE(durationText(period.value(QStringLiteral("seconds")).toInteger()), shown.time);
        // The loopback interface's volume, where the sessions on it had any.
        const qint64 bytes = period.value(QStringLiteral("bytes")).toInteger();
        QCOMPARE(bytes > 0 ? volumeText(std::uint64_t(bytes)) : QString(), shown.volume);
        QCOMPARE(o.value(QStringLiteral("budget")).toDouble(), 100.0);
        QCOMPARE(moneyText(float(o.value(QStringLiteral("remaining")).toDouble())),
                 moneyText(100.0f - spent.toFloat()));
        QCOMPARE(period.value(QStringLiteral("first")).toString(),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-01")));

        // The running session is the log's last row; it was written when it started.
        SessionLog read;
        QVERIFY(read.openReadOnly(log));
        const std::vector<SessionRecord> records = read.records().value();
        QCOMPARE(records.size(), std::size_t(2));
        const SessionRecord& last = records.back();
        if (running) {
            QCOMPARE(last.endedBy, EndedBy::Running);
            QCOMPARE(moneyText(float(session.value(QStringLiteral("amount")).toDouble())),
                     moneyText(last.amount));
            QCOMPARE(session.value(QStringLiteral("seconds")).toInteger(), last.seconds);
        } else {
            QCOMPARE(last.endedBy, EndedBy::Exit);
            QCOMPARE(session.value(QStringLiteral("amount")).toDouble(), 0.0);
        }
        // The line says the same.
        const QString text = QString::fromUtf8(line.out);
        QVERIFY2(text.endsWith(u'\n') && text.count(u'\n') == 1, qPrintable(text));
        QVERIFY2(text.startsWith(running ? QStringLiteral("Tele: online ")
                                         : QStringLiteral("Tele: offline; ")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(": %1 Kroner of 100.00, ").arg(spent)),
                 qPrintable(text));
        if (running)
            QVERIFY2(text.contains(QStringLiteral(", %1 Kroner;").arg(moneyText(last.amount))),
                     qPrintable(text));
    }
}

void TestStatus::failuresAndUsage() {
    ProgramCopy copy;
    QVERIFY(copy.ok());
    // No settings file: nothing to report, and none is made.
    Status s = status(copy.programPath(), {QStringLiteral("--status")});
    QCOMPARE(s.exitCode, 1);
    QVERIFY2(s.err.startsWith("taksivo: there is no settings file at "), s.err.constData());
    QVERIFY(!QFileInfo::exists(copy.iniPath()));

    // A log that is no log: a message, and the file as it was.
    QFile ini(copy.iniPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(Ini);
    ini.close();
    const QString log = copy.dir() + QStringLiteral("/taksivo.sessions.sqlite");
    QFile junk(log);
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, just some text that is long enough to be read\n");
    junk.close();
    s = status(copy.programPath(), {QStringLiteral("--status"), QStringLiteral("--json")});
    QCOMPARE(s.exitCode, 1);
    QVERIFY2(s.err.startsWith("taksivo: cannot open the session log: "), s.err.constData());
    QCOMPARE(s.out, QByteArray());
    QCOMPARE(bytesOf(log),
             QByteArray("not a database at all, just some text that is long enough to be read\n"));

    // No log yet: a period without sessions.
    QVERIFY(QFile::remove(log));
    s = status(copy.programPath(), {QStringLiteral("--status")});
    QCOMPARE(s.exitCode, 0);
    QVERIFY2(s.out.startsWith("Tele: offline; period "), s.out.constData());
    QVERIFY(!QFileInfo::exists(log));

    // Usage errors, as the other options have them.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--json")},
          QStringList{QStringLiteral("--status"), QStringLiteral("--export-sessions"),
                      QStringLiteral("-")},
          QStringList{QStringLiteral("--status"), QStringLiteral("extra")}}) {
        s = status(copy.programPath(), args);
        QCOMPARE(s.exitCode, 2);
        QVERIFY2(s.err.contains("Try 'taksivo --help'"), s.err.constData());
    }
}

QTEST_MAIN(TestStatus)
#include "tst_status.moc"
