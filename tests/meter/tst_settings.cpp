// Loading and saving the current provider's profile through the main window: the exact bytes
// of the file, what the old program's files keep, and refused writes.
#include "meter/settings/beregningform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/navneform.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/failingsavefile.h"
#include "tests/support/inivalues.h"
#include "tests/support/smallfs.h"
#include "tests/support/testapp.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <optional>

#include <unistd.h>

using namespace taksivo;
using namespace taksivo::test;

namespace {
const QByteArray FirstSave = "[Window]\r\nleft=196\r\ntop=223\r\n"
                             "[Ingen/None]\r\nstart=0.12\r\ntotal=0.00\r\nminute=0.47\r\n"
                             "totalhour=0\r\ntotalminute=0\r\ntotalsecund=0\r\nvaluta=Kroner\r\n"
                             "delay=0\r\nday1=1\r\nfromT1=24\r\nfromM1=1\r\ntoT1=23\r\ntoM1=59\r\n"
                             "extra1=0.24\r\nday2=1\r\nfromT2=24\r\nfromM2=0\r\ntoT2=24\r\n"
                             "toM2=0\r\nextra2=0.00\r\nfromT3=19\r\nfromM3=30\r\ntoT3=7\r\n"
                             "toM3=30\r\nextra3=0.32\r\ncheck1=0\r\ncheck2=0\r\ncheck3=0\r\n"
                             "check4=0\r\nbesked=20\r\nradio1=0\r\nport=4\r\nradio3=0\r\n"
                             "radio7=0\r\nselectboss=0\r\nprcheck=0\r\nprcheck1=0\r\n"
                             "prcheck2=0\r\n" +
                             DefaultProgramChoice + DefaultProgramKeys +
                             "startbutton=1\r\n"
                             "[Sprog]\r\nsprog=0\r\n";

// A file as a user may have kept it: comments, blank lines, other letter case, LF line ends,
// keys and sections the program does not know, Danish letters in Windows-1252.
const QByteArray HandEdited = "; my meter\n"
                              "[window]\nLEFT=10\nTop=20\n\n"
                              "[BOSS]\nBoss=Tele\nALLE=1\n\n"
                              "[alleboss]\n1=Tele\n\n"
                              "[tele]\n; the cheap one\nMINUTE=0.60\nnote=keep me\n"
                              "valuta=Bel\xf8"
                              "b\nprcheck3=0\n\n"
                              "[Other]\nx=1\n";

QTime at(const QString& hhmm) {
    return QTime::fromString(hhmm, QStringLiteral("HH:mm"));
}

void setClock(TestApp& app, const QTime& time) {
    app.t.clock.set(1997, 1, 13, time.hour(), time.minute()); // a Monday
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstSaveWithoutFile();
    void savingTwiceWritesTheSameBytes();
    void handEditedFileKeepsEverything();
    void openingReadsProviderAndPlace();
    void blankProviderMeansNone();
    void loadReadsTheNamedProviderOnly();
    void loadShowsStoredProfile();
    void loadedTotalIsCutByItsField();
    void controlsHoldTheirSettings();
    void refusedWrite_data();
    void refusedWrite();
    void refusedWriteAtClose();
    void selection_data();
    void selection();
    void selectionWhileSetupIsShown();
};

void TestSettings::firstSaveWithoutFile() {
    TestApp app;
    app.start();
    app.form1().SaveSettings();
    QCOMPARE(app.iniBytes(), FirstSave);
    app.form1().SaveSettings();
    QCOMPARE(app.iniBytes(), FirstSave);
}

void TestSettings::savingTwiceWritesTheSameBytes() {
    TestApp app(HandEdited);
    app.start();
    app.form1().SaveSettings();
    const QByteArray once = app.iniBytes();
    app.form1().SaveSettings();
    QCOMPARE(app.iniBytes(), once);
}

void TestSettings::handEditedFileKeepsEverything() {
    TestApp app(HandEdited);
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(f.pos(), QPoint(10, 20));
    QCOMPARE(f.MinutePriceText, QStringLiteral("0.60"));
    QCOMPARE(f.CurrencyText, QStringLiteral("Beløb"));
    f.SaveSettings();
    const QByteArray bytes = app.iniBytes();
    // Everything that was there stays, in its place and spelling; the program's values are
    // written where they stand or added at the end of their section.
    const QByteArray expectedStart = "; my meter\r\n"
                                     "[window]\r\nLEFT=10\r\nTop=20\r\n\r\n"
                                     "[BOSS]\r\nBoss=Tele\r\nALLE=1\r\n\r\n"
                                     "[alleboss]\r\n1=Tele\r\n\r\n"
                                     "[tele]\r\n; the cheap one\r\nMINUTE=0.60\r\n"
                                     "note=keep me\r\nvaluta=Bel\xf8"
                                     "b\r\nprcheck3=0\r\n"
                                     "start=0.12\r\ntotal=0.00\r\n";
    QVERIFY2(bytes.startsWith(expectedStart), bytes.constData());
    QVERIFY(bytes.endsWith("startbutton=1\r\n\r\n[Other]\r\nx=1\r\n[Sprog]\r\nsprog=0\r\n"));
    QCOMPARE(bytes.count("[tele]"), 1);
    QCOMPARE(bytes.count("\nminute="), 0); // written over MINUTE, not added again
}

void TestSettings::openingReadsProviderAndPlace() {
    TestApp app("[window]\r\nleft=$20\r\ntop=x\r\n[Boss]\r\nboss=Abcdefghijklmnopqrstuvwxyz\r\n"
                "[Abcdefghijklmnopqrst]\r\nminute=0.33\r\nprcheck3=0\r\n");
    TForm1& f = app.form1();
    QCOMPARE(f.ProviderName, QStringLiteral("Abcdefghijklmnopqrst")); // cut to 20
    QCOMPARE(f.pos(), QPoint(32, 223)); // a top that is no number takes the default
    app.start();
    QCOMPARE(f.MinutePriceText, QStringLiteral("0.33"));
}

// A blank provider name would name no section at all, so nothing could be saved.
void TestSettings::blankProviderMeansNone() {
    TestApp app("[Boss]\r\nboss= \t\r\n");
    QCOMPARE(app.form1().ProviderName, QStringLiteral("Ingen/None"));
    app.start();
    app.form1().SaveSettings();
    IniFile file(app.iniPath());
    QCOMPARE(file.readString(QStringLiteral("Boss"), QStringLiteral("boss"), QStringLiteral("-")),
             QString()); // the state "Ingen/None" leaves the stored name alone
    QCOMPARE(file.readString(QStringLiteral("Ingen/None"), QStringLiteral("minute"), {}),
             QStringLiteral("0.47"));
}

// A load takes the profile of the provider named in memory; the file's current provider is
// changed only by a save.
void TestSettings::loadReadsTheNamedProviderOnly() {
    TestApp app(tele("minute=0.60\r\n[Net]\r\nminute=0.20\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.ProviderName = QStringLiteral("NET");
    f.LoadSettings();
    QCOMPARE(f.ProviderName, QStringLiteral("NET"));
    QCOMPARE(f.MinutePriceText, QStringLiteral("0.20"));
    COMPARE_EXACT(f.CurrentMinutePrice, 0.20f);
    QCOMPARE(IniFile(app.iniPath()).readString(QStringLiteral("Boss"), QStringLiteral("boss"), {}),
             QStringLiteral("Tele"));
    f.SaveSettings();
    IniFile file(app.iniPath());
    QCOMPARE(file.readString(QStringLiteral("Boss"), QStringLiteral("boss"), {}),
             QStringLiteral("NET"));
    QVERIFY(!app.iniBytes().contains("[NET]")); // Net and NET are one section
    QCOMPARE(file.readString(QStringLiteral("net"), QStringLiteral("minute"), {}),
             QStringLiteral("0.20"));
}

void TestSettings::loadShowsStoredProfile() {
    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nstart=0.25\r\nminute=0.60\r\ntotal=12.5\r\n"
                "valuta=Dollar\r\ntotalhour=3\r\ncheck1=1\r\nday1=2\r\nprcheck3=0\r\n"
                "startbutton=0\r\n");
    app.t.clock.set(1997, 1, 13, 12, 0); // a Monday inside period 1's default hours
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(f.StartPriceText, QStringLiteral("0.25"));
    COMPARE_EXACT(f.meter.ProviderTotal, 12.5f);
    QCOMPARE(f.CurrencyText, QStringLiteral("Dollar"));
    QCOMPARE(f.HeaderControl1->panelText(2), QStringLiteral("Dollar"));
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("12.50"));
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.25 / 0.24"));
    QCOMPARE(f.meter.TotalHours, std::uint16_t(3));
    QVERIFY(f.Button2->isHidden());
    QVERIFY(f.forms().BeregningForm->CheckBox1->isChecked());
}

void TestSettings::loadedTotalIsCutByItsField() {
    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\ntotal=123456.78\r\nprcheck3=0\r\n");
    app.start();
    // The setup dialog's total field shows the first 8 characters, and filling it sets the
    // working copy from them.
    COMPARE_EXACT(app.form1().meter.ProviderTotal, 123456.7f);
}

void TestSettings::controlsHoldTheirSettings() {
    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n");
    app.start();
    TForm1& f = app.form1();
    TBeregningForm& setup = *f.forms().BeregningForm;
    setup.CheckBox8->setChecked(true);
    setup.Edit9->setText(QStringLiteral("/usr/bin/mail -x"));
    f.forms().NavneForm->Edit2->setText(QStringLiteral("Web"));
    f.SaveSettings();
    IniFile file(app.iniPath());
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("radio7"), {}),
             QStringLiteral("1"));
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("program"), {}),
             QStringLiteral("/usr/bin/mail -x"));
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("navn2"), {}),
             QStringLiteral("Web"));
    setup.CheckBox8->setChecked(false);
    f.LoadSettings();
    QVERIFY(setup.CheckBox8->isChecked());
}

