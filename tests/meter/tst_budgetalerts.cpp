/*
 * Checks the arithmetic and the memory behind the budget's alerts. Each _data method fills a table
 * of inputs and expected results, and the method it is named after runs once per row. Level lists
 * and stored states go from text to value and back, which holds reader and writer to the same
 * format. The alert sequences pass one AlertState through raiseAlerts step by step, since what a
 * step shows depends on the steps before it. Days come from the rows and not from the clock, so
 * the results don't change with the date of the run.
 */
#include "meter/budget/budgetalerts.h"
#include "tests/support/exact.h"

#include <QTest>

using namespace taksivo;

// Registers the type with Qt's meta-type system, through which a QTest column stores a cell and
// QFETCH gets it back as the same type.
Q_DECLARE_METATYPE(taksivo::AlertLevels)
Q_DECLARE_METATYPE(std::optional<float>)

namespace {
// Takes yyyy-MM-dd; a text that is no such date gives an invalid QDate, so a typing error in a row
// would show up as a wrong period.
QDate day(const char* text) {
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// One look at the budget: the day, the budget's amount, the period's spend, and the levels
// expected to be shown then ("80 100", or "" for none).
struct Step {
    const char* today;
    // Limit on the amount alone; 0 means that no budget is set.
    float budget;
    float spend;
    // Rising order with one blank between levels, because it is compared as text with the joined
    // result.
    const char* shown;
};
using Steps = std::vector<Step>;
} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which has to
// be done at global scope.
Q_DECLARE_METATYPE(Steps)

class TestBudgetAlerts : public QObject {
    Q_OBJECT
private slots:
    void levelsText_data();
    void levelsText();
    void reachedLevels_data();
    void reachedLevels();
    void alertsOncePerPeriod_data();
    void alertsOncePerPeriod();
    void storedState_data();
    void storedState();
    void figures_data();
    void figures();
};

// Rows pair a text with the levels it reads as and the tidy text they are written as. A list is
// taken whole or not at all: one part that doesn't read puts the default in place of the entire
// list.
void TestBudgetAlerts::levelsText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<AlertLevels>("levels");
    QTest::addColumn<QString>("written");
    QTest::newRow("default") << "80,100" << AlertLevels{80, 100} << "80,100";
    QTest::newRow("any order, blanks") << " 100 , 50,80" << AlertLevels{50, 80, 100} << "50,80,100";
    QTest::newRow("twice counts once") << "90,50,90" << AlertLevels{50, 90} << "50,90";
    QTest::newRow("one level") << "100" << AlertLevels{100} << "100";
    QTest::newRow("highest") << "1,1000" << AlertLevels{1, 1000} << "1,1000";
    QTest::newRow("empty gives the default") << "" << DefaultAlertLevels << "80,100";
    QTest::newRow("blank gives the default") << "  " << DefaultAlertLevels << "80,100";
    QTest::newRow("an empty part") << "80,,100" << DefaultAlertLevels << "80,100";
    QTest::newRow("zero") << "0,50" << DefaultAlertLevels << "80,100";
    // Shows that the good part isn't kept: 50 is valid, yet the result is 80 and 100 because 1001
    // is over the highest level, 1000.
    QTest::newRow("above the highest") << "50,1001" << DefaultAlertLevels << "80,100";
    QTest::newRow("negative") << "-20" << DefaultAlertLevels << "80,100";
    QTest::newRow("fraction") << "80.5" << DefaultAlertLevels << "80,100";
    QTest::newRow("other separator") << "80;100" << DefaultAlertLevels << "80,100";
    QTest::newRow("percent sign") << "80%" << DefaultAlertLevels << "80,100";
    // Levels are plain decimal numbers, so 0x50 isn't read as 80.
    QTest::newRow("hexadecimal") << "0x50" << DefaultAlertLevels << "80,100";
}

