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

// Brings up a meter on the given settings bytes with its setup dialog already open, so that a test
// can go straight to editing. The usual round is to edit a field, compare what it shows and which
// messages came, click Button2 ("Luk") and read the file back through app.iniBytes(). The dialog
// is opened with show(), not as a modal, so control returns to the test at once.
struct Setup {
    explicit Setup(const QByteArray& ini) : app(ini) {
        app.start();
        s.show();
    }
    // Must stay the first member: s and f are bound from it, and members are initialised in the
    // order they are declared. Both references are taken before the constructor body calls
    // start().
    TestApp app;
    TBeregningForm& s = *app.forms().BeregningForm;
    TForm1& f = app.form1();

    // Finds a control by its object name, which lets the data rows name their field as text. A
    // wrong name or a wrong type T ends the whole run through qFatal, so callers can use the
    // pointer without a null check.
    template <class T> T* control(const QString& name) {
        T* c = s.findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
};

// A user's edit of a field: typed key by key, or pasted whole.
void edit(QLineEdit* field, bool typed, const QString& text) {
    // With everything selected the new text replaces the old one instead of joining it. Typing
    // sends one key at a time, so the dialog judges each text on the way (7, 70, 700 and so on),
    // while insert() makes a single change. An empty text empties the field only by way of
    // insert(), since keyClicks() would have no key to send.
    field->selectAll();
    if (typed)
        QTest::keyClicks(field, text);
    else
        field->insert(text);
}

} // namespace

// QtTest runs the private slots in the order they are declared and calls a slot once for each row
// of the slot with the same name and "_data" added, so the two names must be changed together.
// Each test builds its own app from its own settings bytes, and no state passes from one row to
// the next.
class TestSetupFields : public QObject {
    Q_OBJECT
private slots:
    void fillingKeepsTheTotal_data();
    void fillingKeepsTheTotal();
    void countersOutOfRangeKept_data();
    void countersOutOfRangeKept();
    void periodTimesChecked_data();
    void periodTimesChecked();
    void delayOutOfRangeKept_data();
    void delayOutOfRangeKept();
    void pricesTakeTheComma_data();
    void pricesTakeTheComma();
    void pastedNonNumberRefused();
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
    // A minute price of 0.60 is 0.01 a second, so seven seconds make 0.07, and the start price of
    // 0 adds nothing. The total goes from 99999.99 to 100000.06.
    app.tick(7); // 0.07
    app.t.carrier.set(1, false);
    app.tick();
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    QCOMPARE(s.Edit5->text(), QStringLiteral("100000.0"));
    // Floats of this size lie 1/128 apart, so 100000.06 is held as 100000.0625. Had the field's
    // "100000.0" been taken back, this would be 100000.0 exactly.
    COMPARE_EXACT(app.form1().meter.ProviderTotal, 100000.0625f);
    if (luk) {
        // Button2 stays disabled until something in the dialog has changed, and a click on it
        // would then do nothing. Typing 0.00 over a start price of 0 counts as a change but leaves
        // the price as it was.
        edit(s.Edit2, true, QStringLiteral("0.00"));
        QTest::mouseClick(s.Button2, Qt::LeftButton);
    } else {
        // Button4 leaves the dialog without storing its fields, so the file is written by closing
        // the main window instead. Both ways must give the same total.
        QTest::mouseClick(s.Button4, Qt::LeftButton);
        app.form1().close();
    }
    QVERIFY(!s.isVisible());
    compareFile(app.iniBytes(), {"Tele/total=100000.06", "Tele/totalsecund=7"});
}