void TestSettings::refusedWrite_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("open refused") << "open refused";
    QTest::newRow("disk full part-way") << "part-way";
    QTest::newRow("rename refused") << "rename refused";
    QTest::newRow("read-only file") << "read-only file";
    QTest::newRow("read-only folder") << "read-only folder";
}

void TestSettings::refusedWrite() {
    QFETCH(QString, how);
    const QByteArray stored = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nminute=0.60\r\nprcheck3=0\r\n";
    TestApp app(stored);
    app.start();
    TForm1& f = app.form1();
    const QString folder = QFileInfo(app.iniPath()).absolutePath();
    const auto restoreModes = [&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(app.iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    };
    const auto restoreAtEnd = qScopeGuard(restoreModes); // so that the folder can be removed

    // Root passes every mode check: the read-only rows hold it to modes, so that the system
    // itself refuses.
    using Fault = FailingSaveFile::Fault;
    std::optional<Fault> fault;
    std::optional<RootHeldToModes> modes;
    if (how.startsWith(QLatin1String("read-only"))) {
        modes.emplace();
        if (!modes->held())
            QSKIP("Root cannot be held to file modes here.");
    }
    if (how == QLatin1String("read-only file")) {
        QVERIFY(QFile::setPermissions(app.iniPath(), QFile::ReadOwner | QFile::ReadGroup));
    } else if (how == QLatin1String("read-only folder")) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else {
        fault = how == QLatin1String("open refused") ? Fault::RefuseOpen
                : how == QLatin1String("part-way")   ? Fault::FailWriteAfter
                                                     : Fault::FailCommit;
    }
    IniFile::SaveFileFactory factory;
    if (fault)
        factory = [fault](const QString& path) {
            return std::make_unique<FailingSaveFile>(path, *fault, 40);
        };
    f.SettingsFile = std::make_unique<IniFile>(app.iniPath(), factory);
    f.show();
    f.forms().BeregningForm->CheckBox9->setChecked(true); // held only by its box
    QTest::mouseClick(f.Button2, Qt::LeftButton);         // start
    app.tick(5);
    const float providerTotal = f.meter.ProviderTotal;
    const float sessionAmount = f.meter.SessionAmount;
    app.t.messages.expectGeneralError(QStringLiteral("Unable to write to %1").arg(app.iniPath()));
    QTest::mouseClick(f.Button2, Qt::LeftButton); // stop, which saves
    QCOMPARE(app.t.messages.texts(),
             QStringList{QStringLiteral("Unable to write to %1").arg(app.iniPath())});
    QCOMPARE(app.t.messages.boxes[0].kind, QStringLiteral("general"));
    QCOMPARE(app.iniBytes(), stored);
    // Nothing but the settings file and the session log beside it.
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString& name) { return name.startsWith("taksivo.sessions.sqlite"); });
    QCOMPARE(files, QStringList{"taksivo.Ini"});
    // The working copy is what it was: the stop has been made and nothing is lost.
    QVERIFY(!f.meter.Running);
    QCOMPARE(f.meter.TotalSeconds, std::uint16_t(5));
    COMPARE_EXACT(f.meter.ProviderTotal, providerTotal);
    COMPARE_EXACT(f.meter.SessionAmount, sessionAmount);
    QCOMPARE(moneyText(f.meter.ProviderTotal), QStringLiteral("0.00"));
    QCOMPARE(moneyText(f.meter.SessionAmount), QStringLiteral("0.18")); // 0.12 and six seconds
    QCOMPARE(f.MinutePriceText, QStringLiteral("0.60"));
    QVERIFY(f.forms().BeregningForm->CheckBox9->isChecked());
    // The file object still reads the file as it is.
    QCOMPARE(f.SettingsFile->readString(QStringLiteral("Tele"), QStringLiteral("totalsecund"),
                                        QStringLiteral("none")),
             QStringLiteral("none"));

    // Once the disk takes writes again, the next save lands whole.
    restoreModes();
    modes.reset();
    f.SettingsFile = std::make_unique<IniFile>(app.iniPath());
    f.SaveSettings();
    IniFile file(app.iniPath());
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("totalsecund"), {}),
             QStringLiteral("5"));
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("total"), {}),
             QStringLiteral("0.18")); // with the stopped session's amount
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("selectboss"), {}),
             QStringLiteral("1"));
}

