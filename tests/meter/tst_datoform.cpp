#include "meter/core/form1.h"
#include "meter/ui/datoform.h"
#include "meter/ui/languagetexts.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/testapp.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

QTableView* calendarView(TDatoForm& form) {
    return form.Calendar1()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

// True when the cell in week row `week`, column `column` shows one colour all over, false when
// it shows some ink of a day number.
bool cellBlank(TDatoForm& form, int week, int column) {
    QTableView& view = *calendarView(form);
    const QRect cell = view.visualRect(view.model()->index(week + 1, column));
    const QImage image = view.viewport()->grab(cell.adjusted(1, 1, -1, -1)).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

// The centre of the cell in week row `week` (0 = the first row of days) and column `column`
// (0 = Sunday), in the view's viewport.
QPoint cellCentre(QTableView& view, int week, int column) {
    return view.visualRect(view.model()->index(week + 1, column)).center();
}

QPushButton* stepButton(TDatoForm& form, int number) {
    switch (number) {
    case 2:
        return form.Button2;
    case 3:
        return form.Button3;
    case 4:
        return form.Button4;
    default:
        return form.Button5;
    }
}

} // namespace

class TestDatoForm : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void startsOnTheProgramsStartDate();
    void steps_data();
    void steps();
    void captionFollowsTheDate();
    void weekday_data();
    void weekday();
    void datePastMidnight_data();
    void datePastMidnight();
    void clickingADayChoosesIt();
    void neighbouringMonthsAreBlankAndCannotBeChosen();
    void closeButtonCloses();
    void calendarMadeAtFirstShowing_data();
    void calendarMadeAtFirstShowing();
};

