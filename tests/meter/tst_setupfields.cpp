// What the setup dialog's fields store: filling them changes no figure, typed counters and
// period times outside their range keep the stored value, and the program rows' "..."
// buttons put the chosen file into their field.
#include "meter/settings/beregningform.h"
#include "platform/programstart.h"
#include "tests/support/exact.h"
#include "tests/support/files.h"
#include "tests/support/inivalues.h"
#include "tests/support/testapp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

struct Setup {
    explicit Setup(const QByteArray& ini) : app(ini) {
        app.start();
        s.show();
    }
    TestApp app;
    TBeregningForm& s = *app.forms().BeregningForm;
    TForm1& f = app.form1();

    template <class T> T* control(const QString& name) {
        T* c = s.findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
};

// A user's edit of a field: typed key by key, or pasted whole.
void edit(QLineEdit* field, bool typed, const QString& text) {
    field->selectAll();
    if (typed)
        QTest::keyClicks(field, text);
    else
        field->insert(text);
}

} // namespace

class TestSetupFields : public QObject {
    Q_OBJECT
private slots:
    void fillingKeepsTheTotal_data();
    void fillingKeepsTheTotal();
    void countersOutOfRangeKept_data();
    void countersOutOfRangeKept();
    void periodTimesChecked_data();
    void periodTimesChecked();
    void programFileChosen_data();
    void programFileChosen();
    void programDialogCarriesOver();
    void programFileNotStorable_data();
    void programFileNotStorable();
    void chosenProgramStartsAfterRestart_data();
    void chosenProgramStartsAfterRestart();
};

void TestSetupFields::fillingKeepsTheTotal_data() {
    QTest::addColumn<bool>("luk");
    QTest::newRow("Luk") << true;
    QTest::newRow("Fortryd") << false;
}

// The total field shows 8 characters; at 100000.00 and more that is not the whole amount.
void TestSetupFields::fillingKeepsTheTotal() {
    QFETCH(bool, luk);
    TestApp app(tele("start=0\r\nminute=0.60\r\ntotal=99999.99\r\nradio1=1\r\nport=1\r\n"));
    app.start();
    app.t.carrier.set(1, true);
    app.tick(7); // 0.07
    app.t.carrier.set(1, false);
    app.tick();
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    QCOMPARE(s.Edit5->text(), QStringLiteral("100000.0"));
    COMPARE_EXACT(app.form1().meter.ProviderTotal, 100000.0625f);
    if (luk) {
        edit(s.Edit2, true, QStringLiteral("0.00"));
        QTest::mouseClick(s.Button2, Qt::LeftButton);
    } else {
        QTest::mouseClick(s.Button4, Qt::LeftButton);
        app.form1().close();
    }
    QVERIFY(!s.isVisible());
    compareFile(app.iniBytes(), {"Tele/total=100000.06", "Tele/totalsecund=7"});
}

void TestSetupFields::countersOutOfRangeKept_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("hours pasted 70000") << "Edit6" << false << "70000"
                                        << "12"
                                        << "Tele/totalhour=12";
    // Key by key, 7000 was taken before the fifth digit.
    QTest::newRow("hours typed 70000") << "Edit6" << true << "70000"
                                       << "7000"
                                       << "Tele/totalhour=7000";
    QTest::newRow("hours pasted 65535") << "Edit6" << false << "65535"
                                        << "65535"
                                        << "Tele/totalhour=65535";
    QTest::newRow("minutes pasted 65536") << "Edit7" << false << "65536"
                                          << "34"
                                          << "Tele/totalminute=34";
    QTest::newRow("seconds pasted 99999999999") << "Edit8" << false << "99999999999"
                                                << "56"
                                                << "Tele/totalsecund=56";
    QTest::newRow("seconds pasted -1") << "Edit8" << false << "-1"
                                       << "56"
                                       << "Tele/totalsecund=56";
    QTest::newRow("seconds emptied") << "Edit8" << false << ""
                                     << ""
                                     << "Tele/totalsecund=0";
}

void TestSetupFields::countersOutOfRangeKept() {
    QFETCH(QString, field);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Setup t(tele("totalhour=12\r\ntotalminute=34\r\ntotalsecund=56\r\n"));
    QLineEdit* e = t.control<QLineEdit>(field);
    edit(e, typed, text);
    QCOMPARE(e->text(), shown);
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    QVERIFY(!t.s.isVisible());
    compareFile(t.app.iniBytes(), {stored});
}