void TestSettings::refusedWriteAtClose() {
    const QByteArray stored = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n";
    TestApp app(stored);
    app.start();
    TForm1& f = app.form1();
    f.SettingsFile = std::make_unique<IniFile>(app.iniPath(), [](const QString& path) {
        return std::make_unique<FailingSaveFile>(path, FailingSaveFile::Fault::RefuseOpen);
    });
    f.show();
    app.t.messages.expectGeneralError(QStringLiteral("Unable to write to %1").arg(app.iniPath()));
    f.close();
    QVERIFY(!f.isVisible()); // the close goes on
    QCOMPARE(app.t.messages.texts().size(), 1);
    QCOMPARE(app.iniBytes(), stored);
}

// The minute price that a session start chooses, shown in the main window's last column, and
// kept by the session until it stops. The clock stands on Monday 13-01-1997.
void TestSettings::selection_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QDate>("workingDate"); // moved to in the date window; none: left alone
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("later");      // the clock during the session, and the next start
    QTest::addColumn<QString>("shownLater"); // what the next session start shows

    const QDate monday;
    const QDate sunday(1997, 1, 12);
    QTest::newRow("no period on") << QByteArray() << monday << "12:00"
                                  << "0.12 / 0.47"
                                  << "20:00"
                                  << "0.12 / 0.47";
    QTest::newRow("a session keeps its price past the start of a period")
        << QByteArray("check4=1\r\n") << monday << "19:00"
        << "0.12 / 0.47"
        << "19:45"
        << "0.12 / 0.32";
    QTest::newRow("a period's price does not outlast it")
        << QByteArray("check4=1\r\n") << monday << "19:45"
        << "0.12 / 0.32"
        << "12:00"
        << "0.12 / 0.47";
    QTest::newRow("the working date's weekday decides")
        << QByteArray("check1=1\r\n") << sunday << "12:00"
        << "0.12 / 0.24"
        << "23:59"
        << "0.12 / 0.47";
    QTest::newRow("the system date's weekday does not")
        << QByteArray("check1=1\r\nday1=2\r\n") << sunday << "12:00"
        << "0.12 / 0.47"
        << "13:00"
        << "0.12 / 0.47";
    QTest::newRow("rest of the week leaves out the first period's day")
        << QByteArray("check4=1\r\n") << sunday << "20:00"
        << "0.12 / 0.47"
        << "20:30"
        << "0.12 / 0.47";
    QTest::newRow("a start at 00 is midnight, later than every time")
        << QByteArray("check1=1\r\nday1=2\r\nfromT1=24\r\nfromM1=0\r\ntoT1=6\r\ntoM1=0\r\n"
                      "extra1=0.05\r\n")
        << monday << "00:00"
        << "0.12 / 0.05"
        << "06:00"
        << "0.12 / 0.47";
    QTest::newRow("the second period's outcome replaces the first's")
        << QByteArray("check1=1\r\nday1=2\r\ncheck2=1\r\nday2=2\r\nfromT2=10\r\nfromM2=0\r\n"
                      "toT2=9\r\ntoM2=0\r\nextra2=0.15\r\n")
        << monday << "12:00"
        << "0.12 / 0.15"
        << "09:30"
        << "0.12 / 0.47";
    QTest::newRow("a boundary that is no whole number never matches")
        << QByteArray("check1=1\r\nday1=2\r\nfromM1=-5\r\n") << monday << "12:00"
        << "0.12 / 0.47"
        << "00:00"
        << "0.12 / 0.47";
    QTest::newRow("a price of 0") << QByteArray("check1=1\r\nday1=2\r\nextra1=0\r\n") << monday
                                  << "12:00"
                                  << "0.12 / 0.00"
                                  << "23:59"
                                  << "0.12 / 0.47";
}