void TestDatoForm::layout() {
    TestApp app;
    TDatoForm& f = *app.forms().DatoForm;
    QCOMPARE(f.windowTitle(), QStringLiteral("Dato"));
    QCOMPARE(f.size(), QSize(361, 246));
    QVERIFY(f.minimumSize() != f.maximumSize()); // the user may resize it
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(f.Calendar1()->geometry(), QRect(1, 1, 360, 175));
    QCOMPARE(f.Calendar1()->firstDayOfWeek(), Qt::Sunday);
    QCOMPARE(f.Calendar1()->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
    QCOMPARE(f.Calendar1()->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    QCOMPARE(f.Label1->text(), QStringLiteral("Måned"));
    QCOMPARE(f.Label1->pos(), QPoint(13, 185));
    QCOMPARE(f.Label2->text(), QStringLiteral("År"));
    QCOMPARE(f.Label2->pos(), QPoint(84, 185));
    const struct {
        QPushButton* button;
        const char* text;
        QRect place;
    } buttons[] = {{f.Button2, "-", QRect(11, 205, 25, 25)},
                   {f.Button3, "+", QRect(35, 205, 25, 25)},
                   {f.Button4, "-", QRect(84, 205, 25, 25)},
                   {f.Button5, "+", QRect(108, 205, 25, 25)},
                   {f.Button6, "Luk", QRect(265, 205, 81, 25)}};
    for (const auto& b : buttons) {
        QCOMPARE(b.button->text(), QString::fromUtf8(b.text));
        QCOMPARE(b.button->geometry(), b.place);
    }
    // The panel follows the window's size.
    f.show();
    QCOMPARE(f.Panel1->geometry(), QRect(0, 0, 361, 246));
    f.resize(500, 400);
    QCOMPARE(f.Panel1->geometry(), QRect(0, 0, 500, 400));
    f.close();
}

void TestDatoForm::startsOnTheProgramsStartDate() {
    TestApp app; // the fake clock stands at 13-01-1997 14:05.09
    TDatoForm& f = *app.forms().DatoForm;
    QCOMPARE(f.date(), QDate(1997, 1, 13));
    QCOMPARE(f.dateText(), QStringLiteral("13-01-1997"));
    QCOMPARE(f.Calendar1()->monthShown(), 1);
    QCOMPARE(f.Calendar1()->yearShown(), 1997);
}

void TestDatoForm::steps_data() {
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("button"); // 2 month -, 3 month +, 4 year -, 5 year +
    QTest::addColumn<int>("language");
    QTest::addColumn<QDate>("expected");
    QTest::addColumn<QString>("message"); // empty when the step is taken

    const QDate none;
    QTest::newRow("month -") << QDate(1997, 6, 15) << 2 << 0 << QDate(1997, 5, 15) << QString();
    QTest::newRow("month +") << QDate(1997, 6, 15) << 3 << 0 << QDate(1997, 7, 15) << QString();
    QTest::newRow("year -") << QDate(1997, 6, 15) << 4 << 0 << QDate(1996, 6, 15) << QString();
    QTest::newRow("year +") << QDate(1997, 6, 15) << 5 << 0 << QDate(1998, 6, 15) << QString();
    // The month buttons wrap within the year; the year buttons within 1996-2099.
    QTest::newRow("January -") << QDate(1997, 1, 15) << 2 << 0 << QDate(1997, 12, 15) << QString();
    QTest::newRow("December +") << QDate(1997, 12, 15) << 3 << 0 << QDate(1997, 1, 15) << QString();
    QTest::newRow("1996 year -") << QDate(1996, 3, 10) << 4 << 0 << QDate(2099, 3, 10) << QString();
    QTest::newRow("2099 year +") << QDate(2099, 3, 10) << 5 << 0 << QDate(1996, 3, 10) << QString();
    QTest::newRow("2000 year +") << QDate(2000, 3, 10) << 5 << 0 << QDate(2001, 3, 10) << QString();
    QTest::newRow("31st into December")
        << QDate(1997, 1, 31) << 2 << 0 << QDate(1997, 12, 31) << QString();
    QTest::newRow("29th into leap February")
        << QDate(1996, 1, 29) << 3 << 0 << QDate(1996, 2, 29) << QString();
    // A day the target month lacks is refused.
    QTest::newRow("31 Jan +") << QDate(1997, 1, 31) << 3 << 0 << none
                              << QStringLiteral("31-02-1997 er ikke en gyldig dato");
    QTest::newRow("30 Mar -") << QDate(1997, 3, 30) << 2 << 0 << none
                              << QStringLiteral("30-02-1997 er ikke en gyldig dato");
    QTest::newRow("31 Mar +") << QDate(1997, 3, 31) << 3 << 0 << none
                              << QStringLiteral("31-04-1997 er ikke en gyldig dato");
    QTest::newRow("29 Jan + not leap") << QDate(1997, 1, 29) << 3 << 0 << none
                                       << QStringLiteral("29-02-1997 er ikke en gyldig dato");
    QTest::newRow("29 Feb 2000 year +") << QDate(2000, 2, 29) << 5 << 0 << none
                                        << QStringLiteral("29-02-2001 er ikke en gyldig dato");
    QTest::newRow("29 Feb 2000 year -") << QDate(2000, 2, 29) << 4 << 0 << none
                                        << QStringLiteral("29-02-1999 er ikke en gyldig dato");
    QTest::newRow("29 Feb 1996 year +") << QDate(1996, 2, 29) << 5 << 0 << none
                                        << QStringLiteral("29-02-1997 er ikke en gyldig dato");
    QTest::newRow("29 Feb 1996 wraps to 2099")
        << QDate(1996, 2, 29) << 4 << 0 << none
        << QStringLiteral("29-02-2099 er ikke en gyldig dato");
    QTest::newRow("English") << QDate(1997, 1, 31) << 3 << 1 << none
                             << QStringLiteral("31-02-1997 is not a valid date");
    QTest::newRow("other language")
        << QDate(1997, 5, 31) << 2 << 2 << none << QStringLiteral("31-04-1997 is not a valid date");
}

void TestDatoForm::steps() {
    QFETCH(QDate, start);
    QFETCH(int, button);
    QFETCH(int, language);
    QFETCH(QDate, expected);
    QFETCH(QString, message);
    if (!expected.isValid())
        expected = start;
    TestApp app;
    app.form1().Language = language;
    TDatoForm& f = *app.forms().DatoForm;
    f.Calendar1()->setSelectedDate(start);
    QCOMPARE(f.date(), start);
    app.t.messages.boxes.clear();
    if (!message.isEmpty())
        app.t.messages.expectGeneralError(message);

    QString caption;
    QDate date;
    app.t.modals.expect<TDatoForm>([&](TDatoForm& shown) {
        QTest::mouseClick(stepButton(shown, button), Qt::LeftButton);
        caption = shown.windowTitle();
        date = shown.date();
    });
    app.t.modals.showModal(f);
    QCOMPARE(date, expected);
    QCOMPARE(caption, expected.toString(QStringLiteral("dd-MM-yyyy")));
    QCOMPARE(f.Calendar1()->monthShown(), expected.month());
    QCOMPARE(f.Calendar1()->yearShown(), expected.year());
    if (message.isEmpty()) {
        QCOMPARE(app.t.messages.texts(), QStringList());
    } else {
        QCOMPARE(app.t.messages.texts(), QStringList{message});
        QCOMPARE(app.t.messages.boxes.front().kind, QStringLiteral("general"));
    }
}

void TestDatoForm::captionFollowsTheDate() {
    TestApp app;
    TDatoForm& f = *app.forms().DatoForm;
    QCOMPARE(f.windowTitle(), QStringLiteral("Dato"));
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("13-01-1997"));
    f.Calendar1()->setSelectedDate(QDate(1998, 7, 4));
    QCOMPARE(f.windowTitle(), QStringLiteral("04-07-1998"));
    QCOMPARE(f.dateText(), QStringLiteral("04-07-1998"));
    f.Button3Click();
    QCOMPARE(f.windowTitle(), QStringLiteral("04-08-1998"));
    f.Button4Click();
    QCOMPARE(f.windowTitle(), QStringLiteral("04-08-1997"));
    f.close();
    // Shown again, the caption is the date's, whatever another part wrote meanwhile.
    f.setWindowTitle(QStringLiteral("Date"));
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("04-08-1997"));
    f.close();
}