// The rows start from the counters 12, 34 and 56 set in the test, so a refused paste must leave
// one of these. "shown" is the field's text straight after the edit, and "stored" is the entry in
// the file after "Luk".
void TestSetupFields::countersOutOfRangeKept_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // The box that says why, in the general error box for a value out of range; none when
    // the text stands.
    QTest::addColumn<QString>("box");
    const QString range = QStringLiteral("%1 er uden for området 0 til 65535.");
    QTest::newRow("hours pasted 70000") << "Edit6" << false << "70000"
                                        << "12"
                                        << "Tele/totalhour=12" << range.arg(70000);
    // Key by key, 7000 was taken before the fifth digit.
    QTest::newRow("hours typed 70000") << "Edit6" << true << "70000"
                                       << "7000"
                                       << "Tele/totalhour=7000" << range.arg(70000);
    // 9, 99, 999 and 9999 are each within range and taken in turn; only the fifth digit is
    // refused, so the field stands at 9999 and not at the 12 it began with.
    QTest::newRow("hours typed 99999") << "Edit6" << true << "99999"
                                       << "9999"
                                       << "Tele/totalhour=9999" << range.arg(99999);
    // The highest value a counter takes, with 65536 in the next row as the first one refused.
    QTest::newRow("hours pasted 65535") << "Edit6" << false << "65535"
                                        << "65535"
                                        << "Tele/totalhour=65535" << QString();
    QTest::newRow("minutes pasted 65536") << "Edit7" << false << "65536"
                                          << "34"
                                          << "Tele/totalminute=34" << range.arg(65536);
    // This number does not fit in 32 bits either. The message must still quote it in full, not a
    // wrapped or cut value, and so it is passed to arg() as text.
    QTest::newRow("seconds pasted 99999999999")
        << "Edit8" << false << "99999999999"
        << "56"
        << "Tele/totalsecund=56" << range.arg(QStringLiteral("99999999999"));
    QTest::newRow("seconds pasted -1") << "Edit8" << false << "-1"
                                       << "56"
                                       << "Tele/totalsecund=56" << range.arg(-1);
    // Digits followed by letters are not read as 12. The text is refused as no whole number, with
    // another message than the one for range.
    QTest::newRow("seconds pasted 12abc") << "Edit8" << false << "12abc"
                                          << "56"
                                          << "Tele/totalsecund=56"
                                          << "\"12abc\" er ikke et helt tal.";
    // An empty field is not refused: it stays empty, gives no message and is stored as 0, not as
    // the earlier 56.
    QTest::newRow("seconds emptied") << "Edit8" << false << ""
                                     << ""
                                     << "Tele/totalsecund=0" << QString();
}

void TestSetupFields::countersOutOfRangeKept() {
    QFETCH(QString, field);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, box);
    Setup t(tele("totalhour=12\r\ntotalminute=34\r\ntotalsecund=56\r\n"));
    QLineEdit* e = t.control<QLineEdit>(field);
    // Only the range message comes in the general error box, which has to be announced to the
    // test's message recorder before the edit brings it up. The message for a text that is no
    // whole number is just recorded. The two are told apart by the words "uden for".
    const bool range = box.contains(QStringLiteral("uden for"));
    if (range)
        t.app.t.messages.expectGeneralError(box);
    edit(e, typed, text);
    QCOMPARE(e->text(), shown);
    // Once, whatever the keys that led there.
    QCOMPARE(t.app.t.messages.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    // "Luk" has to work after a refusal too: the dialog closes, and what goes into the file is the
    // value the field kept.
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    QVERIFY(!t.s.isVisible());
    compareFile(t.app.iniBytes(), {stored});
}

