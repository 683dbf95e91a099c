// What the session window draws after each change: the chart's axes and labels after month
// switches, the texts after a language switch, the chart on a dark palette, and the table's
// columns within the window.
#include "meter/core/form1.h"
#include "meter/log/daychart.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// Each test writes its own session log to disk, starts the meter on it at a fixed date and queues
// a handler for the session window. Triggering the menu action opens that window, and the handler
// then presses its buttons and inspects what it shows. Reading the chart goes through draw(),
// which must run after each change, because the checks look at the scene items, pixels and column
// widths that layout and painting leave behind. The handler has to be queued before the action is
// triggered, and each test ends by checking that none is left pending.
const QByteArray Tele = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n";

// A session a day on the first `days` days of each month, larger amounts in later months.
void writeLog(TestApp& app, const QList<std::pair<int, int>>& months, int days) {
    // Local to this function, so the log object is gone before startWithLog() starts the meter on
    // the same file.
    SessionLog log;
    if (!log.open(app.dir() + QStringLiteral("taksivo.sessions.sqlite")))
        qFatal("cannot open the log: %s", qPrintable(log.error()));
    for (const auto& [year, month] : months) {
        for (int day = 1; day <= days; ++day) {
            SessionRecord r;
            // Every third day goes to Net, so 22 days give 15 Tele sessions and 7 Net ones.
            r.provider = day % 3 ? QStringLiteral("Tele") : QStringLiteral("Net");
            r.start = QDateTime(QDate(year, month, day), QTime(10, 3, 0));
            r.seconds = 600 + day * 37;
            r.end = r.start.addSecs(r.seconds);
            r.startPrice = 0.12f;
            r.minutePrice = 0.47f;
            // Multiples of 0.25, which a float holds exactly: 22 December gives 6.00 + 5.50 =
            // 11.50. The amount is not worked out from the prices and seconds above.
            r.amount = float(month) * 0.5f + float(day) * 0.25f;
            r.currency = QStringLiteral("Kroner");
            r.startedBy = StartedBy::Carrier;
            r.endedBy = EndedBy::Carrier;
            if (!log.append(r))
                qFatal("cannot write the log");
        }
    }
}

// Starts the meter on 22 December 2026 with that log.
void startWithLog(TestApp& app, const QList<std::pair<int, int>>& months, int days) {
    writeLog(app, months, days);
    // Set before the start because the window opens on the clock's month: the tests count their
    // steps from December 2026.
    app.t.clock.set(2026, 12, 22, 20, 0);
    app.start();
}

// Null when the window has no chart or the chart holds no view.
QChartView* viewOf(const TSessionerForm& w) {
    return w.Chart1 ? w.Chart1->findChild<QChartView*>() : nullptr;
}

// Shows the window and lets the chart lay out and paint what it holds.
void draw(TSessionerForm& w) {
    w.show();
    QCoreApplication::processEvents();
    // Grabbing renders the view at once, so the scene holds its final items without waiting for a
    // paint event.
    if (QChartView* view = viewOf(w))
        view->grab();
    QCoreApplication::processEvents();
    // processEvents() does not delete objects given to deleteLater() at this loop level. Sending
    // those events here keeps discarded objects from being counted as drawn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The texts the chart's scene shows.
QStringList drawnTexts(QChartView& view) {
    // Repeats are kept, so a text drawn twice is found twice. The title and any legend texts are
    // in the list too, which is why callers filter or count.
    QStringList texts;
    for (QGraphicsItem* item : view.scene()->items()) {
        if (!item->isVisible())
            continue;
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item))
            texts << text->toPlainText();
        else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            texts << simple->text();
    }
    return texts;
}

// Callers anchor their patterns with ^ and $ to match whole texts: "12" is then a day label, while
// "12.00" is an amount.
QStringList matching(const QStringList& texts, const char* pattern) {
    QStringList found = texts.filter(QRegularExpression(QString::fromLatin1(pattern)));
    found.sort();
    return found;
}