void TestSetupFields::periodTimesChecked_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::newRow("hour 25 typed") << "ComboBox9" << true << "25"
                                   << "2"
                                   << "Tele/fromT1=2";
    QTest::newRow("hour 25 pasted") << "ComboBox9" << false << "25"
                                    << "00"
                                    << "Tele/fromT1=24";
    QTest::newRow("hour 7.5 typed") << "ComboBox11" << true << "7.5"
                                    << "7"
                                    << "Tele/toT1=7";
    QTest::newRow("hour 7.5 pasted") << "ComboBox11" << false << "7.5"
                                     << "23"
                                     << "Tele/toT1=23";
    QTest::newRow("hour 24") << "ComboBox17" << false << "24"
                             << "24"
                             << "Tele/fromT3=24";
    QTest::newRow("hour 0 is midnight") << "ComboBox19" << false << "0"
                                        << "0"
                                        << "Tele/toT3=24";
    QTest::newRow("minute 60 pasted") << "ComboBox10" << false << "60"
                                      << "01"
                                      << "Tele/fromM1=1";
    QTest::newRow("minute 59 typed") << "ComboBox12" << true << "59"
                                     << "59"
                                     << "Tele/toM1=59";
    QTest::newRow("minute -5 pasted") << "ComboBox20" << false << "-5"
                                      << "30"
                                      << "Tele/toM3=30";
    QTest::newRow("minute 1e1 pasted") << "ComboBox18" << false << "1e1"
                                       << "30"
                                       << "Tele/fromM3=30";
}

void TestSetupFields::periodTimesChecked() {
    QFETCH(QString, list);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    Setup t(tele("check1=1\r\ncheck4=1\r\n"));
    t.s.selectTab(1);
    QComboBox* l = t.control<QComboBox>(list);
    edit(l->lineEdit(), typed, text);
    QCOMPARE(l->currentText(), shown);
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    QVERIFY(!t.s.isVisible());
    compareFile(t.app.iniBytes(), {stored});
}

void TestSetupFields::programFileChosen_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");
    QTest::newRow("path with blanks") << 0 << "Button12"
                                      << "Edit9"
                                      << "/opt/my mail/mail"
                                      << "\"/opt/my mail/mail\"";
    QTest::newRow("plain path") << 0 << "Button1"
                                << "Edit4"
                                << "/usr/bin/net"
                                << "/usr/bin/net";
    QTest::newRow("English") << 1 << "Button5"
                             << "Edit11"
                             << "/usr/bin/news reader"
                             << "\"/usr/bin/news reader\"";
    QTest::newRow("cancelled") << 0 << "Button5"
                               << "Edit11"
                               << ""
                               << "/bin/news";
    QTest::newRow("double quote") << 0 << "Button12"
                                  << "Edit9"
                                  << "/opt/my\"mail"
                                  << "\"/opt/my\"\"\"mail\"";
    QTest::newRow("single quote") << 0 << "Button12"
                                  << "Edit9"
                                  << "/opt/o'mail"
                                  << "/opt/o'mail";
    QTest::newRow("both quotes and blanks") << 0 << "Button1"
                                            << "Edit4"
                                            << "/opt/it's \"the\" mail"
                                            << "\"/opt/it's \"\"\"the\"\"\" mail\"";
    QTest::newRow("quote at the end") << 0 << "Button1"
                                      << "Edit4"
                                      << "/opt/mail\""
                                      << "\"/opt/mail\"\"\"\"";
    QTest::newRow("blanks at the ends") << 0 << "Button5"
                                        << "Edit11"
                                        << "/opt/ news "
                                        << "\"/opt/ news \"";
    QTest::newRow("backslash") << 0 << "Button5"
                               << "Edit11"
                               << "/opt/back\\slash"
                               << "/opt/back\\slash";
    QTest::newRow("non-ASCII letters") << 1 << "Button12"
                                       << "Edit9"
                                       << "/opt/Bøger/Ünïcødé €"
                                       << "\"/opt/Bøger/Ünïcødé €\"";
}

void TestSetupFields::programFileChosen() {
    QFETCH(int, language);
    QFETCH(QString, button);
    QFETCH(QString, field);
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    Setup t(tele("prcheck=1\r\nprcheck1=1\r\nprcheck2=1\r\nprogram2=/bin/news\r\n[Sprog]\r\n"
                 "sprog=" +
                 QByteArray::number(language) + "\r\n"));
    t.s.selectTab(4);
    t.app.t.files.chosen = chosen;
    QTest::mouseClick(t.control<QPushButton>(button), Qt::LeftButton);

    QCOMPARE(t.app.t.files.asked.size(), std::size_t(1));
    const OpenFileRequest& asked = t.app.t.files.asked.front();
    QCOMPARE(asked.title, language == 0 ? QStringLiteral("Åben") : QStringLiteral("Open"));
    QCOMPARE(asked.filters, language == 0 ? QStringList({"Program (*.EXE)", "Alle filer(*.*)"})
                                          : QStringList({"Program (*.EXE)", "All files(*.*)"}));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("EXE"));
    QCOMPARE(asked.fileName, QStringLiteral("*.exe"));

    QLineEdit* e = t.control<QLineEdit>(field);
    QCOMPARE(e->text(), text);
    QCOMPARE(t.s.Button2->isEnabled(), !chosen.isEmpty());
    if (chosen.isEmpty())
        return;
    // The launcher starts the chosen file whole.
    QCOMPARE(QProcess::splitCommand(e->text()), QStringList{chosen});
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    t.app.t.programs.started.clear();
    t.f.RunProgram(field == "Edit9" ? 9 : field == "Edit4" ? 4 : 11);
    QCOMPARE(t.app.t.programs.started, QStringList{text});
    // Stored so that a reading, which takes one pair of quotes off, gives the field back.
    TestApp second(t.app.iniBytes());
    second.start();
    const QString reloaded = second.forms().BeregningForm->findChild<QLineEdit*>(field)->text();
    QCOMPARE(reloaded, text);
    QCOMPARE(QProcess::splitCommand(reloaded), QStringList{chosen});
}