// Where the file gives no times, the defaults apply: period 1 runs from 24:01 to 23:59 and the
// third from 19:30 to 7:30. A refused paste falls back to these. "message" holds the expected
// texts in order, joined with '|' when there is more than one.
void TestSetupFields::periodTimesChecked_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    const QString hour =
        QStringLiteral("\"%1\" kan ikke bruges som time. En time er fra 0 til 24, og 0 er midnat.");
    const QString minute =
        QStringLiteral("\"%1\" kan ikke bruges som minut. Et minut er fra 0 til 59.");
    // The hour typed 2 was taken before the 5; the 5 is refused with a word why.
    QTest::newRow("hour 25 typed") << 0 << "ComboBox9" << true << "25"
                                   << "2"
                                   << "Tele/fromT1=2" << hour.arg(25);
    QTest::newRow("hour 25 typed, English")
        << 1 << "ComboBox9" << true << "25"
        << "2"
        << "Tele/fromT1=2"
        << "\"25\" cannot be used as an hour. An hour is from 0 to 24, and 0 is midnight.";
    // The default hour is stored as 24 and shown as 00, so the refused paste shows 00 again while
    // the file still says 24.
    QTest::newRow("hour 25 pasted") << 0 << "ComboBox9" << false << "25"
                                    << "00"
                                    << "Tele/fromT1=24" << hour.arg(25);
    // Each refused key has its word: the point, then the 5 that makes 75.
    QTest::newRow("hour 7.5 typed")
        << 0 << "ComboBox11" << true << "7.5"
        << "7"
        << "Tele/toT1=7" << hour.arg(QStringLiteral("7.")) + u'|' + hour.arg(75);
    // Pasted whole, 7.5 is judged once and refused once, and the default 23 stays. Typed, the same
    // text gets as far as 7 and draws two messages.
    QTest::newRow("hour 7.5 pasted") << 0 << "ComboBox11" << false << "7.5"
                                     << "23"
                                     << "Tele/toT1=23" << hour.arg(QStringLiteral("7.5"));
    QTest::newRow("hour 24") << 0 << "ComboBox17" << false << "24"
                             << "24"
                             << "Tele/fromT3=24" << QString();
    // Midnight may be entered as 0 or as 24, but the file holds it as 24. The field keeps the 0 as
    // it was entered.
    QTest::newRow("hour 0 is midnight") << 0 << "ComboBox19" << false << "0"
                                        << "0"
                                        << "Tele/toT3=24" << QString();
    QTest::newRow("minute 60 pasted") << 0 << "ComboBox10" << false << "60"
                                      << "01"
                                      << "Tele/fromM1=1" << minute.arg(60);
    // The 6 is taken first and 60 is then refused. The field is set back to the minute it holds,
    // written with two digits as 06, whereas a refused hour goes back to a plain 2.
    QTest::newRow("minute 60 typed, English")
        << 1 << "ComboBox10" << true << "60"
        << "06"
        << "Tele/fromM1=6"
        << "\"60\" cannot be used as a minute. A minute is from 0 to 59.";
    QTest::newRow("minute 59 typed") << 0 << "ComboBox12" << true << "59"
                                     << "59"
                                     << "Tele/toM1=59" << QString();
    QTest::newRow("minute -5 pasted") << 0 << "ComboBox20" << false << "-5"
                                      << "30"
                                      << "Tele/toM3=30" << minute.arg(-5);
    // Read as a floating-point number 1e1 would be 10, a valid minute. The row holds the field to
    // plain digits.
    QTest::newRow("minute 1e1 pasted") << 0 << "ComboBox18" << false << "1e1"
                                       << "30"
                                       << "Tele/fromM3=30" << minute.arg(QStringLiteral("1e1"));
}

void TestSetupFields::periodTimesChecked() {
    QFETCH(int, language);
    QFETCH(QString, list);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    // check1 and check4 switch on period 1 and the rest of the week, the two periods whose lists
    // the rows edit. The [Sprog] section is added only for English, as a file without it gives
    // Danish.
    Setup t(tele("check1=1\r\ncheck4=1\r\n") +
            (language ? QByteArray("[Sprog]\r\nsprog=1\r\n") : QByteArray()));
    t.s.selectTab(1);
    QComboBox* l = t.control<QComboBox>(list);
    edit(l->lineEdit(), typed, text);
    QCOMPARE(l->currentText(), shown);
    // Splitting an empty text would give a list of one empty string, not an empty list, so the
    // case without messages is handled apart.
    QCOMPARE(t.app.t.messages.texts(), message.isEmpty() ? QStringList() : message.split(u'|'));
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    QVERIFY(!t.s.isVisible());
    compareFile(t.app.iniBytes(), {stored});
}

// All rows paste over a stored delay of 15. The upper limit is 2147483647, far above the 65535 of
// the counters, so the two kinds of field need separate range texts.
void TestSetupFields::delayOutOfRangeKept_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("box");
    QTest::newRow("in range") << "45"
                              << "45"
                              << "Tele/delay=45" << QString();
    QTest::newRow("beyond 32 bits") << "99999999999"
                                    << "15"
                                    << "Tele/delay=15"
                                    << "99999999999 er uden for området 0 til 2147483647.";
    QTest::newRow("letters after digits") << "12abc"
                                          << "15"
                                          << "Tele/delay=15"
                                          << "\"12abc\" er ikke et helt tal.";
}

