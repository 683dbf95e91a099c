// Loading and saving the current provider's profile through the main window: the exact bytes
// of the file, what the old program's files keep, and refused writes.
#include "meter/settings/beregningform.h"
#include "meter/ui/navneform.h"
#include "platform/inifile.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/failingsavefile.h"
#include "tests/support/testapp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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
                             "prcheck2=0\r\nprcheck3=1\r\n"
                             "program=C:\\WINDOWS\\EXPLORER.EXE /root,c:\\windows\\Internet "
                             "Mail.{89292102-4755-11cf-9DC2-00AA006C2B84}\r\n"
                             "program1=C:\\Program Files\\Microsoft Internet\\IEXPLORE.EXE\r\n"
                             "program2=C:\\WINDOWS\\EXPLORER.EXE /root,c:\\windows\\Internet "
                             "News.{89292103-4755-11cf-9DC2-00AA006C2B84}\r\n"
                             "navn1=MS-Mail\r\nnavn2=MS-Explore\r\nnavn3=MS-News\r\n"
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
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstSaveWithoutFile();
    void savingTwiceWritesTheSameBytes();
    void handEditedFileKeepsEverything();
    void loadShowsStoredProfile();
    void loadedTotalIsCutByItsField();
    void controlsHoldTheirSettings();
    void refusedWrite_data();
    void refusedWrite();
    void refusedWriteAtClose();
};

void TestSettings::firstSaveWithoutFile() {
    TestApp app;
    app.start();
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

void TestSettings::loadShowsStoredProfile() {
    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nstart=0.25\r\nminute=0.60\r\ntotal=12.5\r\n"
                "valuta=Dollar\r\ntotalhour=3\r\ncheck1=1\r\nday1=2\r\nprcheck3=0\r\n"
                "startbutton=0\r\n");
    app.t.clock.set(1997, 1, 13, 12, 0); // a Monday inside period 1's default hours
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(f.StartPriceText, QStringLiteral("0.25"));
    QCOMPARE(f.meter.ProviderTotal, 12.5f);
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
    QCOMPARE(app.form1().meter.ProviderTotal, 123456.7f);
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
    QTest::addColumn<int>("fault");
    QTest::newRow("refused file") << int(FailingSaveFile::Fault::RefuseOpen);
    QTest::newRow("disk full part-way") << int(FailingSaveFile::Fault::FailWriteAfter);
    QTest::newRow("rename refused") << int(FailingSaveFile::Fault::FailCommit);
}

void TestSettings::refusedWrite() {
    QFETCH(int, fault);
    const QByteArray stored = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nminute=0.60\r\nprcheck3=0\r\n";
    TestApp app(stored);
    app.start();
    TForm1& f = app.form1();
    f.SettingsFile = std::make_unique<IniFile>(app.iniPath(), [fault](const QString& path) {
        return std::make_unique<FailingSaveFile>(path, FailingSaveFile::Fault(fault), 40);
    });
    f.show();
    QTest::mouseClick(f.Button2, Qt::LeftButton); // start
    app.tick(5);
    QTest::mouseClick(f.Button2, Qt::LeftButton); // stop, which saves
    QCOMPARE(app.t.messages.texts(),
             QStringList{QStringLiteral("Unable to write to %1").arg(app.iniPath())});
    QCOMPARE(app.t.messages.boxes[0].kind, QStringLiteral("general"));
    QCOMPARE(app.iniBytes(), stored);
    QVERIFY(!f.meter.Running);
    QCOMPARE(f.meter.TotalSeconds, std::uint16_t(5));
    // The file object still reads the file as it is.
    QCOMPARE(f.SettingsFile->readString(QStringLiteral("Tele"), QStringLiteral("totalsecund"),
                                        QStringLiteral("none")),
             QStringLiteral("none"));

    // Once the disk takes writes again, the next save lands whole.
    f.SettingsFile = std::make_unique<IniFile>(app.iniPath());
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    QTest::mouseClick(f.Button2, Qt::LeftButton);
    IniFile file(app.iniPath());
    QCOMPARE(file.readString(QStringLiteral("Tele"), QStringLiteral("totalsecund"), {}),
             QStringLiteral("5"));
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
    f.close();
    QVERIFY(!f.isVisible()); // the close goes on
    QCOMPARE(app.t.messages.texts().size(), 1);
    QCOMPARE(app.iniBytes(), stored);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