void TestSetupFields::programFileNotStorable_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("letters without a byte") << 0 << QStringLiteral("/opt/Ωmega/mail");
    QTest::newRow("a line end") << 1 << QStringLiteral("/opt/two\nlines");
    QTest::newRow("longer than a read takes")
        << 0 << QStringLiteral("/opt/") + QString(1100, QLatin1Char('m'));
}

void TestSetupFields::programFileNotStorable() {
    // Written, it would read back as another path, and that file would be started.
    QFETCH(int, language);
    QFETCH(QString, chosen);
    Setup t(tele("prcheck=1\r\nprogram=/bin/mail\r\n[Sprog]\r\nsprog=" +
                 QByteArray::number(language) + "\r\n"));
    t.s.selectTab(4);
    t.app.t.files.chosen = chosen;
    QTest::mouseClick(t.s.Button12, Qt::LeftButton);
    QCOMPARE(t.app.t.messages.texts(),
             QStringList{(language == 0 ? QStringLiteral("Stien kan ikke gemmes i "
                                                         "indstillingerne: %1")
                                        : QStringLiteral("The path cannot be stored in the "
                                                         "settings: %1"))
                             .arg(chosen)});
    QCOMPARE(t.s.Edit9->text(), QStringLiteral("/bin/mail"));
    QVERIFY(!t.s.Button2->isEnabled());
}

void TestSetupFields::chosenProgramStartsAfterRestart_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("blanks") << QStringLiteral("my mail");
    QTest::newRow("double quote") << QStringLiteral("my\"mail");
    QTest::newRow("single quote") << QStringLiteral("o'mail");
    QTest::newRow("both quotes") << QStringLiteral("it's \"the\" mail\"");
    QTest::newRow("backslash") << QStringLiteral("back\\slash");
    QTest::newRow("non-ASCII letters") << QStringLiteral("Bøger æøå");
}

void TestSetupFields::chosenProgramStartsAfterRestart() {
    // The whole way a user goes: choose the file, "Luk", start the meter again; the program
    // starts at start-up, and it is that very file.
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString program = dir.filePath(name);
    QVERIFY(writeFile(program, "#!/bin/sh\n: > \"$0.ran\"\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QByteArray stored;
    {
        Setup t(tele("prcheck=1\r\nprogram=/bin/mail\r\n"));
        t.s.selectTab(4);
        t.app.t.files.chosen = program;
        QTest::mouseClick(t.s.Button12, Qt::LeftButton);
        QTest::mouseClick(t.s.Button2, Qt::LeftButton);
        stored = t.app.iniBytes();
    }
    TestApp again(stored);
    again.start();
    QCOMPARE(again.t.programs.started.size(), 1);
    DetachedProgramStarter real;
    QCOMPARE(real.start(again.t.programs.started.front()), ProgramStarted);
    QTRY_VERIFY(QFileInfo::exists(program + QStringLiteral(".ran")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

void TestSetupFields::programDialogCarriesOver() {
    Setup t(tele("prcheck=1\r\nprcheck1=1\r\n"));
    t.s.selectTab(4);
    t.app.t.files.chosen = QStringLiteral("/opt/tools/mail");
    QTest::mouseClick(t.s.Button12, Qt::LeftButton);
    t.app.t.files.chosen.clear();
    QTest::mouseClick(t.s.Button1, Qt::LeftButton);
    QCOMPARE(t.app.t.files.asked.size(), std::size_t(2));
    QCOMPARE(t.app.t.files.asked[1].fileName, QStringLiteral("/opt/tools/mail"));
    QCOMPARE(t.s.Edit9->text(), QStringLiteral("/opt/tools/mail"));
}

QTEST_MAIN(TestSetupFields)
#include "tst_setupfields.moc"
