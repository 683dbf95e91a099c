// The session log driven through the meter's windows: what a day of sessions leaves in the log,
// in the window and in the export, and that it agrees with the providers' stored totals.
#include "meter/core/form1.h"
#include "meter/log/daychart.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionrecorder.h"
#include "meter/log/sessionstats.h"
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "meter/ui/infoform.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/mnemonics.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/smallfs.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QStackedBarSeries>

#include <QElapsedTimer>
#include <algorithm>

#include <map>

using namespace taksivo;
using namespace taksivo::test;

namespace {

const QByteArray TwoProviders =
    "[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
    "[Tele]\r\nprcheck3=0\r\nstart=0.12\r\nminute=0.50\r\ncheck4=1\r\ntotal=10.00\r\nport=1\r\n"
    "[Net]\r\nprcheck3=0\r\nstart=0.25\r\nminute=0.40\r\ntotal=5.00\r\nvaluta=Euro\r\n";

// The chart the session window shows, from the module that made it.
QChart* chartOf(const TSessionerForm& w) {
    auto* view = w.Chart1 ? w.Chart1->findChild<QChartView*>() : nullptr;
    return view ? view->chart() : nullptr;
}

// Runs `seconds` ticks, the clock one second further before each.
void run(TestApp& app, int seconds) {
    for (int i = 0; i < seconds; ++i) {
        app.t.clock.set(app.t.clock.now().addSecs(1));
        app.tick();
    }
}

// Starts the meter at 8:00 on Monday 13 January 1997 and meters a manual session.
TForm1& startWithManualSession(TestApp& app, int seconds = 3) {
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    run(app, seconds);
    f.Button2Click();
    return f;
}

QString stored(const QString& iniPath, const QString& section, const QString& key) {
    IniFile file(iniPath);
    return file.readString(section, key, QStringLiteral("<missing>"));
}

std::vector<SessionRecord> readLog(const QString& path, std::optional<Month> month = {}) {
    SessionLog log;
    if (!log.open(path))
        qFatal("cannot open %s: %s", qPrintable(path), qPrintable(log.error()));
    return log.records(month).value();
}

// What the test knows of a session when it ends.
struct Expected {
    QString provider;
    QString start;
    QString end;
    std::int64_t seconds;
    float minutePrice;
    QString startedBy;
    QString endedBy;
    float amount;
};

// A finished manual session for a log written by the test itself.
SessionRecord logged(const char* provider, const QDateTime& start, int seconds, float amount) {
    SessionRecord r;
    r.provider = QString::fromLatin1(provider);
    r.start = start;
    r.end = start.addSecs(seconds);
    r.seconds = seconds;
    r.amount = amount;
    r.currency = QStringLiteral("Kroner");
    r.startedBy = StartedBy::Manual;
    r.endedBy = EndedBy::Manual;
    return r;
}

QString cellText(const QStandardItemModel& model, int row, int column) {
    return model.item(row, column)->text();
}

} // namespace

class TestSessionLog : public QObject {
    Q_OBJECT
private slots:
    void dayOfSessions();
    void stoppedAmountStaysWithItsProvider_data();
    void stoppedAmountStaysWithItsProvider();
    void chartHoldsTheMonthsAmountsPerDay();
    void tableSortsByValue_data();
    void tableSortsByValue();
    void windowFollowsTheLanguage();
    void chartModuleLoadedAtFirstOpening();
    void windowWithoutItsChartModule();
    void monthChooserAndEmptyMonth();
    void brokenLogLeavesTheMeterAsItWas_data();
    void brokenLogLeavesTheMeterAsItWas();
    void logFillingUpMidSessionShowsItUntilItWorks();
    void failedExportSaysSo();
    void allMonthsShowsWhatIsExported();
    void windowExportRefusesOwnFiles_data();
    void windowExportRefusesOwnFiles();
    void lockedLogDoesNotFreezeTheWindow();
    void fullFileSystemRecovers();
};

