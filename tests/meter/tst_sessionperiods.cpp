// The session window by billing periods: which sessions a period holds, what the window draws
// after switching between months and periods and stepping through periods, and its export.
#include "meter/core/form1.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/log/sessionstats.h"
#include "tests/support/testapp.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {
SessionRecord session(const char* provider, const QDateTime& start, std::int64_t seconds,
                      float amount, std::int64_t received = 0, std::int64_t sent = 0) {
    SessionRecord r;
    r.provider = QString::fromLatin1(provider);
    r.start = start;
    r.seconds = seconds;
    r.end = spanEnd(start, seconds, 0);
    r.amount = amount;
    r.currency = QStringLiteral("Kroner");
    r.startedBy = StartedBy::Manual;
    r.endedBy = EndedBy::Manual;
    r.receivedBytes = received;
    r.sentBytes = sent;
    return r;
}

QDateTime at(int y, int m, int d, int h, int min, int s) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Tele's periods start on the 15th. A session belongs to the period in which it started,
// also one that runs past the next period's start.
void fill(TestApp& app) {
    SessionLog log;
    QVERIFY(log.open(app.dir() + QStringLiteral("taksivo.sessions.sqlite")));
    for (SessionRecord r : {
             session("Tele", at(2026, 12, 14, 23, 59, 0), 120, 1.00f),
             session("Tele", at(2026, 12, 15, 0, 0, 0), 60, 2.00f, 3000000, 1000000),
             session("Net", at(2026, 12, 20, 12, 0, 0), 600, 4.00f),
             session("Tele", at(2027, 1, 14, 23, 30, 0), 3600, 8.00f),
             session("Tele", at(2027, 1, 15, 0, 0, 1), 60, 16.00f),
         })
        QVERIFY(log.append(r));
}

QStringList starts(const TSessionerForm& w) {
    QStringList list;
    for (int row = 0; row < w.Sessions->rowCount(); ++row)
        list.append(w.sessionText(row, 0) + QLatin1Char(' ') + w.sessionText(row, 1));
    return list;
}

QString totalOf(const TSessionerForm& w, const QString& provider, int column) {
    for (int row = 0; row < w.Totals->rowCount(); ++row)
        if (w.Totals->item(row, 0)->text() == provider)
            return w.Totals->item(row, column)->text();
    return {};
}

QString chartDay(const DayAmounts& chart, const QString& provider, int index) {
    const int p = int(chart.providers.indexOf(provider));
    if (p < 0)
        return QStringLiteral("none");
    return QString::number(chart.amounts[std::size_t(p)][std::size_t(index)]);
}
} // namespace

class TestSessionPeriods : public QObject {
    Q_OBJECT
private slots:
    void switchAndStep();
    void exportOfAPeriod();
};

