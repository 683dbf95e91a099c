/*
 * Checks how the budget's options and the alert state are kept in a provider's section of the INI
 * file. Small files are written to a temporary directory, read or changed through IniFile, and
 * compared by value or byte for byte. The byte checks matter because the file holds other settings
 * too, which a save must leave as they are. Settings and alert state are written by separate calls
 * into the same section, and the round trip makes both and reads them back through a second
 * IniFile.
 */
#include "meter/budget/budgetsettings.h"
#include "platform/inifile.h"
#include "tests/support/exact.h"
#include "tests/support/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using taksivo::test::writeFile;

Q_DECLARE_METATYPE(taksivo::AlertLevels)

namespace {
const QString Provider = QStringLiteral("Tele");

// A file as the meter saves it, CR LF line ends.
const QByteArray Saved = "[Window]\r\nleft=196\r\ntop=223\r\n[Boss]\r\nboss=Tele\r\nalle=1\r\n"
                         "[Tele]\r\nstart=0.12\r\ntotal=0.00\r\nstartbutton=1\r\n"
                         "[Sprog]\r\nsprog=0\r\n";

// A file that can't be opened gives a marker text, which keeps a missing file apart from an empty
// one.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Gives each option a value other than its default, so each one gets written and a forgotten key
// can't go unnoticed.
BudgetSettings everySet() {
    BudgetSettings b;
    b.periodday = 15;
    b.budget = 49.95f;
    b.budgettime = 600;
    b.budgetvolume = 5000;
    b.budgetalerts = {50, 90, 100};
    // Begins with a quote and ends in a blank, the two things most easily lost when a value is
    // trimmed or unquoted.
    b.budgetcommand = QStringLiteral("\"/usr/bin/poff\" -a ");
    b.gbprice = 1.99f;
    b.allowance = 2000;
    return b;
}
} // namespace

class TestBudgetSettings : public QObject {
    Q_OBJECT
private slots:
    void nothingSetWritesNothing_data();
    void nothingSetWritesNothing();
    void writtenBytes_data();
    void writtenBytes();
    void reading_data();
    void reading();
    void roundTrip();
    void limitsAndPrice();
};

// Defaults everywhere, as for a user who set none of the options: the file keeps every byte,
// and a missing file stays missing.
void TestBudgetSettings::nothingSetWritesNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::newRow("as the meter saves it") << Saved << Provider;
    // Any rewriting of the file would show here, as its line ends, spacing and the case of its
    // names all differ from what the meter saves.
    QTest::newRow("LF line ends, a comment, other case")
        << QByteArray("; mine\n[tele]\nSTART = 0.12\n\n[Sprog]\nsprog=1\n") << Provider;
    // The section is absent and must not be added just to hold nothing.
    QTest::newRow("no section of the provider") << Saved << QStringLiteral("Other");
    QTest::newRow("no provider chosen") << Saved << QStringLiteral("Ingen/None");
    // Empty bytes mean that no file is created beforehand; the test then expects that none has
    // appeared.
    QTest::newRow("no file") << QByteArray() << Provider;
}

void TestBudgetSettings::nothingSetWritesNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.Ini"));
    if (!bytes.isEmpty())
        QVERIFY(writeFile(path, bytes));
    IniFile file(path);
    writeBudgetSettings(file, section, BudgetSettings{});
    writeAlertState(file, section, AlertState{});
    // Values that are the defaults once stored, too.
    BudgetSettings same;
    // None of these equals a fresh BudgetSettings field by field in budget and alerts, yet they
    // store the same: 0.004 is written as 0.00, and 100, 80 sorts to the default 80, 100.
    same.periodday = 1;
    same.budget = 0.004f;
    same.budgetalerts = {100, 80};
    writeBudgetSettings(file, section, same);
    QCOMPARE(fileBytes(path), bytes.isEmpty() ? QByteArray("<missing>") : bytes);
}