void TestSessionLog::dayOfSessions() {
    TestApp app(TwoProviders);
    app.t.clock.set(1997, 1, 13, 7, 59, 0); // a Monday
    app.start();
    TForm1& f = app.form1();
    f.show();
    std::vector<Expected> expected;
    const auto now = [&] { return app.t.clock.now().toString(Qt::ISODate); };
    // Time passes until then: the steady clocks move with the wall clock.
    const auto at = [&](int day, int hour, int minute) {
        const QDateTime then(QDate(1997, 1, day), QTime(hour, minute));
        app.t.clock.pass(std::max<qint64>(0, app.t.clock.now().msecsTo(then)));
        app.t.clock.set(then);
    };

    // A manual session.
    at(13, 8, 0);
    QString start = now();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    run(app, 125);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(moneyText(f.meter.SessionAmount), QStringLiteral("1.17")); // 0.12 + 126 s at 0.50
    expected.push_back(
        {"Tele", start, now(), 125, 0.50f, "manual", "manual", f.meter.SessionAmount});

    // A reset after it; then a session stopped and resumed by hand is one session.
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
    f.Res->trigger();
    at(13, 9, 0);
    start = now();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    run(app, 30);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    at(13, 9, 5);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    run(app, 30);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    expected.push_back(
        {"Tele", start, now(), 60, 0.50f, "manual", "manual", f.meter.SessionAmount});

    // Automatic mode: the carrier starts and ends a session, then a panic stop ends one.
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); }); // the mouse warning
    f.Auto->trigger();
    QVERIFY(f.Auto->isChecked());
    at(13, 10, 0);
    app.t.carrier.set(1, true);
    start = app.t.clock.now().addSecs(1).toString(Qt::ISODate);
    run(app, 200);
    app.t.carrier.set(1, false);
    run(app, 1);
    QVERIFY(!f.meter.Running);
    // It ends at the tick that saw the carrier gone, which charged nothing.
    expected.push_back(
        {"Tele", start, now(), 200, 0.50f, "carrier", "carrier", f.meter.SessionAmount});
    at(13, 11, 0);
    app.t.carrier.set(1, true);
    start = app.t.clock.now().addSecs(1).toString(Qt::ISODate);
    run(app, 90);
    f.STOP->trigger();
    QVERIFY(!f.meter.Running);
    QVERIFY(!f.Auto->isChecked());
    // The stop came right after the 90th second; the first was charged as the carrier came on,
    // so the session spans 90 seconds from its start.
    expected.push_back({"Tele", start,
                        QDateTime::fromString(start, Qt::ISODate).addSecs(90).toString(Qt::ISODate),
                        90, 0.50f, "carrier", "panic", f.meter.SessionAmount});
    app.t.carrier.set(1, false);

    // Across the tariff boundary of 19:31 the session keeps its price; the next one has the
    // period's price.
    at(13, 19, 20);
    start = now();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    run(app, 20 * 60);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    expected.push_back(
        {"Tele", start, now(), 1200, 0.50f, "manual", "manual", f.meter.SessionAmount});
    at(13, 20, 0);
    start = now();
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
    f.Res->trigger();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(f.CurrentMinutePrice, 0.32f);
    run(app, 60);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    expected.push_back(
        {"Tele", start, now(), 60, 0.32f, "manual", "manual", f.meter.SessionAmount});

    // The provider changes; its first session runs across midnight.
    at(13, 21, 0);
    app.t.modals.expect<TBossSelectionForm>([](TBossSelectionForm& b) {
        b.ListBox1->setCurrentIndex(b.ListBox1Items->index(1));
        b.ListBox1Click();
    });
    f.Skiftudbyder->trigger();
    QCOMPARE(f.ProviderName, QStringLiteral("Net"));
    at(13, 23, 50);
    start = now();
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    run(app, 20 * 60);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QCOMPARE(now(), QStringLiteral("1997-01-14T00:10:00"));
    expected.push_back(
        {"Net", start, now(), 1200, 0.40f, "manual", "manual", f.meter.SessionAmount});

    // The window shows the month of today with the sessions, the totals and the export.
    std::vector<SessionRecord> shown;
    QString csvPath = app.dir() + QStringLiteral("january.csv");
    app.t.saveFiles.path = csvPath;
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QCOMPARE(w.month(), (Month{1997, 1}));
        QCOMPARE(w.Label1->text(), QStringLiteral("januar 1997"));
        shown = w.records();
        QCOMPARE(w.Sessions->rowCount(), 7);
        QCOMPARE(w.sessionText(0, 1), QStringLiteral("13-01-1997 08:00:00"));
        QCOMPARE(w.sessionText(0, 3), QStringLiteral("00:02.05"));
        QCOMPARE(w.sessionText(0, 6), QStringLiteral("1.17"));
        QCOMPARE(w.sessionText(3, 9), QStringLiteral("Panik"));
        QCOMPARE(w.Totals->rowCount(), 2);
        QCOMPARE(cellText(*w.Totals, 0, 0), QStringLiteral("Net"));
        QCOMPARE(cellText(*w.Totals, 0, 1), QStringLiteral("1"));
        QCOMPARE(cellText(*w.Totals, 0, 2), QStringLiteral("00:20.00"));
        QCOMPARE(cellText(*w.Totals, 0, 4), QStringLiteral("Euro"));
        QCOMPARE(cellText(*w.Totals, 1, 0), QStringLiteral("Tele"));
        QCOMPARE(cellText(*w.Totals, 1, 1), QStringLiteral("6"));
        QCOMPARE(cellText(*w.Totals, 1, 2), QStringLiteral("00:28.55")); // 1735 seconds
        // The month's total is its rows added up as they show, to the cent.
        double tele = 0.0;
        for (const Expected& e : expected)
            if (e.provider == QLatin1String("Tele"))
                tele += decimalNumber(moneyText(e.amount));
        QCOMPARE(cellText(*w.Totals, 1, 3), moneyText(toSingle(tele)));
        QTest::mouseClick(w.Button3, Qt::LeftButton);
    });
    f.Sessioner->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
    QCOMPARE(app.t.saveFiles.asked,
             QStringList{"Eksporter sessioner|taksivo-sessions-1997-01.csv|CSV (*.csv)"});

    // A session still running when the program closes ends there.
    at(14, 0, 30);
    start = now();
    app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
    f.Res->trigger(); // else Start would resume the last session
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    run(app, 65);
    const float last = f.meter.SessionAmount;
    f.close();
    expected.push_back({"Net", start, now(), 65, 0.40f, "manual", "exit", last});

    const std::vector<SessionRecord> records = readLog(app.dir() + "taksivo.sessions.sqlite");
    QCOMPARE(records.size(), expected.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SessionRecord& r = records[i];
        const Expected& e = expected[i];
        const QByteArray where = "session " + QByteArray::number(int(i));
        QVERIFY2(r.provider == e.provider, where);
        // The same moment of the meter's local clock.
        QVERIFY2(r.start == QDateTime::fromString(e.start, Qt::ISODate),
                 where + " " + r.start.toString().toUtf8());
        QVERIFY2(r.end == QDateTime::fromString(e.end, Qt::ISODate),
                 where + " " + r.end.toString().toUtf8());
        QVERIFY2(r.seconds == e.seconds, where + " " + QByteArray::number(qlonglong(r.seconds)));
        QVERIFY2(r.startedBy == e.startedBy, where);
        QVERIFY2(r.endedBy == e.endedBy, where + " " + r.endedBy.toUtf8());
        COMPARE_EXACT(r.minutePrice, e.minutePrice);
        COMPARE_EXACT(r.amount, e.amount);
        COMPARE_EXACT(r.startPrice, e.provider == QLatin1String("Tele") ? 0.12f : 0.25f);
        QCOMPARE(r.currency, e.provider == QLatin1String("Tele") ? QStringLiteral("Kroner")
                                                                 : QStringLiteral("Euro"));
    }
    // The window showed the same records, but for the session of the next day.
    QCOMPARE(shown.size(), records.size() - 1);
    for (std::size_t i = 0; i < shown.size(); ++i)
        QCOMPARE(shown[i].id, records[i].id);

    // The export holds exactly the month's records.
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    QCOMPARE(bytes, sessionsCsv(shown));
    const QList<QByteArray> lines = bytes.split('\n');
    QCOMPARE(lines[0],
             QByteArray("provider,start,end,seconds,start_price,minute_price,amount,"
                        "currency,started_by,ended_by,paused_seconds,rx_bytes,tx_bytes\r"));
    QCOMPARE(lines[1], QByteArray("Tele,1997-01-13T08:00:00,1997-01-13T08:02:05,125,0.12,0.5,1.17,"
                                  "Kroner,manual,manual,0,0,0\r"));
    QCOMPARE(lines[7], "Net,1997-01-13T23:50:00,1997-01-14T00:10:00,1200,0.25,0.4," +
                           moneyText(expected[6].amount).toUtf8() + ",Euro,manual,manual,0,0,0\r");

    // Each provider's logged amounts add up to the growth of its stored total, to the cent.
    std::map<QString, double> logged;
    for (const SessionRecord& r : records)
        logged[r.provider] += double(r.amount);
    const auto growth = [&](const QString& provider, double before) {
        return decimalNumber(stored(app.iniPath(), provider, QStringLiteral("total"))) - before;
    };
    QCOMPARE(qRound64(growth("Tele", 10.00) * 100), qRound64(logged["Tele"] * 100));
    QCOMPARE(qRound64(growth("Net", 5.00) * 100), qRound64(logged["Net"] * 100));
    QVERIFY(logged["Tele"] > 10.0);
}