QStringList dayLabels(int days) {
    QStringList labels;
    for (int d = 1; d <= days; ++d)
        labels << QString::number(d);
    // Sorted as text, like the result of matching(): 1, 10, 11, ... 19, 2, 20. In numeric order
    // the two lists would not compare equal.
    labels.sort();
    return labels;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in this order;
// everyColumnFits_data() supplies the rows for everyColumnFits().
class TestSessionChart : public QObject {
    Q_OBJECT
private slots:
    void eachMonthDrawsOneSetOfAxes();
    void languageSwitchRedrawsTheTexts();
    void chartFollowsTheDarkPalette();
    void everyColumnFits_data();
    void everyColumnFits();
};

void TestSessionChart::eachMonthDrawsOneSetOfAxes() {
    TestApp app(Tele);
    startWithLog(app, {{2026, 10}, {2026, 11}, {2026, 12}}, 22);
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        QChartView* view = viewOf(w);
        QVERIFY(view);
        // December, November, October, September (empty), then forward to November.
        const QList<int> steps{-1, -1, -1, 1, 1};
        // Days of the month reached by each step: November, October, September, October, November.
        // September has no sessions but must still show all 30 labels.
        const QList<int> daysAfter{30, 31, 30, 31, 30};
        draw(w);
        for (int i = 0; i < steps.size(); ++i) {
            steps[i] < 0 ? w.Button1Click() : w.Button2Click();
            draw(w);
            QChart* chart = view->chart();
            // An axis left from the previous month would make this 2.
            QCOMPARE(chart->axes(Qt::Horizontal).size(), 1);
            QCOMPARE(chart->axes(Qt::Vertical).size(), 1);
            const QStringList texts = drawnTexts(*view);
            // One label a day, each once.
            QCOMPARE(matching(texts, "^\\d+$"), dayLabels(daysAfter[i]));
            // One column of amounts on the value axis, none twice.
            QStringList values = matching(texts, "^\\d+\\.\\d\\d$");
            // With fewer than two amounts the check for repeats below would prove little.
            // removeDuplicates() returns how many entries it removed, so 0 means that each was
            // unique.
            QVERIFY2(values.size() >= 2, qPrintable(values.join(u' ')));
            QCOMPARE(values.removeDuplicates(), 0);
        }
    });
    app.form1().Sessioner1->trigger();
    // A window that never opened would leave its handler pending; without this check the test
    // would pass with nothing examined.
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionChart::languageSwitchRedrawsTheTexts() {
    TestApp app(Tele);
    startWithLog(app, {{2026, 12}}, 5);
    TForm1& f = app.form1();
    // Counts the title in both languages, so an old title still drawn beside the new one fails as
    // well as a missing one.
    const auto shows = [](TSessionerForm& w, const QString& month, const QString& title,
                          const QString& other) {
        draw(w);
        QCOMPARE(w.Label1->text(), month);
        const QStringList texts = drawnTexts(*viewOf(w));
        QCOMPARE(texts.count(title), 1);
        QCOMPARE(texts.count(other), 0);
    };
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        shows(w, QStringLiteral("december 2026"), QStringLiteral("Beløb pr. dag"),
              QStringLiteral("Amount per day"));
        w.Button1Click();
        shows(w, QStringLiteral("november 2026"), QStringLiteral("Beløb pr. dag"),
              QStringLiteral("Amount per day"));
    });
    f.Sessioner1->trigger();
    f.Language = 1;
    f.ApplyLanguage();
    // The first visit ended on November, yet this one expects December: opening the window returns
    // it to the clock's month.
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        shows(w, QStringLiteral("December 2026"), QStringLiteral("Amount per day"),
              QStringLiteral("Beløb pr. dag"));
        w.Button1Click();
        shows(w, QStringLiteral("November 2026"), QStringLiteral("Amount per day"),
              QStringLiteral("Beløb pr. dag"));
    });
    f.Sessioner1->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionChart::chartFollowsTheDarkPalette() {
    TestApp app(Tele);
    startWithLog(app, {{2026, 12}}, 5);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
    dark.setColor(QPalette::AlternateBase, QColor(0x28, 0x28, 0x28));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Mid, QColor(0x60, 0x60, 0x60));
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        // The palette changes while the window is already open, so the chart has to take up the
        // new colours after it was built.
        w.setPalette(dark);
        draw(w);
        QChartView* view = viewOf(w);
        QVERIFY(view);
        // Sampling every second pixel both ways reads about a quarter of the image. The greys set
        // for backgrounds have a lightness of 24 to 40 and the texts 238, so 160 separates them.
        const QImage image = view->grab().toImage();
        // Nearly all of the chart is background: dark, and its texts light.
        int light = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (image.pixelColor(x, y).lightness() > 160)
                    ++light;
        const int sampled = (image.height() / 2) * (image.width() / 2);
        // Under 5 percent may be light: of 30000 samples, at most 1499. An empty image fails too,
        // as 0 < 0 is false.
        QVERIFY2(light < sampled / 20,
                 qPrintable(QStringLiteral("%1 of %2 light pixels").arg(light).arg(sampled)));
        QChart* chart = view->chart();
        QCOMPARE(chart->titleBrush().color(), dark.color(QPalette::WindowText));
        for (QAbstractAxis* axis : chart->axes())
            QCOMPARE(axis->labelsBrush().color(), dark.color(QPalette::Text));
    });
    app.form1().Sessioner1->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