void TestBudgetSettings::writtenBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<BudgetSettings>("settings");
    QTest::addColumn<QByteArray>("after");
    const QByteArray head = "[Window]\r\nleft=196\r\ntop=223\r\n[Boss]\r\nboss=Tele\r\nalle=1\r\n"
                            "[Tele]\r\nstart=0.12\r\ntotal=0.00\r\nstartbutton=1\r\n";
    const QByteArray tail = "[Sprog]\r\nsprog=0\r\n";
    BudgetSettings day;
    day.periodday = 15;
    // The key goes after the last one of its section and before [Sprog], and options still at
    // their default add no keys.
    QTest::newRow("one option: one key at the end of the section")
        << Saved << day << head + "periodday=15\r\n" + tail;
    // The command gets an extra pair of quotes around it, so its own quotes and the blank at its
    // end stay inside the stored value.
    QTest::newRow("every option")
        << Saved << everySet()
        << head +
               "periodday=15\r\nbudget=49.95\r\nbudgettime=600\r\nbudgetvolume=5000\r\n"
               "budgetalerts=50,90,100\r\nbudgetcommand=\"\"/usr/bin/poff\" -a \"\r\n"
               "gbprice=1.99\r\nallowance=2000\r\n" +
               tail;
    // A key already in the file is overwritten with the default, not removed: periodday becomes 1
    // and budget 0.00. Options without a key, such as budgettime, still don't get one.
    QTest::newRow("set back to the defaults: the stored keys say so")
        << head + "periodday=15\r\nbudget=49.95\r\nbudgetcommand=\"x\"\r\n" + tail
        << BudgetSettings{} << head + "periodday=1\r\nbudget=0.00\r\nbudgetcommand=\r\n" + tail;
    // Keys match regardless of case, and the spelling found in the file is kept; a second
    // periodday beside PeriodDay would leave two values for one option.
    QTest::newRow("a key in another case is replaced where it stands")
        << head + "PeriodDay=7\r\n" + tail << day << head + "PeriodDay=15\r\n" + tail;
    QTest::newRow("into a new section at the end")
        << QByteArray("[Sprog]\r\nsprog=0\r\n") << day
        << QByteArray("[Sprog]\r\nsprog=0\r\n[Tele]\r\nperiodday=15\r\n");
}

void TestBudgetSettings::writtenBytes() {
    QFETCH(QByteArray, before);
    QFETCH(BudgetSettings, settings);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.Ini"));
    QVERIFY(writeFile(path, before));
    IniFile file(path);
    writeBudgetSettings(file, Provider, settings);
    // Compares the whole file, so a change to another section or to a line end fails too.
    QCOMPARE(fileBytes(path), after);
}

// Each row gives the lines of the section and then all eight options, so it also shows that a bad
// value in one doesn't disturb the others.
void TestBudgetSettings::reading_data() {
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<int>("periodday");
    QTest::addColumn<float>("budget");
    QTest::addColumn<int>("budgettime");
    QTest::addColumn<int>("budgetvolume");
    QTest::addColumn<AlertLevels>("budgetalerts");
    QTest::addColumn<QString>("budgetcommand");
    QTest::addColumn<float>("gbprice");
    QTest::addColumn<int>("allowance");
    const AlertLevels levels = DefaultAlertLevels;
    QTest::newRow("nothing stored")
        << QByteArray() << 1 << 0.0f << 0 << 0 << levels << "" << 0.0f << 0;
    QTest::newRow("last day") << QByteArray("periodday=31") << 31 << 0.0f << 0 << 0 << levels << ""
                              << 0.0f << 0;
    // Days run from 1 to 31. Anything outside, or not a number, falls back to 1 and isn't moved to
    // the nearest valid day: 32 gives 1, not 31.
    QTest::newRow("day 0 is the calendar month")
        << QByteArray("periodday=0") << 1 << 0.0f << 0 << 0 << levels << "" << 0.0f << 0;
    QTest::newRow("day 32 is the calendar month")
        << QByteArray("periodday=32") << 1 << 0.0f << 0 << 0 << levels << "" << 0.0f << 0;
    QTest::newRow("not a number") << QByteArray("periodday=x") << 1 << 0.0f << 0 << 0 << levels
                                  << "" << 0.0f << 0;
    // 0x10 reads as 16 here, unlike in the list of alert levels, where hexadecimal is refused.
    QTest::newRow("hexadecimal as every integer")
        << QByteArray("periodday=0x10") << 16 << 0.0f << 0 << 0 << levels << "" << 0.0f << 0;
    QTest::newRow("an amount") << QByteArray("budget=49.95") << 1 << 49.95f << 0 << 0 << levels
                               << "" << 0.0f << 0;
    // 123456.78 has nine characters; the first eight are 123456.7, and the last digit is dropped,
    // not rounded.
    QTest::newRow("an amount is read from 8 characters")
        << QByteArray("budget=123456.78") << 1 << 123456.7f << 0 << 0 << levels << "" << 0.0f << 0;
    QTest::newRow("negative limits are none")
        << QByteArray("budget=-5\r\nbudgettime=-1\r\nbudgetvolume=-2\r\ngbprice=-1\r\n"
                      "allowance=-3")
        << 1 << 0.0f << 0 << 0 << levels << "" << 0.0f << 0;
    QTest::newRow("levels") << QByteArray("budgetalerts=90, 50") << 1 << 0.0f << 0 << 0
                            << AlertLevels{50, 90} << "" << 0.0f << 0;
    QTest::newRow("levels that do not read are the default")
        << QByteArray("budgetalerts=50,x") << 1 << 0.0f << 0 << 0 << levels << "" << 0.0f << 0;
    // The quotes enclose only the path and not the whole value, so they belong to the command and
    // must be kept.
    QTest::newRow("a command") << QByteArray("budgetcommand=\"/usr/bin/poff\" -a") << 1 << 0.0f << 0
                               << 0 << levels << "\"/usr/bin/poff\" -a" << 0.0f << 0;
    QTest::newRow("volume")
        << QByteArray("budgetvolume=5000\r\ngbprice=1.99\r\nallowance=2000\r\nbudgettime=90") << 1
        << 0.0f << 90 << 5000 << levels << "" << 1.99f << 2000;
}