void TestSessionLog::stoppedAmountStaysWithItsProvider_data() {
    QTest::addColumn<QString>("then");
    QTest::newRow("setup dialog cancelled") << "cancel";
    QTest::newRow("provider changed") << "change";
    QTest::newRow("reset, setup dialog cancelled") << "reset and cancel";
}

// A stopped session's amount is not yet in the total; a reload of the settings meanwhile keeps
// it in the total of the provider that metered it.
void TestSessionLog::stoppedAmountStaysWithItsProvider() {
    QFETCH(QString, then);
    TestApp app(TwoProviders);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    run(app, 100);
    f.Button2Click();
    const float amount = f.meter.SessionAmount;
    if (then.startsWith(QLatin1String("reset"))) {
        app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
        f.ResClick();
    }
    if (then.endsWith(QLatin1String("cancel"))) {
        app.t.modals.expect<TBeregningForm>([](TBeregningForm& s) { s.Button4Click(); });
        f.BeregningClick();
    } else {
        app.t.modals.expect<TBossSelectionForm>([](TBossSelectionForm& b) {
            b.ListBox1->setCurrentIndex(b.ListBox1Items->index(1));
            b.ListBox1Click();
        });
        f.Skiftudbyder1Click();
        QCOMPARE(f.ProviderName, QStringLiteral("Net"));
        COMPARE_EXACT(f.meter.ProviderTotal, 5.0f);
    }
    f.close();
    const QString tele = moneyText(toSingle(10.0 + double(amount)));
    QCOMPARE(stored(app.iniPath(), "Tele", "total"), tele);
    QCOMPARE(stored(app.iniPath(), "Net", "total"), QStringLiteral("5.00"));
    const std::vector<SessionRecord> records = readLog(app.dir() + "taksivo.sessions.sqlite");
    QCOMPARE(records.size(), std::size_t(1));
    COMPARE_EXACT(records[0].amount, amount);
}