void TestBudgetAlerts::levelsText() {
    QFETCH(QString, text);
    QFETCH(AlertLevels, levels);
    QFETCH(QString, written);
    // Three directions per row: text to levels, levels to tidy text, and tidy text back to the
    // same levels. The last one keeps a saved list from changing when it is loaded again.
    QCOMPARE(alertLevels(text), levels);
    QCOMPARE(alertLevelsText(levels), written);
    QCOMPARE(alertLevels(written), levels);
    // Levels set in any order are written as they read back.
    AlertLevels reversed(levels.rbegin(), levels.rend());
    // Adds a duplicate as well: 50, 80, 100 becomes 100, 80, 50, 50 and must still be written as
    // "50,80,100". Calling front() needs a level in the list, which the rows provide, as even an
    // empty text gives the default.
    reversed.push_back(levels.front());
    QCOMPARE(alertLevelsText(reversed), written);
}

void TestBudgetAlerts::reachedLevels_data() {
    QTest::addColumn<float>("amount");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<float>("spent");
    QTest::addColumn<qint64>("online");
    QTest::addColumn<quint64>("volume");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("reached");
    // Typed constants, because QTest requires a cell to have exactly the type of its column; a
    // bare 0 is an int and wouldn't fit the qint64 and quint64 columns.
    const qint64 no = 0;
    const quint64 none = 0;
    // The float nearest 0.30 lies slightly above it and the one nearest 0.24 slightly below, so
    // comparing 0.24 directly with 80 % of 0.30 would fall short. Counted in hundredths, 24 of 30
    // is exactly 80 %.
    QTest::newRow("0.24 is 80 % of 0.30")
        << 0.30f << no << none << 0.24f << no << none << 80 << true;
    QTest::newRow("0.23 is not") << 0.30f << no << none << 0.23f << no << none << 80 << false;
    QTest::newRow("99.99 of 100") << 100.0f << no << none << 99.99f << no << none << 100 << false;
    QTest::newRow("100.00 of 100") << 100.0f << no << none << 100.0f << no << none << 100 << true;
    // Amounts count as they are displayed, with two decimals: 99.995 rounds to 100.00 and reaches
    // the level, while 99.99 above stays under it.
    QTest::newRow("shown as 100.00")
        << 100.0f << no << none << 99.995f << no << none << 100 << true;
    QTest::newRow("past it") << 100.0f << no << none << 150.0f << no << none << 150 << true;
    // With an amount of 0 the 1000.0 spent plays no part; 2880 of 3600 seconds is exactly 80 %,
    // and one second less must not reach it.
    QTest::newRow("time: 48 of 60 minutes")
        << 0.0f << qint64(3600) << none << 1000.0f << qint64(2880) << none << 80 << true;
    QTest::newRow("time: a second short")
        << 0.0f << qint64(3600) << none << 1000.0f << qint64(2879) << none << 80 << false;
    // A megabyte is 1,000,000 bytes here. The next row is a single byte short, so the share can't
    // be rounded to a whole percent first.
    QTest::newRow("volume: 800 of 1000 MB")
        << 0.0f << no << quint64(1000000000) << 0.0f << no << quint64(800000000) << 80 << true;
    QTest::newRow("volume: a byte short")
        << 0.0f << no << quint64(1000000000) << 0.0f << no << quint64(799999999) << 80 << false;
    // One limit is enough: the amount stands at 1 %, but 60 of 60 seconds is 100 %.
    QTest::newRow("time reached, amount not")
        << 100.0f << qint64(60) << none << 1.0f << qint64(60) << none << 100 << true;
    // A limit of 0 is switched off and isn't a limit that any use exceeds; otherwise level 1 would
    // be reached here.
    QTest::newRow("no limit set") << 0.0f << no << none << 1e9f << qint64(1) << quint64(1) << 1
                                  << false;
    // 0.004 rounds to 0.00 and so counts as no budget, the same as a plain 0.
    QTest::newRow("a budget below a hundredth is none")
        << 0.004f << no << none << 1.0f << no << none << 100 << false;
}