void TestBudgetSettings::reading() {
    QFETCH(QByteArray, section);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.Ini"));
    // The second section has a periodday of its own; a read that strayed out of [Tele] would
    // return 9 where the row expects 1.
    QVERIFY(writeFile(path, "[Tele]\r\n" + section + "\r\n[Other]\r\nperiodday=9\r\n"));
    IniFile file(path);
    const BudgetSettings b = readBudgetSettings(file, Provider);
    QTEST(b.periodday, "periodday");
    // Fetched by hand and not passed to QTEST, which compares floats with a tolerance.
    QFETCH(float, budget);
    COMPARE_EXACT(b.budget, budget);
    QTEST(int(b.budgettime), "budgettime");
    QTEST(int(b.budgetvolume), "budgetvolume");
    QTEST(b.budgetalerts, "budgetalerts");
    QTEST(b.budgetcommand, "budgetcommand");
    QFETCH(float, gbprice);
    COMPARE_EXACT(b.gbprice, gbprice);
    QTEST(int(b.allowance), "allowance");
}

void TestBudgetSettings::roundTrip() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taksivo.Ini"));
    // No file exists yet, so the first write also has to create it.
    IniFile file(path);
    const BudgetSettings set = everySet();
    writeBudgetSettings(file, Provider, set);
    const AlertState state{QDate(2026, 12, 15), {50, 90}};
    writeAlertState(file, Provider, state);
    // A second object on the same path, so the values come from what was saved and not from
    // anything the first one holds.
    IniFile again(path);
    const BudgetSettings b = readBudgetSettings(again, Provider);
    QCOMPARE(b.periodday, set.periodday);
    COMPARE_EXACT(b.budget, set.budget);
    QCOMPARE(b.budgettime, set.budgettime);
    QCOMPARE(b.budgetvolume, set.budgetvolume);
    QCOMPARE(b.budgetalerts, set.budgetalerts);
    QCOMPARE(b.budgetcommand, set.budgetcommand);
    COMPARE_EXACT(b.gbprice, set.gbprice);
    QCOMPARE(b.allowance, set.allowance);
    QVERIFY(readAlertState(again, Provider) == state);
    // The line ends on both sides show that the state has a line of its own, in the form that the
    // alerts' own text uses.
    QVERIFY(fileBytes(path).contains("\r\nbudgetstate=2026-12-15 50 90\r\n"));
    // A new period with nothing shown yet is stored as such.
    writeAlertState(again, Provider, AlertState{QDate(2027, 1, 15), {}});
    // The shorter state must replace the old one entirely; leftover levels 50 and 90 would silence
    // the new period.
    QVERIFY(readAlertState(again, Provider) == (AlertState{QDate(2027, 1, 15), {}}));
}

// Settings are kept in the units the user enters, while the limits are checked in seconds and
// bytes; this covers the conversion.
void TestBudgetSettings::limitsAndPrice() {
    const BudgetSettings b = everySet();
    const Budget limits = b.limits();
    COMPARE_EXACT(limits.amount, 49.95f);
    // 600 minutes * 60.
    QCOMPARE(limits.seconds, qint64(36000));
    // 5000 MB * 1,000,000, which is more than 32 bits can hold, so the product has to be formed in
    // 64 bits.
    QCOMPARE(limits.bytes, quint64(5000000000));
    QCOMPARE(limits.levels, (AlertLevels{50, 90, 100}));
    const VolumePrice price = b.volumePrice();
    COMPARE_EXACT(price.perGigabyte, 1.99f);
    // The allowance stays in megabytes, unlike the volume limit above.
    QCOMPARE(price.allowanceMegabytes, quint64(2000));
}

QTEST_GUILESS_MAIN(TestBudgetSettings)
#include "tst_budgetsettings.moc"