void TestSessionLog::chartHoldsTheMonthsAmountsPerDay() {
    TestApp app(TwoProviders);
    {
        SessionLog log;
        QVERIFY(log.open(app.dir() + "taksivo.sessions.sqlite"));
        const auto add = [&](const char* provider, int month, int day, float amount) {
            SessionRecord r =
                logged(provider, QDateTime(QDate(2026, month, day), QTime(12, 0)), 60, amount);
            QVERIFY(log.append(r));
        };
        add("Tele", 2, 1, 1.25f);
        add("Tele", 2, 1, 2.50f);
        add("Net", 2, 3, 0.75f);
        add("Tele", 2, 28, 4.00f);
        add("Net", 3, 1, 9.00f); // another month
        add("Net", 1, 31, 8.00f);
    }
    app.t.clock.set(2026, 2, 14, 12, 0);
    app.start();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        const DayAmounts& chart = w.chartData();
        QCOMPARE(chart.days, 28);
        QCOMPARE(chart.providers, (QStringList{"Net", "Tele"}));
        std::vector<double> net(28, 0.0), tele(28, 0.0);
        net[2] = 0.75;
        tele[0] = 3.75;
        tele[27] = 4.00;
        QCOMPARE(chart.amounts, (std::vector<std::vector<double>>{net, tele}));

        // The bars show those values: one stacked bar a day, one set per provider.
        QChart* shown = chartOf(w);
        QVERIFY(shown);
        const QList<QAbstractSeries*> series = shown->series();
        QCOMPARE(series.size(), 1);
        auto* bars = qobject_cast<QStackedBarSeries*>(series[0]);
        QVERIFY(bars);
        QCOMPARE(bars->count(), 2);
        for (int p = 0; p < 2; ++p) {
            QCOMPARE(bars->barSets()[p]->label(), chart.providers[p]);
            QCOMPARE(bars->barSets()[p]->count(), 28);
            for (int d = 0; d < 28; ++d)
                QCOMPARE(bars->barSets()[p]->at(d), chart.amounts[std::size_t(p)][std::size_t(d)]);
        }

        w.Button2Click(); // March: one session
        QCOMPARE(w.chartData().days, 31);
        QCOMPARE(w.chartData().providers, QStringList{"Net"});
        QCOMPARE(w.chartData().amounts[0][0], 9.0);
        w.Button1Click();
        w.Button1Click(); // January
        QCOMPARE(w.chartData().amounts[0][30], 8.0);
    });
    app.form1().Sessioner1->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionLog::tableSortsByValue_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("ascending"); // the amounts column's texts
    // As text "10.00" would come before "9.50", and "100:00.00" before "99:00.00".
    QTest::newRow("amount") << 6 << QStringList{"0.75", "9.50", "10.00"};
    QTest::newRow("time") << 3 << QStringList{"0.75", "9.50", "10.00"};
    QTest::newRow("provider") << 0 << QStringList{"9.50", "0.75", "10.00"};
    QTest::newRow("start") << 1 << QStringList{"0.75", "10.00", "9.50"};
}