void TestSettings::selection() {
    QFETCH(QByteArray, keys);
    QFETCH(QDate, workingDate);
    QFETCH(QString, time);
    QFETCH(QString, shown);
    QFETCH(QString, later);
    QFETCH(QString, shownLater);
    TestApp app(tele(keys));
    setClock(app, at(time));
    app.start();
    TForm1& f = app.form1();
    if (workingDate.isValid())
        f.forms().DatoForm->Calendar1()->setSelectedDate(workingDate);

    f.Button2Click(); // start
    QCOMPARE(f.StatusBar1->panelText(4), shown);
    const float price = f.CurrentMinutePrice;
    QCOMPARE(moneyText(price), shown.section(QLatin1Char(' '), 2));
    COMPARE_EXACT(price, shown.section(QLatin1Char(' '), 2).toFloat());
    setClock(app, at(later));
    app.tick(3);
    COMPARE_EXACT(f.CurrentMinutePrice, price);
    QCOMPARE(f.StatusBar1->panelText(4), shown);

    f.Button2Click(); // stop
    f.Button2Click(); // the next session selects again
    QCOMPARE(f.StatusBar1->panelText(4), shownLater);
}

// While the setup dialog is shown, its minute price field holds the provider's price.
void TestSettings::selectionWhileSetupIsShown() {
    TestApp app(tele());
    setClock(app, at(QStringLiteral("19:45")));
    app.start();
    TForm1& f = app.form1();
    QStringList shown;
    app.t.modals.expect<TBeregningForm>([&](TBeregningForm& s) {
        s.CheckBox5->setChecked(true); // the rest of the week
        s.Edit3->setText(QStringLiteral("0.90"));
        f.SelectTariff();
        shown << f.StatusBar1->panelText(4);
        setClock(app, at(QStringLiteral("12:00")));
        f.SelectTariff();
        shown << f.StatusBar1->panelText(4);
    });
    app.t.modals.showModal(*f.forms().BeregningForm);
    QCOMPARE(shown, (QStringList{QStringLiteral("0.12 / 0.32"), QStringLiteral("0.12 / 0.90")}));
    // Closing without "Luk" discards the typed price.
    f.SelectTariff();
    QCOMPARE(f.StatusBar1->panelText(4), QStringLiteral("0.12 / 0.47"));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