void TestBudgetAlerts::reachedLevels() {
    QFETCH(float, amount);
    QFETCH(qint64, seconds);
    QFETCH(quint64, bytes);
    QFETCH(float, spent);
    QFETCH(qint64, online);
    QFETCH(quint64, volume);
    QFETCH(int, level);
    QFETCH(bool, reached);
    // The level is passed on its own, so it needn't be in the budget's list: the rows ask for 150
    // and 1 while the list holds the default.
    const Budget budget{amount, seconds, bytes, DefaultAlertLevels};
    QCOMPARE(levelReached(budget, PeriodUsage{spent, online, volume}, level), reached);
}

// Every step is run twice: with the state kept in memory, and with the state written and read
// back between steps, as a restart of the meter does.
void TestBudgetAlerts::alertsOncePerPeriod_data() {
    // The spend is set freely per step, so a row can jump over levels, cross into a new period or
    // change the budget in between. Limits on time and volume stay out of it.
    QTest::addColumn<int>("startDay");
    QTest::addColumn<Steps>("steps");
    QTest::newRow("each level once")
        << 1 << Steps{{"2026-12-02", 100, 50, ""},  {"2026-12-03", 100, 80, "80"},
                      {"2026-12-04", 100, 85, ""},  {"2026-12-05", 100, 100, "100"},
                      {"2026-12-06", 100, 120, ""}, {"2026-12-31", 100, 130, ""}};
    QTest::newRow("both at once") << 1
                                  << Steps{{"2026-12-02", 100, 0, ""},
                                           {"2026-12-02", 100, 100, "80 100"},
                                           {"2026-12-02", 100, 100, ""}};
    // With start day 15, 20 December and 14 January fall in the same period, so 90 % is shown
    // once. 15 January opens the next one, where 80 can be shown again.
    QTest::newRow("new period shows them again") << 15
                                                 << Steps{{"2026-12-20", 100, 90, "80"},
                                                          {"2027-01-14", 100, 90, ""},
                                                          {"2027-01-15", 100, 0, ""},
                                                          {"2027-01-16", 100, 95, "80"},
                                                          {"2027-01-17", 100, 100, "100"}};
    QTest::newRow("a period with its spend already past the levels")
        << 1 << Steps{{"2026-11-30", 100, 100, "80 100"}, {"2026-12-01", 100, 100, "80 100"}};
    // At 200 the spend of 100 is only 50 %, so both levels are forgotten and may be shown anew: 80
    // at 160 and 100 at 200.
    QTest::newRow("budget raised past the spend") << 1
                                                  << Steps{{"2026-12-02", 100, 100, "80 100"},
                                                           {"2026-12-02", 200, 100, ""},
                                                           {"2026-12-03", 200, 160, "80"},
                                                           {"2026-12-04", 200, 200, "100"}};
    // 100 of 110 is about 91 %: level 80 is still reached and stays silent, while 100 is no longer
    // reached and is shown again at 110.
    QTest::newRow("budget raised, the lower level still reached")
        << 1
        << Steps{{"2026-12-02", 100, 100, "80 100"},
                 {"2026-12-02", 110, 100, ""},
                 {"2026-12-03", 110, 105, ""},
                 {"2026-12-04", 110, 110, "100"}};
    // 150 of 200 is 75 %, under both levels; against 150 it is 100 %, so the change of budget
    // alone sets off both.
    QTest::newRow("budget lowered under the spend")
        << 1 << Steps{{"2026-12-02", 200, 150, ""}, {"2026-12-02", 150, 150, "80 100"}};
    // Without a budget no level is reached, which clears what was shown; at 90 of 100 level 80
    // therefore appears a second time in the same period.
    QTest::newRow("budget removed and set again") << 1
                                                  << Steps{{"2026-12-02", 100, 90, "80"},
                                                           {"2026-12-03", 0, 90, ""},
                                                           {"2026-12-04", 100, 90, "80"}};
}