void TestSessionLog::tableSortsByValue() {
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    TestApp app(TwoProviders);
    {
        SessionLog log;
        QVERIFY(log.open(app.dir() + "taksivo.sessions.sqlite"));
        const auto add = [&](const char* provider, int day, int hours, float amount) {
            SessionRecord r =
                logged(provider, QDateTime(QDate(2026, 2, day), QTime(1, 0)), hours * 3600, amount);
            QVERIFY(log.append(r));
        };
        add("Tele", 1, 1, 0.75f);
        add("tele", 2, 100, 10.00f);
        add("Net", 3, 99, 9.50f);
    }
    app.t.clock.set(2026, 2, 14, 12, 0);
    app.start();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        w.TableView1->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
        QStringList got;
        for (int row = 0; row < w.Sessions->rowCount(); ++row)
            got << w.sessionText(row, 6);
        QCOMPARE(got, ascending);
    });
    app.form1().Sessioner1->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionLog::windowFollowsTheLanguage() {
    TestApp app(TwoProviders + "[Sprog]\r\nsprog=1\r\n");
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(withoutMnemonic(f.Sessioner->text()), QStringLiteral("Sessions..."));
    QCOMPARE(withoutMnemonic(f.Sessioner1->text()), QStringLiteral("Sessions..."));
    f.Button2Click();
    run(app, 3);
    f.Button2Click();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Sessions"));
        QCOMPARE(w.Label1->text(), QStringLiteral("January 1997"));
        QCOMPARE(w.Button3->text(), QStringLiteral("Export..."));
        QCOMPARE(w.Sessions->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Amount"));
        QCOMPARE(w.sessionText(0, 8), QStringLiteral("Manual"));
        QVERIFY(chartOf(w));
        QCOMPARE(chartOf(w)->title(), QStringLiteral("Amount per day"));
    });
    f.Sessioner->trigger();

    // Back to Danish: the menu items and the window, already built, follow.
    f.Language = 0;
    f.ApplyLanguage();
    QCOMPARE(withoutMnemonic(f.Sessioner->text()), QStringLiteral("Sessioner..."));
    QCOMPARE(withoutMnemonic(f.Sessioner1->text()), QStringLiteral("Sessioner..."));
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Sessioner"));
        QCOMPARE(w.Label1->text(), QStringLiteral("januar 1997"));
        QCOMPARE(w.Button3->text(), QStringLiteral("Eksporter..."));
        QCOMPARE(w.sessionText(0, 8), QStringLiteral("Manuelt"));
        QCOMPARE(chartOf(w)->title(), QStringLiteral("Beløb pr. dag"));
    });
    f.Sessioner->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionLog::chartModuleLoadedAtFirstOpening() {
    TestApp app(TwoProviders);
    TForm1& f = startWithManualSession(app);
    QVERIFY(app.t.modules.asked.isEmpty());

    // Made after a switch to English, it shows what it would have shown had it been made at
    // start and followed the switch.
    f.Language = 1;
    f.ApplyLanguage();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QVERIFY(w.Chart1);
        QVERIFY(!w.Label3);
        QCOMPARE(chartOf(w)->title(), QStringLiteral("Amount per day"));
        QCOMPARE(chartOf(w)->series().size(), 1);
        auto* bars = qobject_cast<QStackedBarSeries*>(chartOf(w)->series()[0]);
        QVERIFY(bars);
        QCOMPARE(bars->barSets().size(), 1);
        QCOMPARE(bars->barSets()[0]->label(), QStringLiteral("Tele"));
        QVERIFY(bars->barSets()[0]->at(12) > 0.0); // the 13th
    });
    f.Sessioner->trigger();
    app.t.modals.expect<TSessionerForm>([](TSessionerForm&) {});
    f.Sessioner->trigger();
    QCOMPARE(app.t.modules.asked, QStringList{dayChartModule()});
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionLog::windowWithoutItsChartModule() {
    TestApp app(TwoProviders + "[Sprog]\r\nsprog=1\r\n");
    app.t.modules.missing = true;
    TForm1& f = startWithManualSession(app);
    // The rest of the window works, and says in the chart's place why the chart is missing.
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QVERIFY(!w.Chart1);
        QVERIFY(w.Label3);
        QCOMPARE(w.Label3->text(),
                 QStringLiteral("The chart cannot be shown: taksivo_daychart is missing"));
        QCOMPARE(w.Sessions->rowCount(), 1);
        QCOMPARE(w.Totals->rowCount(), 1);
        QCOMPARE(w.chartData().providers, QStringList{"Tele"});
    });
    f.Sessioner->trigger();
    f.Language = 0;
    f.ApplyLanguage();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QCOMPARE(w.Label3->text(),
                 QStringLiteral("Diagrammet kan ikke vises: taksivo_daychart is missing"));
    });
    f.Sessioner->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
    QVERIFY(app.t.messages.boxes.empty());
}

void TestSessionLog::monthChooserAndEmptyMonth() {
    TestApp app(TwoProviders);
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    // Open during a session: the window may be opened while the meter runs.
    app.form1().Button2Click();
    QVERIFY(app.form1().Sessioner->isEnabled());
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QCOMPARE(w.Sessions->rowCount(), 1);
        QCOMPARE(w.sessionText(0, 9), QStringLiteral("Kører"));
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        QCOMPARE(w.month(), (Month{1996, 12}));
        QCOMPARE(w.Label1->text(), QStringLiteral("december 1996"));
        QCOMPARE(w.Sessions->rowCount(), 0);
        QCOMPARE(w.Totals->rowCount(), 0);
        QCOMPARE(w.chartData().days, 31);
        QVERIFY(w.chartData().providers.isEmpty());
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(w.month(), (Month{1997, 2}));
        QTest::mouseClick(w.Button4, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    });
    app.form1().Sessioner1->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionLog::brokenLogLeavesTheMeterAsItWas_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("corrupt file") << "corrupt";
    QTest::newRow("a folder in its place") << "folder";
}