void TestSessionChart::everyColumnFits_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("width"); // of the window when the month is shown; 0 as it opens
    QTest::newRow("Danish") << 0 << 0;
    QTest::newRow("English") << 1 << 0;
    // Too narrow for the headings on one line: a window on a screen 800 pixels wide.
    QTest::newRow("Danish, narrow") << 0 << 790;
    QTest::newRow("English, narrow") << 1 << 790;
}

void TestSessionChart::everyColumnFits() {
    QFETCH(int, language);
    QFETCH(int, width);
    TestApp app(Tele);
    startWithLog(app, {{2026, 12}}, 22);
    // Applied before the window is opened, so headings and cells are measured in the row's
    // language.
    app.form1().Language = language;
    app.form1().ApplyLanguage();
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        draw(w);
        if (width) {
            w.resize(width, w.height());
            draw(w);
            // Shows the same month again so that the columns are fitted to the new width; the
            // draw() before it lets the resize take effect first.
            w.showMonth(w.month());
            draw(w);
        }
        QTableView& table = *w.TableView1;
        const QHeaderView& header = *table.horizontalHeader();
        // sizeHintForColumn() is protected in QTableView but public in its base class, so the call
        // goes through a base reference.
        const QAbstractItemView& cells = table;
        QStringList widths;
        for (int c = 0; c < header.count(); ++c)
            widths << QString::number(header.sectionSize(c));
        // A maximum of 0 means there is nothing to scroll sideways. The widths are collected
        // beforehand only for the failure message.
        QVERIFY2(table.horizontalScrollBar()->maximum() == 0,
                 qPrintable(QStringLiteral("columns %1 in %2")
                                .arg(widths.join(u' '))
                                .arg(table.viewport()->width())));
        // The viewport excludes the row header and any vertical scroll bar, so this is the room
        // the columns really have.
        QVERIFY(header.length() <= table.viewport()->width());
        // Each column shown as wide as its widest cell, the last one included; the volume
        // columns are hidden where no session has volume.
        for (int c = 0; c < header.count(); ++c)
            QVERIFY2(header.isSectionHidden(c) ||
                         header.sectionSize(c) >= cells.sizeHintForColumn(c),
                     qPrintable(QStringLiteral("column %1: %2 < %3")
                                    .arg(c)
                                    .arg(header.sectionSize(c))
                                    .arg(cells.sizeHintForColumn(c))));
    });
    app.form1().Sessioner1->trigger();
    QCOMPARE(app.t.modals.pending(), 0);
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSessionChart)
#include "tst_sessionchart.moc"