void TestDatoForm::weekday_data() {
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("weekday");
    QTest::newRow("Sunday") << QDate(1997, 1, 12) << 1;
    QTest::newRow("Monday") << QDate(1997, 1, 13) << 2;
    QTest::newRow("Wednesday") << QDate(1997, 1, 1) << 4;
    QTest::newRow("Saturday") << QDate(1997, 1, 18) << 7;
    QTest::newRow("leap day 2000") << QDate(2000, 2, 29) << 3;
    QTest::newRow("last day 2099") << QDate(2099, 12, 31) << 5;
}

void TestDatoForm::weekday() {
    QFETCH(QDate, date);
    QFETCH(int, weekday);
    TestApp app;
    TDatoForm& f = *app.forms().DatoForm;
    f.Calendar1()->setSelectedDate(date);
    QCOMPARE(f.weekday(), weekday);
}

void TestDatoForm::datePastMidnight_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QDate>("after");
    // Left alone, the working date is the calendar's: the new day after midnight.
    QTest::newRow("untouched") << false << QDate(1997, 1, 14);
    // A date the user moved to stays where it is.
    QTest::newRow("chosen") << true << QDate(1997, 2, 13);
}

void TestDatoForm::datePastMidnight() {
    QFETCH(bool, chosen);
    QFETCH(QDate, after);
    TestApp app;
    app.start();
    TDatoForm& f = *app.forms().DatoForm;
    app.t.clock.set(1997, 1, 13, 23, 59, 58);
    if (chosen)
        f.Button3Click(); // the next month
    app.tick(2);
    app.t.clock.set(1997, 1, 14, 0, 0, 1);
    app.tick(3);
    app.t.modals.showModal(f);
    QCOMPARE(f.date(), after);
    QCOMPARE(f.windowTitle(), after.toString(QStringLiteral("dd-MM-yyyy")));
    if (!chosen) // the main window's date follows the new day by itself
        QCOMPARE(app.form1().StatusBar2->panelText(1), f.windowTitle());
}

void TestDatoForm::clickingADayChoosesIt() {
    TestApp app;
    TDatoForm& f = *app.forms().DatoForm;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTableView* view = calendarView(f);
    QVERIFY(view);
    // January 1997 begins on a Wednesday: the 20th is the Monday of the fourth week row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(*view, 3, 1));
    QCOMPARE(f.date(), QDate(1997, 1, 20));
    QCOMPARE(f.windowTitle(), QStringLiteral("20-01-1997"));
    QCOMPARE(f.weekday(), 2);
    f.close();
}