// The same day with a sound log and with a broken one: the meter meters and saves the same,
// and says once that the log failed.
void TestSessionLog::brokenLogLeavesTheMeterAsItWas() {
    QFETCH(QString, fault);
    const auto day = [](TestApp& app) {
        TForm1& f = startWithManualSession(app, 130);
        app.t.carrier.set(1, true);
        app.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
        f.Auto1Click();
        run(app, 70);
        app.t.carrier.set(1, false);
        run(app, 2);
        f.close();
    };
    TestApp sound(TwoProviders);
    day(sound);

    TestApp broken(TwoProviders);
    const QString logPath = broken.dir() + "taksivo.sessions.sqlite";
    const QByteArray garbage = QByteArray("not a session log\n").repeated(300);
    if (fault == QLatin1String("corrupt")) {
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    } else {
        QVERIFY(QDir().mkdir(logPath));
    }
    broken.t.clock.set(1997, 1, 13, 8, 0);
    broken.start();
    TForm1& f = broken.form1();
    f.Button2Click(); // the log is opened at the first session
    // The failure is shown until the log works again, through every tick.
    const QString failed = QStringLiteral("Sessionslog fejlede");
    QCOMPARE(f.StatusBar2->panelText(0), failed);
    QVERIFY(f.StatusBar2->toolTip().contains(logPath));
    for (int i = 0; i < 130; ++i) {
        run(broken, 1);
        QCOMPARE(f.StatusBar2->panelText(0), failed);
    }
    f.Button2Click();
    QCOMPARE(f.StatusBar2->panelText(0), failed);
    broken.t.carrier.set(1, true);
    broken.t.modals.expect<TInfoForm>([](TInfoForm& w) { w.Button1Click(); });
    f.Auto1Click();
    run(broken, 70);
    broken.t.carrier.set(1, false);
    run(broken, 2);
    QCOMPARE(f.StatusBar2->panelText(0), failed);
    QVERIFY(f.StatusBar2->toolTip().contains(logPath));

    // The window says why it shows nothing.
    broken.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QVERIFY(!w.Label2->isHidden());
        QVERIFY(w.Label2->text().startsWith(QStringLiteral("Sessionsloggen kan ikke læses: ")));
        QCOMPARE(w.Sessions->rowCount(), 0);
    });
    f.Sessioner->trigger();
    f.close();

    QCOMPARE(broken.iniBytes(), sound.iniBytes());
    QVERIFY(broken.t.messages.boxes.empty());
    if (fault == QLatin1String("corrupt")) {
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), garbage); // left as it was
    }
}

// The log's file may not grow (as on a full disk) while a session runs: the meter goes on
// metering and saving, says so until the log works again, and then writes what it kept.
void TestSessionLog::logFillingUpMidSessionShowsItUntilItWorks() {
#ifndef Q_OS_UNIX
    QSKIP("the file-size limit is a Unix one");
#else
    TestApp app(TwoProviders);
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    TForm1& f = app.form1();
    f.Button2Click();
    const QString failed = QStringLiteral("Sessionslog fejlede");
    QVERIFY(f.StatusBar2->panelText(0) != failed);
    const QString wal = app.dir() + "taksivo.sessions.sqlite-wal";
    QVERIFY(QFileInfo::exists(wal));
    int shown = 0;
    int hiddenAfterShown = 0;
    {
        // Room for a few more minutes' writes, then none.
        FileSizeLimit limit(rlim_t(QFileInfo(wal).size() + 3 * 4096));
        QVERIFY(limit.ok());
        for (int i = 0; i < 20 * 60; ++i) {
            run(app, 1);
            if (f.StatusBar2->panelText(0) == failed)
                ++shown;
            else if (shown > 0)
                ++hiddenAfterShown;
        }
        f.Button2Click();
        QCOMPARE(f.StatusBar2->panelText(0), failed);
    }
    QVERIFY(shown > 60);
    QCOMPARE(hiddenAfterShown, 0);
    QVERIFY(f.StatusBar2->toolTip().contains(QStringLiteral("cannot write a session")));
    // Metered and saved as ever: 0.12, the start's second and 1200 at 0.50.
    QCOMPARE(moneyText(f.meter.SessionAmount), QStringLiteral("10.13"));
    QCOMPARE(stored(app.iniPath(), "Tele", "totalminute"), QStringLiteral("19"));
    QCOMPARE(stored(app.iniPath(), "Tele", "totalsecund"), QStringLiteral("60")); // carried later
    QVERIFY(app.t.messages.boxes.empty());

    // Started again, with room again: the kept record is written, the failure goes.
    f.Button2Click();
    QVERIFY(f.StatusBar2->panelText(0) != failed);
    QCOMPARE(f.StatusBar2->toolTip(), QString());
    std::vector<SessionRecord> records = readLog(app.dir() + "taksivo.sessions.sqlite");
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records[0].seconds, std::int64_t(1200));
    QCOMPARE(moneyText(records[0].amount), moneyText(f.meter.SessionAmount));
    QCOMPARE(records[0].endedBy, EndedBy::Running);
    run(app, 5);
    f.Button2Click();
    records = readLog(app.dir() + "taksivo.sessions.sqlite");
    QCOMPARE(records[0].seconds, std::int64_t(1205));
    QCOMPARE(records[0].endedBy, EndedBy::Manual);