void TestBudgetAlerts::alertsOncePerPeriod() {
    QFETCH(int, startDay);
    QFETCH(Steps, steps);
    for (const bool restart : {false, true}) {
        // Declared inside the outer loop so that the restarted pass begins with nothing shown, not
        // with the levels left by the first pass.
        AlertState state;
        for (const Step& step : steps) {
            // Done ahead of the first step too, so the state that has no period yet must also
            // survive being written and read.
            if (restart)
                state = alertState(alertStateText(state));
            const BillingPeriod period = billingPeriodOf(day(step.today), startDay);
            const Budget budget{step.budget, 0, 0, DefaultAlertLevels};
            // raiseAlerts returns only the levels new at this step and records them in state,
            // which the next step relies on.
            const AlertLevels shown =
                raiseAlerts(state, period, budget, PeriodUsage{step.spend, 0, 0});
            QStringList texts;
            for (const int level : shown)
                texts.append(QString::number(level));
            // Names the step and the pass in the failure message, since one row covers many steps
            // and the row's name alone wouldn't tell which one failed.
            const QString where = QStringLiteral("%1, budget %2, spend %3%4")
                                      .arg(QLatin1String(step.today))
                                      .arg(double(step.budget))
                                      .arg(double(step.spend))
                                      .arg(restart ? QStringLiteral(", restarted") : QString());
            QVERIFY2(texts.join(QLatin1Char(' ')) == QLatin1String(step.shown),
                     qPrintable(where + QStringLiteral(": shown ") + texts.join(u' ')));
            // Holds for steps that show nothing as well: the state has to move to the new period
            // even then, or old levels would keep silencing new ones.
            QCOMPARE(state.period, period.first);
        }
    }
}

// The text is the first day of the period followed by the levels already shown, parted by blanks.
// Anything unreadable voids the whole state, date included, and an empty state is written as an
// empty text.
void TestBudgetAlerts::storedState_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("period");
    QTest::addColumn<AlertLevels>("raised");
    QTest::addColumn<QString>("written");
    QTest::newRow("two levels") << "2026-12-15 80 100" << day("2026-12-15") << AlertLevels{80, 100}
                                << "2026-12-15 80 100";
    // Differs from an empty state: the period is known, only no level has been shown in it.
    QTest::newRow("none shown yet")
        << "2026-12-15" << day("2026-12-15") << AlertLevels{} << "2026-12-15";
    QTest::newRow("extra blanks, any order") << "  2026-12-15  100 80 " << day("2026-12-15")
                                             << AlertLevels{80, 100} << "2026-12-15 80 100";
    QTest::newRow("empty") << "" << QDate() << AlertLevels{} << "";
    QTest::newRow("not a date") << "garbage 80" << QDate() << AlertLevels{} << "";
    QTest::newRow("no such date") << "2026-02-30 80" << QDate() << AlertLevels{} << "";
    // The valid date and the valid 80 are dropped along with the x, so no half-read state is used.
    QTest::newRow("a level that is not a number")
        << "2026-12-15 80 x" << QDate() << AlertLevels{} << "";
    QTest::newRow("a level out of range") << "2026-12-15 0" << QDate() << AlertLevels{} << "";
}

void TestBudgetAlerts::storedState() {
    QFETCH(QString, text);
    QFETCH(QDate, period);
    QFETCH(AlertLevels, raised);
    QFETCH(QString, written);
    const AlertState state = alertState(text);
    QCOMPARE(state.period, period);
    QCOMPARE(state.raised, raised);
    QCOMPARE(alertStateText(state), written);
    // Reading the tidy text gives an equal state, also in the rows where a bad text ended up as
    // the empty one.
    QVERIFY(alertState(written) == state);
}