// The days of the previous and next month that fill the first and last week rows are drawn
// empty, and clicking one of them leaves the date alone.
void TestDatoForm::neighbouringMonthsAreBlankAndCannotBeChosen() {
    TestApp app;
    TDatoForm& f = *app.forms().DatoForm;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const auto blank = [&f](int week, int column) { return cellBlank(f, week, column); };
    // January 1997 begins on a Wednesday and ends on a Friday.
    QVERIFY(blank(0, 0));  // 29 December
    QVERIFY(blank(0, 2));  // 31 December
    QVERIFY(!blank(0, 3)); // 1 January
    QVERIFY(!blank(4, 5)); // 31 January
    QVERIFY(blank(4, 6));  // 1 February
    QVERIFY(blank(5, 6));  // 8 February
    f.Button3Click();      // to February, which begins on a Saturday
    QVERIFY(blank(0, 5));  // 31 January
    QVERIFY(!blank(0, 6)); // 1 February
    QVERIFY(!blank(4, 5)); // 28 February
    QVERIFY(blank(4, 6));  // 1 March
    f.Button2Click();      // back to January

    QTableView* view = calendarView(f);
    QVERIFY(view);
    // Sunday 29 December 1996, and Saturday 8 February 1997 in the last row.
    for (const QPoint& cell : {cellCentre(*view, 0, 0), cellCentre(*view, 5, 6)}) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        QCOMPARE(f.date(), QDate(1997, 1, 13));
        QCOMPARE(f.Calendar1()->monthShown(), 1);
    }
    // The month's own days in the same rows still answer.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(*view, 0, 3));
    QCOMPARE(f.date(), QDate(1997, 1, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(*view, 4, 5));
    QCOMPARE(f.date(), QDate(1997, 1, 31));
    f.close();
}

void TestDatoForm::closeButtonCloses() {
    TestApp app;
    TDatoForm& f = *app.forms().DatoForm;
    f.show();
    QTest::mouseClick(f.Button6, Qt::LeftButton);
    QVERIFY(!f.isVisible());
}

void TestDatoForm::calendarMadeAtFirstShowing_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Danish") << 0;
    QTest::newRow("English") << 1;
}

// The calendar is made when the window first opens, and then looks and behaves as one made
// with the window at start: the start date chosen and shown, the neighbouring months blank,
// first in the focus order.
void TestDatoForm::calendarMadeAtFirstShowing() {
    QFETCH(int, language);
    TestApp app(tele());
    app.start();
    TDatoForm& f = *app.forms().DatoForm;
    QVERIFY(!f.findChild<QCalendarWidget*>());
    // The working date is there without it: the status line and the tariff use it.
    QCOMPARE(app.form1().StatusBar2->panelText(1), QStringLiteral("13-01-1997"));
    QCOMPARE(f.weekday(), 2);
    app.form1().Language = language;
    app.form1().ApplyLanguage();

    bool checked = false;
    app.t.modals.expect<TDatoForm>([&](TDatoForm& w) {
        auto* calendar = w.findChild<QCalendarWidget*>();
        QVERIFY(calendar);
        QCOMPARE(calendar, w.Calendar1());
        QVERIFY(calendar->isVisible());
        QCOMPARE(calendar->geometry(), QRect(1, 1, 360, 175));
        QCOMPARE(calendar->selectedDate(), QDate(1997, 1, 13));
        QCOMPARE(calendar->monthShown(), 1);
        QCOMPARE(calendar->yearShown(), 1997);
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday);
        QCOMPARE(calendar->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
        QCOMPARE(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
        QVERIFY(!calendar->isNavigationBarVisible());
        const auto blank = [&w](int week, int column) { return cellBlank(w, week, column); };
        QVERIFY(blank(0, 2));  // 31 December
        QVERIFY(!blank(0, 3)); // 1 January
        QVERIFY(!blank(4, 5)); // 31 January
        QVERIFY(blank(4, 6));  // 1 February
        QCOMPARE(w.windowTitle(), QStringLiteral("13-01-1997"));
        const LanguageTexts& t = language == 0 ? danishTexts() : englishTexts();
        QCOMPARE(w.Label1->text(), t.month);
        QCOMPARE(w.Button6->text(), t.dateClose);
        // The calendar has the focus first; Tab goes on through the buttons in their order and
        // back to the calendar.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(calendar->isAncestorOf(QApplication::focusWidget()));
        QList<QWidget*> order;
        for (QWidget* next = calendar; order.size() < 14; next = next->nextInFocusChain())
            if ((next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(&w) && next->isEnabled())
                order << next;
        const QList<QWidget*> round{calendar,  order[1],  w.Button2, w.Button3,
                                    w.Button4, w.Button5, w.Button6};
        QVERIFY(calendar->isAncestorOf(order[1]));
        QCOMPARE(order, round + round);
        // A day clicked is the new working date.
        QTableView* view = calendarView(w);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cellCentre(*view, 3, 3));
        QCOMPARE(w.date(), QDate(1997, 1, 22));
        checked = true;
    });
    app.form1().StatusBar2Click();
    QVERIFY(checked);
    QCOMPARE(app.form1().StatusBar2->panelText(1), QStringLiteral("22-01-1997"));
}

QTEST_MAIN(TestDatoForm)
#include "tst_datoform.moc"