#endif
}

void TestSessionLog::failedExportSaysSo() {
    TestApp app(TwoProviders);
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    app.form1().Button2Click();
    run(app, 5);
    app.form1().Button2Click();
    app.t.saveFiles.path = app.dir() + "no such folder/out.csv";
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        w.CheckBox1->setChecked(true);
        w.Button3Click();
    });
    app.form1().Sessioner->trigger();
    QCOMPARE(app.t.saveFiles.asked,
             QStringList{"Eksporter sessioner|taksivo-sessions.csv|CSV (*.csv)"});
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(1));
    QCOMPARE(app.t.messages.boxes[0].kind, QStringLiteral("error"));
    QVERIFY(app.t.messages.boxes[0].text.startsWith(
        QStringLiteral("Sessionerne kunne ikke eksporteres: cannot write ")));

    // A cancelled dialog writes nothing and says nothing.
    app.t.saveFiles.path.clear();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) { w.Button3Click(); });
    app.form1().Sessioner->trigger();
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(1));
}

// A log of three sessions over two months, written by the test.
void writeTwoMonths(const QString& path, std::vector<SessionRecord>& all) {
    SessionLog log;
    if (!log.open(path))
        qFatal("cannot open %s", qPrintable(path));
    all = {logged("Tele", QDateTime(QDate(1996, 12, 30), QTime(20, 0)), 600, 5.12f),
           logged("Net", QDateTime(QDate(1997, 1, 2), QTime(9, 0)), 120, 1.05f),
           logged("Tele", QDateTime(QDate(1997, 1, 13), QTime(7, 0)), 60, 0.62f)};
    for (SessionRecord& r : all)
        log.append(r);
}

// "Alle måneder" shows every session, as the export writes them, and the status line says
// what the export wrote and where.
void TestSessionLog::allMonthsShowsWhatIsExported() {
    TestApp app(TwoProviders);
    std::vector<SessionRecord> all;
    writeTwoMonths(app.dir() + "taksivo.sessions.sqlite", all);
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    const QString out = app.dir() + "alle.csv";
    app.t.saveFiles.path = out;
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QCOMPARE(w.Sessions->rowCount(), 2);
        QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
        QVERIFY(w.allMonths());
        QCOMPARE(w.Label1->text(), QStringLiteral("Alle måneder"));
        QCOMPARE(w.Sessions->rowCount(), 3);
        QCOMPARE(w.sessionText(0, 1), QStringLiteral("30-12-1996 20:00:00"));
        QCOMPARE(w.Totals->rowCount(), 2);
        QCOMPARE(cellText(*w.Totals, 1, 1), QStringLiteral("2")); // Tele's two sessions
        QVERIFY(!w.Button1->isEnabled());
        QVERIFY(!w.Button2->isEnabled());
        QVERIFY(w.Chart1->isHidden()); // a chart of one month's days
        w.Button3Click();
        QCOMPARE(
            w.Label4->text(),
            QStringLiteral("3 sessioner eksporteret til %1").arg(QDir::toNativeSeparators(out)));

        QTest::mouseClick(w.CheckBox1, Qt::LeftButton);
        QCOMPARE(w.Label1->text(), QStringLiteral("januar 1997"));
        QCOMPARE(w.Sessions->rowCount(), 2);
        QVERIFY(w.Button1->isEnabled());
        QVERIFY(!w.Chart1->isHidden());
        w.Button1Click();
        app.t.saveFiles.path = app.dir() + "december.csv";
        w.Button3Click();
        QCOMPARE(w.Label4->text(), QStringLiteral("1 session eksporteret til %1")
                                       .arg(QDir::toNativeSeparators(app.t.saveFiles.path)));
    });
    app.form1().Sessioner->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), sessionsCsv(all));
    QVERIFY(app.t.messages.boxes.empty());
}

void TestSessionLog::windowExportRefusesOwnFiles_data() {
    QTest::addColumn<QString>("name"); // in the program's folder; "link" is a link to the log
    QTest::newRow("the session log") << "taksivo.sessions.sqlite";
    QTest::newRow("the settings") << "taksivo.Ini";
    QTest::newRow("the log's journal") << "taksivo.sessions.sqlite-wal";
    QTest::newRow("the lock") << "taksivo.Ini.lock";
    QTest::newRow("a link to the log") << "link";
    QTest::newRow("the settings by a detour") << "sub/../taksivo.Ini";
}