// The delay is never silently another number than the one typed.
void TestSetupFields::delayOutOfRangeKept() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, box);
    Setup t(tele("delay=15\r\n"));
    if (box.contains(QStringLiteral("uden for")))
        t.app.t.messages.expectGeneralError(box);
    edit(t.s.Edit10, false, text);
    QCOMPARE(t.s.Edit10->text(), shown);
    QCOMPARE(t.app.t.messages.texts(), box.isEmpty() ? QStringList() : QStringList{box});
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    compareFile(t.app.iniBytes(), {stored});
}

// A price typed the Danish way: the comma is the point, in every price field; a text that is
// still no number is refused where it is seen, never taken as another number.
void TestSetupFields::pricesTakeTheComma_data() {
    // Start and minute price are stored as the text in the field, so 0.5 stays "0.5". The total
    // and the period prices are stored with two decimals, so 0.3 becomes 0.30 and 12.5 becomes
    // 12.50.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    // The comma has already become a point when the text is judged, so the message for "0,5,"
    // quotes "0.5.", not what was typed.
    const QString refused = QStringLiteral("\"%1\" er ikke et tal. Feltet beholder sin pris.");
    QTest::newRow("minute price 0,50") << "Edit3"
                                       << "0,50"
                                       << "0.50"
                                       << "Tele/minute=0.50" << QString();
    QTest::newRow("start price 1,25") << "Edit2"
                                      << "1,25"
                                      << "1.25"
                                      << "Tele/start=1.25" << QString();
    QTest::newRow("total 12,5") << "Edit5"
                                << "12,5"
                                << "12.5"
                                << "Tele/total=12.50" << QString();
    QTest::newRow("period price 0,3") << "ComboBox13"
                                      << "0,3"
                                      << "0.3"
                                      << "Tele/extra1=0.30" << QString();
    QTest::newRow("rest of week price 1,05") << "ComboBox21"
                                             << "1,05"
                                             << "1.05"
                                             << "Tele/extra3=1.05" << QString();
    // The second separator is refused; what was typed before it stands.
    QTest::newRow("minute price 0,5,") << "Edit3"
                                       << "0,5,"
                                       << "0.5"
                                       << "Tele/minute=0.5" << refused.arg(QStringLiteral("0.5."));
    QTest::newRow("period price 1.2,") << "ComboBox8"
                                       << "1.2,"
                                       << "1.2"
                                       << "Tele/extra2=1.20" << refused.arg(QStringLiteral("1.2."));
}

void TestSetupFields::pricesTakeTheComma() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    Setup t(tele("check1=1\r\ncheck2=1\r\ncheck4=1\r\nminute=0.25\r\n"));
    // The field may be a line edit or a combo box, so it is looked up as a plain QWidget. The
    // first cast gives null for a combo box, and e is then taken from the list's own line edit.
    QWidget* w = t.control<QWidget>(field);
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    if (auto* list = qobject_cast<QComboBox*>(w)) {
        t.s.selectTab(1);
        e = list->lineEdit();
    }
    e->selectAll();
    // Key by key, as the user types, through the dialog's key filter.
    QTest::keyClicks(w, text);
    QCOMPARE(e->text(), shown);
    QCOMPARE(t.app.t.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    QVERIFY(!t.s.isVisible());
    compareFile(t.app.iniBytes(), {stored});
}

// A text put in by other means than typing (pasted from the field's menu) that is no price
// is refused as well; the field shows the price it keeps.
void TestSetupFields::pastedNonNumberRefused() {
    Setup t(tele("minute=0.25\r\n"));
    t.s.Edit3->selectAll();
    t.s.Edit3->insert(QStringLiteral("abc"));
    QCOMPARE(t.s.Edit3->text(), QStringLiteral("0.25"));
    QCOMPARE(t.app.t.messages.texts(),
             QStringList{QStringLiteral("\"abc\" er ikke et tal. Feltet beholder sin pris.")});
    // The price in use follows the field at once, without waiting for "Luk": it stays 0.25 after
    // the refusal and becomes 2.5 after the next paste.
    COMPARE_EXACT(t.f.CurrentMinutePrice, 0.25f);
    t.s.Edit3->selectAll();
    t.s.Edit3->insert(QStringLiteral("2,5"));
    QCOMPARE(t.s.Edit3->text(), QStringLiteral("2.5"));
    COMPARE_EXACT(t.f.CurrentMinutePrice, 2.5f);
    // Still the one message from "abc": a pasted comma is turned into a point without a word.
    QCOMPARE(t.app.t.messages.texts().size(), 1);
}