// Remaining is budget less spend. The forecast is the spend divided by the days begun, today
// included, times the days in the period; periodOf picks the period and today the day it is viewed
// from.
void TestBudgetAlerts::figures_data() {
    QTest::addColumn<float>("budget");
    QTest::addColumn<float>("spend");
    QTest::addColumn<int>("startDay");
    QTest::addColumn<QDate>("periodOf");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<float>("remaining");
    QTest::addColumn<std::optional<float>>("forecast");
    // An empty optional of the column's own type, for the rows that expect no forecast.
    const std::optional<float> none;
    const QDate december = day("2026-12-24");
    QTest::newRow("first day: no forecast")
        << 100.0f << 10.0f << 1 << december << day("2026-12-01") << 90.0f << none;
    // Two days begun of 31: 3.33 / 2 * 31 is about 51.615.
    QTest::newRow("second day") << 100.0f << 3.33f << 1 << december << day("2026-12-02") << 96.67f
                                << std::optional<float>(51.614998f);
    QTest::newRow("tenth of 31 days") << 100.0f << 10.0f << 1 << december << day("2026-12-10")
                                      << 90.0f << std::optional<float>(31.0f);
    QTest::newRow("last day: the spend") << 100.0f << 40.0f << 1 << december << day("2026-12-31")
                                         << 60.0f << std::optional<float>(40.0f);
    // Start day 15 gives 15 February to 14 March, 28 days in 2023. 21 February is the seventh, so
    // 7.00 / 7 * 28 is 28.00.
    QTest::newRow("seventh of 28 days, common February")
        << 50.0f << 7.0f << 15 << day("2023-02-20") << day("2023-02-21") << 43.0f
        << std::optional<float>(28.0f);
    QTest::newRow("third of 28 days")
        << 200.0f << 12.34f << 15 << day("2023-02-20") << day("2023-02-17") << 187.66f
        << std::optional<float>(115.17333f);
    // Remaining goes negative and isn't cut off at 0: 20.00 - 25.50 is -5.50. The forecast is
    // 25.50 / 15 * 31, or 52.70.
    QTest::newRow("spent past the budget") << 20.0f << 25.5f << 1 << december << day("2026-12-15")
                                           << -5.5f << std::optional<float>(52.7f);
    // Today lies after November, so there is nothing left to project and the forecast is the spend
    // itself.
    QTest::newRow("ended period: its spend") << 100.0f << 66.0f << 1 << day("2026-11-15")
                                             << december << 34.0f << std::optional<float>(66.0f);
    QTest::newRow("before the period")
        << 100.0f << 0.0f << 1 << december << day("2026-11-30") << 100.0f << none;
    // The forecast doesn't need a budget: 33.33 / 2 * 31 is about 516.615.
    QTest::newRow("no budget") << 0.0f << 33.33f << 1 << december << day("2026-12-02") << -33.33f
                               << std::optional<float>(516.61505f);
}

void TestBudgetAlerts::figures() {
    QFETCH(float, budget);
    QFETCH(float, spend);
    QFETCH(int, startDay);
    QFETCH(QDate, periodOf);
    QFETCH(QDate, today);
    QFETCH(float, remaining);
    QFETCH(std::optional<float>, forecast);
    const BudgetFigures f =
        budgetFigures(budget, spend, billingPeriodOf(periodOf, startDay), today);
    COMPARE_EXACT(f.spend, spend);
    COMPARE_EXACT(f.remaining, remaining);
    // Has to come before the values are compared: QCOMPARE leaves the method on a mismatch, so the
    // forecast is never dereferenced when it is empty.
    QCOMPARE(f.forecast.has_value(), forecast.has_value());
    if (forecast)
        COMPARE_EXACT(*f.forecast, *forecast);
}

QTEST_GUILESS_MAIN(TestBudgetAlerts)
#include "tst_budgetalerts.moc"