void TestSessionLog::windowExportRefusesOwnFiles() {
    QFETCH(QString, name);
    TestApp app(TwoProviders);
    std::vector<SessionRecord> all;
    const QString logPath = app.dir() + "taksivo.sessions.sqlite";
    writeTwoMonths(logPath, all);
    QVERIFY(QDir(app.dir()).mkdir("sub"));
    QVERIFY(QFile::link(logPath, app.dir() + "sub/link"));
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    const QByteArray ini = app.iniBytes();
    const std::vector<SessionRecord> before = readLog(logPath);
    app.t.saveFiles.path = app.dir() + (name == QLatin1String("link") ? "sub/link" : name);
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        w.CheckBox1->setChecked(true);
        w.Button3Click();
        QCOMPARE(w.Label4->text(), QString());
    });
    app.form1().Sessioner->trigger();
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(1));
    QVERIFY2(app.t.messages.boxes[0].text.endsWith(
                 QStringLiteral(": it is one of the program's own files")),
             qPrintable(app.t.messages.boxes[0].text));
    QCOMPARE(app.iniBytes(), ini);
    QCOMPARE(readLog(logPath).size(), before.size());
    QFile target(app.t.saveFiles.path);
    if (target.open(QIODevice::ReadOnly))
        QVERIFY(!target.readAll().startsWith("provider,"));
}

// Another process holds the log in a transaction (the sqlite3 shell): the start of a session
// does not wait for it, and nothing is lost once it lets go.
void TestSessionLog::lockedLogDoesNotFreezeTheWindow() {
    TestApp app(TwoProviders);
    const QString logPath = app.dir() + "taksivo.sessions.sqlite";
    std::vector<SessionRecord> earlier;
    writeTwoMonths(logPath, earlier);
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    TForm1& f = app.form1();

    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {logPath});
    if (!shell.waitForStarted())
        QSKIP("the sqlite3 shell is not installed (scripts/install-deps)");
    shell.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
    QVERIFY(shell.waitForReadyRead(10000));
    QCOMPARE(shell.readLine().trimmed(), QByteArray("held"));

    QElapsedTimer timer;
    timer.start();
    f.Button2Click();
    run(app, 130);
    f.Button2Click();
    const qint64 waited = timer.elapsed();
    // A start, two minutes' writes and a stop: each may wait a moment, never the old 2 s.
    QVERIFY2(waited < 1000, qPrintable(QString::number(waited)));
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Sessionslog fejlede"));
    QVERIFY(f.StatusBar2->toolTip().contains(QStringLiteral("locked")));

    shell.write("COMMIT;\n.quit\n");
    QVERIFY(shell.waitForFinished(10000));
    // Between sessions the log is tried again each minute: the stopped session is written.
    run(app, 59);
    QCOMPARE(f.StatusBar2->panelText(0), QStringLiteral("Sessionslog fejlede"));
    run(app, 1);
    QVERIFY(f.StatusBar2->panelText(0) != QLatin1String("Sessionslog fejlede"));
    QCOMPARE(readLog(logPath).back().endedBy, EndedBy::Manual);
    QCOMPARE(readLog(logPath).back().seconds, std::int64_t(130));
    f.Button2Click();
    const std::vector<SessionRecord> records = readLog(logPath);
    QCOMPARE(records.size(), earlier.size() + 1);
    const SessionRecord& kept = records.back();
    QCOMPARE(kept.provider, QStringLiteral("Tele"));
    QCOMPARE(kept.start, QDateTime(QDate(1997, 1, 13), QTime(8, 0)));
    QCOMPARE(kept.seconds, std::int64_t(130));
    QCOMPARE(kept.endedBy, EndedBy::Running); // started again
    f.close();
    QCOMPARE(readLog(logPath).back().endedBy, EndedBy::Exit);
}

// A log on a file system that is full: the failure shows until space returns, the session is
// kept meanwhile, and the log is tried again each minute and at each start.
void TestSessionLog::fullFileSystemRecovers() {
    SmallTmpfs fs(1024);
    if (!fs.mounted())
        QSKIP(qPrintable(fs.reason()));
    TestApp app(TwoProviders, nullptr, fs.path());
    app.t.clock.set(1997, 1, 13, 8, 0);
    app.start();
    TForm1& f = app.form1();
    QVERIFY(fs.fill());
    const QString failed = QStringLiteral("Sessionslog fejlede");
    f.Button2Click();
    QCOMPARE(f.StatusBar2->panelText(0), failed);
    run(app, 90);
    QCOMPARE(f.StatusBar2->panelText(0), failed);
    QVERIFY(QFile::remove(fs.path() + ".filler"));
    run(app, 29); // the second minute's write
    QCOMPARE(f.StatusBar2->panelText(0), failed);
    run(app, 1);
    QVERIFY(f.StatusBar2->panelText(0) != failed);
    std::vector<SessionRecord> records = readLog(fs.path() + "taksivo.sessions.sqlite");
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records[0].seconds, std::int64_t(120));
    QCOMPARE(records[0].start, QDateTime(QDate(1997, 1, 13), QTime(8, 0)));
    f.Button2Click();
    QCOMPARE(readLog(fs.path() + "taksivo.sessions.sqlite")[0].endedBy, EndedBy::Manual);
    f.close();
}

QTEST_MAIN(TestSessionLog)
#include "tst_sessionlog.moc"