void TestSessionPeriods::switchAndStep() {
    TestApp app(tele("periodday=15\r\n"));
    app.t.clock.set(2026, 12, 24, 10, 0, 0);
    app.start();
    fill(app);
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        // The calendar month first, as before.
        QVERIFY(!w.CheckBox2->isChecked());
        QCOMPARE(w.Label1->text(), QStringLiteral("december 2026"));
        QCOMPARE(starts(w), (QStringList{"Tele 14-12-2026 23:59:00", "Tele 15-12-2026 00:00:00",
                                         "Net 20-12-2026 12:00:00"}));
        QCOMPARE(w.chartData().days, 31);
        QVERIFY(w.chartData().labels.isEmpty());

        // Today's billing period: from the 15th to the 14th; the session that crossed into
        // the next period's first day is this period's.
        w.CheckBox2->click();
        QCOMPARE(w.period().first, QDate(2026, 12, 15));
        QCOMPARE(w.period().next, QDate(2027, 1, 15));
        QCOMPARE(w.Label1->text(), QStringLiteral("15-12-2026 – 14-01-2027"));
        QCOMPARE(w.Label1->toolTip(),
                 QStringLiteral("Perioderne er Teles: de starter den 15. i måneden"));
        QCOMPARE(starts(w), (QStringList{"Tele 15-12-2026 00:00:00", "Net 20-12-2026 12:00:00",
                                         "Tele 14-01-2027 23:30:00"}));
        QCOMPARE(totalOf(w, QStringLiteral("Tele"), 1), QStringLiteral("2"));
        QCOMPARE(totalOf(w, QStringLiteral("Tele"), 3), QStringLiteral("10.00"));
        QCOMPARE(totalOf(w, QStringLiteral("Net"), 3), QStringLiteral("4.00"));
        // Volume where there is some, in the table and in the totals.
        QVERIFY(!w.TableView1->isColumnHidden(10));
        QCOMPARE(w.sessionText(0, 10), QStringLiteral("4.00 MB"));
        QCOMPARE(w.Sessions->index(0, 10).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Data: 3.00 MB modtaget, 1.00 MB sendt"));
        QCOMPARE(totalOf(w, QStringLiteral("Tele"), 5), QStringLiteral("4.00 MB"));
        QVERIFY(!w.TableView2->isColumnHidden(5));
        // The chart has the period's 31 days, named by their days of the month.
        const DayAmounts& chart = w.chartData();
        QCOMPARE(chart.days, 31);
        QCOMPARE(chart.labels.first(), QStringLiteral("15"));
        QCOMPARE(chart.labels[17], QStringLiteral("1"));
        QCOMPARE(chart.labels.last(), QStringLiteral("14"));
        QCOMPARE(chartDay(chart, QStringLiteral("Tele"), 0), QStringLiteral("2"));
        QCOMPARE(chartDay(chart, QStringLiteral("Net"), 5), QStringLiteral("4"));
        QCOMPARE(chartDay(chart, QStringLiteral("Tele"), 30), QStringLiteral("8"));

        // Back one period: the session a minute before the 15th, no volume.
        w.Button1->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("15-11-2026 – 14-12-2026"));
        QCOMPARE(starts(w), QStringList{"Tele 14-12-2026 23:59:00"});
        QVERIFY(w.TableView1->isColumnHidden(10));
        QVERIFY(w.TableView2->isColumnHidden(5));
        QCOMPARE(w.chartData().days, 30);
        QCOMPARE(chartDay(w.chartData(), QStringLiteral("Tele"), 29), QStringLiteral("1"));

        // On two: the next period's first second.
        w.Button2->click();
        w.Button2->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("15-01-2027 – 14-02-2027"));
        QCOMPARE(starts(w), QStringList{"Tele 15-01-2027 00:00:01"});

        // "Alle måneder" and back keep the period view.
        w.CheckBox1->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("Alle måneder"));
        QCOMPARE(w.Sessions->rowCount(), 5);
        QVERIFY(!w.Button1->isEnabled());
        w.CheckBox1->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("15-01-2027 – 14-02-2027"));
        QVERIFY(w.Button1->isEnabled());

        // Months again: the month in which the period starts.
        w.CheckBox2->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("januar 2027"));
        QCOMPARE(starts(w), (QStringList{"Tele 14-01-2027 23:30:00", "Tele 15-01-2027 00:00:01"}));
        QCOMPARE(w.chartData().days, 31);

        // From another month than today's: the period that starts in it.
        w.Button1->click();
        w.Button1->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("november 2026"));
        w.CheckBox2->click();
        QCOMPARE(w.Label1->text(), QStringLiteral("15-11-2026 – 14-12-2026"));
    });
    app.form1().Sessioner1Click();
    QCOMPARE(app.t.modals.pending(), 0);

    // Opened again, the window keeps to periods and shows today's.
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QVERIFY(w.CheckBox2->isChecked());
        QCOMPARE(w.Label1->text(), QStringLiteral("15-12-2026 – 14-01-2027"));
    });
    app.form1().Sessioner1Click();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionPeriods::exportOfAPeriod() {
    TestApp app(tele("periodday=15\r\n"));
    app.t.clock.set(2026, 12, 24, 10, 0, 0);
    app.start();
    fill(app);
    const QString csv = app.dir() + QStringLiteral("period.csv");
    app.t.saveFiles.path = csv;
    std::vector<SessionRecord> shown;
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        w.CheckBox2->click();
        shown = w.records();
        w.Button3->click();
        QCOMPARE(w.Label4->text(),
                 QStringLiteral("3 sessioner eksporteret til ") + QDir::toNativeSeparators(csv));
    });
    app.form1().Sessioner1Click();
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes, sessionsCsv(shown));
    QVERIFY(bytes.contains(
        "\r\nTele,2026-12-15T00:00:00,2026-12-15T00:01:00,60,0,0,2.00,Kroner,manual,manual,0,"
        "3000000,1000000\r\n"));
    QVERIFY(bytes.endsWith(
        "\r\nTele,2027-01-14T23:30:00,2027-01-15T00:30:00,3600,0,0,8.00,Kroner,manual,manual,0,"
        "0,0\r\n"));
}

QTEST_MAIN(TestSessionPeriods)
#include "tst_sessionperiods.moc"