// The field holds a command line, not a bare path. A path with a blank or a double quote is put in
// double quotes, and a double quote inside it is written three times, which QProcess::splitCommand
// reads as one literal quote. Thus my"mail becomes "my"""mail". Single quotes and backslashes mean
// nothing special there and need no quoting.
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
    // An empty choice stands for a cancelled file dialog, so the field must keep the /bin/news
    // that the settings gave it.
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
    // Four quotes end the text: three for the quote that belongs to the name and one that closes
    // the quoted part.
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
    // Choosing a file counts as a change and enables "Luk"; a cancelled choice does not. The rest
    // of the test needs a chosen file, so the cancelled row ends here.
    QCOMPARE(t.s.Button2->isEnabled(), !chosen.isEmpty());
    if (chosen.isEmpty())
        return;
    // The launcher starts the chosen file whole.
    QCOMPARE(QProcess::splitCommand(e->text()), QStringList{chosen});
    QTest::mouseClick(t.s.Button2, Qt::LeftButton);
    // A meter with its program box ticked may start programs at start-up, so the record is emptied
    // to leave only what RunProgram starts. RunProgram takes the number of the edit field and must
    // hand over the field's text unchanged, quotes included.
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

// Three kinds of path that cannot come back from the file unchanged: a letter with no place in the
// file's one-byte character set, a line break that would end the entry early, and a path of 1105
// characters.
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
    // The refusal comes at the choice, not at the save: the old program stays in the field, and
    // with nothing changed "Luk" stays disabled.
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
    // The script creates an empty file named after the path it was started by, with ".ran" added.
    // That marker proves which file ran, even when its name holds blanks or quotes.
    QVERIFY(writeFile(program, "#!/bin/sh\n: > \"$0.ran\"\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Declared outside the block so that the bytes outlive the first meter, which is gone before
    // the second one starts, as in a real restart.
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
    // Exactly one start is expected, as only prcheck is set. The app under test merely records the
    // command, so the real starter is then given that recorded text.
    QCOMPARE(again.t.programs.started.size(), 1);
    DetachedProgramStarter real;
    QCOMPARE(real.start(again.t.programs.started.front()), ProgramStarted);
    // The program runs detached, so a successful start does not mean it has finished. The check is
    // repeated until the marker appears or the time runs out.
    QTRY_VERIFY(QFileInfo::exists(program + QStringLiteral(".ran")));
    // Just the program and its marker. A path cut at a blank or a quote would have left its marker
    // under another name, or none.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

// The path chosen for one row is what the file dialog offers when it is opened for another row, in
// place of the "*.exe" of a first opening. It is offered as the bare path.
void TestSetupFields::programDialogCarriesOver() {
    Setup t(tele("prcheck=1\r\nprcheck1=1\r\n"));
    t.s.selectTab(4);
    t.app.t.files.chosen = QStringLiteral("/opt/tools/mail");
    QTest::mouseClick(t.s.Button12, Qt::LeftButton);
    // Makes the second choice a cancel, so the test can also see that the first row's field is
    // left alone.
    t.app.t.files.chosen.clear();
    QTest::mouseClick(t.s.Button1, Qt::LeftButton);
    QCOMPARE(t.app.t.files.asked.size(), std::size_t(2));
    QCOMPARE(t.app.t.files.asked[1].fileName, QStringLiteral("/opt/tools/mail"));
    QCOMPARE(t.s.Edit9->text(), QStringLiteral("/opt/tools/mail"));
}

// Supplies main() with a QApplication, which widgets need. The .moc file has to be included after
// it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSetupFields)
#include "tst_setupfields.moc"
