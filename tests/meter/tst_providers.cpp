// Provider names typed into the setup dialog: a provider's own profile is never overwritten
// by another's, the list of all providers keeps every entry and finds new ones, and a name
// the settings file cannot carry is refused. And a stored language other than Danish is
// English everywhere.
#include "meter/core/form1.h"
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "platform/widgets/mnemonics.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/inivalues.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// The list text is put directly after the boss line, so keys at its start, such as alle, still
// belong to [Boss] until the text opens a section of its own. Tele and Net have clearly different
// prices and totals: a 0.11 found in Net, or a lost 555.00, shows that one profile was written
// over the other. prcheck3 is set because its default is true on Windows.
QByteArray providers(const QByteArray& list) {
    return "[Boss]\r\nboss=Tele\r\n" + list +
           "[Tele]\r\nprcheck3=0\r\nstart=0.11\r\nminute=0.11\r\ntotal=0.00\r\n"
           "[Net]\r\nprcheck3=0\r\nstart=0.99\r\nminute=0.99\r\ntotal=555.00\r\n";
}

} // namespace

// Each test builds its own application on a settings file given as bytes, works the real windows,
// and then compares the file, the list and the messages. Nothing is carried from one row to the
// next.
class TestProviders : public QObject {
    Q_OBJECT
private slots:
    void typedNames_data();
    void typedNames();
    void unusableNamesRefused_data();
    void unusableNamesRefused();
    void refusalInEnglish();
    void storedLanguageOtherThanDanish_data();
    void storedLanguageOtherThanDanish();
    void listPickedByMouseAndKeys_data();
    void listPickedByMouseAndKeys();
    void everyEntryChoosable_data();
    void everyEntryChoosable();
};

// "Skift Udbyder": the list opens on its first entry; the arrow keys move without choosing,
// Enter, Space or a click chooses the entry, the first as well as any other.
void TestProviders::everyEntryChoosable_data() {
    QTest::addColumn<QString>("keys"); // "D" Down, "U" Up, "E" Enter, "S" Space, "C" a click
    QTest::addColumn<int>("clicked");  // the row a click goes to
    // An empty text means that nothing may be chosen and that the window must still be open after
    // the last key.
    QTest::addColumn<QString>("chosen");
    // The first entry is already current when the window opens, so clicking it changes no
    // selection. A window that reacted only to a change of the current row would fail here.
    QTest::newRow("click on the first") << "C" << 0 << "Tele";
    QTest::newRow("click on the third") << "C" << 2 << "Mail";
    QTest::newRow("Enter on the first") << "E" << 0 << "Tele";
    QTest::newRow("Space on the first") << "S" << 0 << "Tele";
    QTest::newRow("Down, Enter") << "DE" << 0 << "Net";
    // Down, Down, Up goes through rows 1 and 2 and back to 1, which is Net. The move must not
    // choose anything on the way, or the window would close before Enter.
    QTest::newRow("Down, Down, Up, Enter") << "DDUE" << 0 << "Net";
    QTest::newRow("Down, Down, then a click on the first") << "DDC" << 0 << "Tele";
    QTest::newRow("Down alone chooses nothing") << "DD" << 0 << "";
}

void TestProviders::everyEntryChoosable() {
    QFETCH(QString, keys);
    QFETCH(int, clicked);
    QFETCH(QString, chosen);
    // The list is complete, with three entries and a count of 3, though Mail has no section of its
    // own. It can be chosen all the same.
    TestApp app(providers("alle=3\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n3=Mail\r\n"));
    app.start();
    bool openAfterKeys = false;
    // The handler has to be registered before the menu action is triggered, since it works on the
    // window while that action has it open. The captured references stay valid because the action
    // is triggered within this function.
    app.t.modals.expect<TBossSelectionForm>([&](TBossSelectionForm& b) {
        QListView* list = b.ListBox1;
        QCOMPARE(list->currentIndex().row(), 0);
        for (const QChar key : keys) {
            // Only the last key may close the window. If an arrow key chose an entry, the final
            // provider could still be right by chance, and this check would be the one to notice.
            QVERIFY2(b.isVisible(), "chosen before the last key");
            switch (key.unicode()) {
            case u'D':
                QTest::keyClick(list, Qt::Key_Down);
                break;
            case u'U':
                QTest::keyClick(list, Qt::Key_Up);
                break;
            case u'E':
                QTest::keyClick(list, Qt::Key_Return);
                break;
            case u'S':
                QTest::keyClick(list, Qt::Key_Space);
                break;
            default:
                // The rectangle of a row is given in coordinates of the viewport, so the click is
                // sent there and not to the list widget around it.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualRect(b.ListBox1Items->index(clicked)).center());
            }
        }
        openAfterKeys = b.isVisible();
    });
    app.form1().Skiftudbyder->trigger();
    // For the rows that choose Tele this is the telling check: Tele is the provider from the
    // start, so its name afterwards would be the same without any choice.
    QCOMPARE(openAfterKeys, chosen.isEmpty());
    // Closed without a choice, the provider stays.
    QCOMPARE(app.form1().ProviderName, chosen.isEmpty() ? QStringLiteral("Tele") : chosen);
}

// Each row gives the starting file, the typed name, the entries to find in the file afterwards,
// written as section/key=value, and the list the window must then show. The value <missing> stands
// for a key that must not be there.
void TestProviders::typedNames_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("file");
    QTest::addColumn<QStringList>("list");

    const QByteArray listed = "alle=1\r\n[AlleBoss]\r\n1=Tele\r\n";
    // Net has a profile but no place in the list. It must be taken over with its own 0.99 and
    // 555.00 and not filled from Tele, then added as number 2, which raises the count from 1 to 2.
    QTest::newRow("a section that is not listed")
        << providers(listed) << "Net"
        << QStringList{"Net/start=0.99",  "Net/minute=0.99", "Net/total=555.00", "Tele/minute=0.11",
                       "AlleBoss/1=Tele", "AlleBoss/2=Net",  "Boss/alle=2",      "Boss/boss=Net"}
        << QStringList{"Tele", "Net"};
    // The profile is found under [Net] although NET was typed, so its prices are kept. The list,
    // in contrast, takes the spelling that was typed.
    QTest::newRow("a section that is not listed, in other letters")
        << providers(listed) << "NET"
        << QStringList{"Net/minute=0.99", "Net/total=555.00", "AlleBoss/2=NET", "Boss/alle=2"}
        << QStringList{"Tele", "NET"};
    // Reading the list stops at the missing number 2, so Net at number 3 counts as not listed and
    // is put into the gap. With the gap closed the old entry is reached too, and Net appears
    // twice; nothing is dropped.
    QTest::newRow("a section listed after a gap")
        << providers("alle=3\r\n[AlleBoss]\r\n1=Tele\r\n3=Net\r\n") << "Net"
        << QStringList{"Net/minute=0.99", "Net/total=555.00", "AlleBoss/1=Tele",
                       "AlleBoss/2=Net",  "AlleBoss/3=Net",   "Boss/alle=3"}
        << QStringList{"Tele", "Net", "Net"};
    // Without a count the entries themselves decide: 1 and 2 are taken, so the new name gets 3.
    // Its minute price of 0.11 is copied from Tele, the current provider.
    QTest::newRow("a new name, count missing")
        << providers("[AlleBoss]\r\n1=Tele\r\n2=Net\r\n") << "New"
        << QStringList{"AlleBoss/1=Tele", "AlleBoss/2=Net",  "AlleBoss/3=New",
                       "Boss/alle=3",     "New/minute=0.11", "Net/minute=0.99"}
        << QStringList{"Tele", "Net", "New"};
    // Trusting the stored count of 1 would put the new name at number 2 and wipe out Net. The
    // entry must go to 3 and the count be corrected to 3.
    QTest::newRow("a new name, count too small")
        << providers("alle=1\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n") << "New"
        << QStringList{"AlleBoss/1=Tele", "AlleBoss/2=Net", "AlleBoss/3=New", "Boss/alle=3"}
        << QStringList{"Tele", "Net", "New"};
    // The free number 2 is used, and Old becomes visible behind it. The count was already 3 and
    // must stay so, with no number 4 created.
    QTest::newRow("a new name closes a gap")
        << providers("alle=3\r\n[AlleBoss]\r\n1=Tele\r\n3=Old\r\n") << "New"
        << QStringList{"AlleBoss/1=Tele", "AlleBoss/2=New", "AlleBoss/3=Old",
                       "AlleBoss/4=<missing>", "Boss/alle=3"}
        << QStringList{"Tele", "New", "Old"};
    // Names are compared without regard to letter case, so TELE is the Tele already listed: no
    // second entry, no new count, and the list keeps its spelling.
    QTest::newRow("a listed name in other letters")
        << providers(listed) << "TELE"
        << QStringList{"AlleBoss/1=Tele", "AlleBoss/2=<missing>", "Boss/alle=1", "Tele/minute=0.11"}
        << QStringList{"Tele"};
    QTest::newRow("Danish letters and inner blanks")
        << providers(listed) << QString::fromUtf8("Ærø Net 2")
        << QStringList{QString::fromUtf8("AlleBoss/2=Ærø Net 2"),
                       QString::fromUtf8("Boss/boss=Ærø Net 2"),
                       QString::fromUtf8("Ærø Net 2/minute=0.11")}
        << QStringList{"Tele", QString::fromUtf8("Ærø Net 2")};
}

void TestProviders::typedNames() {
    QFETCH(QByteArray, ini);
    QFETCH(QString, name);
    QFETCH(QStringList, file);
    QFETCH(QStringList, list);
    TestApp app(ini);
    app.start();
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    // Pasted, as a user puts a name in.
    s.Edit1->selectAll();
    // Replaces the selected text in one edit. Typed key by key, the field would also pass through
    // every shorter beginning of the name.
    s.Edit1->insert(name);
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QVERIFY(!s.isVisible());
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(0));
    compareFile(app.iniBytes(), file);
    // The file and the list window are checked separately, because a correct file doesn't prove
    // that the window shows the new entry.
    QCOMPARE(app.forms().BossSelectionForm->entries(), list);
}

void TestProviders::unusableNamesRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("closing bracket") << "Net]2";
    QTest::newRow("opening bracket") << "[Net";
    QTest::newRow("equals sign") << "Net=2";
    // Quotes around a value are dropped when it is read, as a quoted price shows, so a name stored
    // like this would come back as a different one.
    QTest::newRow("in double quotes") << "\"Q\"";
    QTest::newRow("one double quote") << "Q\"";
    QTest::newRow("tab inside") << "Net\t2";
    QTest::newRow("control character") << QStringLiteral("Net") + QChar(1);
    QTest::newRow("leading blank") << " Net";
    QTest::newRow("trailing blank") << "Net ";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("empty") << "";
    // This and the next three are sections the program uses for itself. A provider's prices stored
    // there would mix with those settings, and since sections match in any letter case, other
    // spellings are refused as well.
    QTest::newRow("boss") << "boss";
    QTest::newRow("WINDOW") << "WINDOW";
    QTest::newRow("sprog") << "sprog";
    QTest::newRow("AlleBoss") << "AlleBoss";
    QTest::newRow("beyond the code page") << QString::fromUtf8("Ωmega");
}

void TestProviders::unusableNamesRefused() {
    QFETCH(QString, name);
    TestApp app(providers("alle=1\r\n[AlleBoss]\r\n1=Tele\r\n"));
    app.start();
    // Taken after the start, so that anything written while starting is part of the comparison and
    // only the refused name can make a difference.
    const QByteArray stored = app.iniBytes();
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    s.Edit1->selectAll();
    s.Edit1->insert(name);
    s.Button2->setEnabled(true); // the empty name has no edit of its own to enable "Luk"
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QVERIFY(s.isVisible());
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(1));
    QCOMPARE(app.t.messages.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(app.t.messages.boxes[0].text,
             QStringLiteral("Navnet \"") + name +
                 QStringLiteral("\" kan ikke bruges som udbyder. Et navn må ikke være tomt, "
                                "begynde eller slutte med mellemrum eller indeholde [ ] = \" "
                                "eller styretegn, og det må ikke være Boss, AlleBoss, Window "
                                "eller Sprog."));
    // A refusal must leave the file as it was, byte for byte, and the next check makes sure that
    // the running program hasn't switched to the name either.
    QCOMPARE(app.iniBytes(), stored);
    QCOMPARE(app.form1().ProviderName, QStringLiteral("Tele"));
    // The dialog stays usable: a name that can be stored goes through.
    s.Edit1->selectAll();
    s.Edit1->insert(QStringLiteral("Net"));
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QVERIFY(!s.isVisible());
    // Net's total of 555.00 also shows that the refused attempt left nothing behind that spoils
    // the next one.
    compareFile(app.iniBytes(), {"Boss/boss=Net", "Net/total=555.00"});
}

void TestProviders::refusalInEnglish() {
    // The [Sprog] section is passed in with the list, and its value 1 selects English. Except for
    // the language, the case is the same as a refusal in Danish.
    TestApp app(providers("alle=1\r\n[AlleBoss]\r\n1=Tele\r\n[Sprog]\r\nsprog=1\r\n"));
    app.start();
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    s.Edit1->selectAll();
    s.Edit1->insert(QStringLiteral("a]b"));
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QVERIFY(s.isVisible());
    QCOMPARE(app.t.messages.texts(),
             QStringList{"The name \"a]b\" cannot be used for a provider. A name must not be "
                         "empty, begin or end with a blank, or hold [ ] = \" or control "
                         "characters, and it must not be Boss, AlleBoss, Window or Sprog."});
}

void TestProviders::storedLanguageOtherThanDanish_data() {
    QTest::addColumn<QByteArray>("sprog");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("status");
    QTest::newRow("0") << QByteArray("0") << "Fil" << QString::fromUtf8("Opsætning")
                       << QString::fromUtf8("Tryk på Start/Stop");
    // Only 0 is Danish. The values 2, -1 and 7 make sure that the test is for "not 0" and not for
    // "equal to 1", in each of the three places a text is taken from.
    for (const char* value : {"1", "2", "-1", "7"})
        QTest::newRow(value) << QByteArray(value) << "File"
                             << "Configuration"
                             << "Press Start/Stop";
}

void TestProviders::storedLanguageOtherThanDanish() {
    QFETCH(QByteArray, sprog);
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(QString, status);
    TestApp app(tele("[Sprog]\r\nsprog=" + sprog + "\r\n"));
    app.start();
    app.tick();
    // The table's texts and those built where they are shown agree.
    QCOMPARE(withoutMnemonic(app.form1().Fil->title()), menu);
    QCOMPARE(app.forms().BeregningForm->windowTitle(), caption);
    QCOMPARE(app.form1().StatusBar2->panelText(0), status);
}

void TestProviders::listPickedByMouseAndKeys_data() {
    // The number after "click" counts rows from zero, so "click 1" is the second row.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("picked");
    QTest::newRow("click on the second row") << "click 1"
                                             << "Net";
    QTest::newRow("click on the third row") << "click 2" << QString::fromUtf8("Ærø");
    // None of these picks anything: the keys only move, and the entries cannot be edited in
    // place.
    QTest::newRow("down") << "Down"
                          << "";
    QTest::newRow("end") << "End" << "";
    QTest::newRow("up on the first row") << "Up"
                                         << "";
    QTest::newRow("F2") << "F2"
                        << "";
}

// The list window shows the listed providers up to the first gap in rows of 13 pixels, the
// first current, and a pick by mouse puts the name in the provider field and closes.
void TestProviders::listPickedByMouseAndKeys() {
    QFETCH(QString, action);
    QFETCH(QString, picked);
    // The names are stored with one byte per letter, Æ as c6 and ø as f8. A hexadecimal escape
    // runs on for as long as hexadecimal digits follow; the r and the backslash end these two, but
    // a name with a letter from a to f at that point would need a split string. Number 4 is
    // missing, so "After" must not be listed although the count says 5.
    TestApp app("[Boss]\r\nboss=Tele\r\nalle=5\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
                "3=\xc6r\xf8\r\n5=After\r\n[Tele]\r\nprcheck3=0\r\n");
    app.start();
    TBeregningForm& s = *app.forms().BeregningForm;
    TBossSelectionForm& b = *app.forms().BossSelectionForm;
    // The field would otherwise hold the current provider, and an empty field could not serve as
    // the sign that nothing was picked.
    s.Edit1->setText(QString());
    b.show();
    QCOMPARE(b.entries(), (QStringList{"Tele", "Net", QString::fromUtf8("Ærø")}));
    QCOMPARE(b.ListBox1->currentIndex().row(), 0);
    // Rows are expected at 0, 13 and 26 pixels, so the first has no margin above it and there is
    // no gap between them.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(b.ListBox1->visualRect(b.ListBox1Items->index(row)).top(), 13 * row);
    QCOMPARE(b.ListBox1->visualRect(b.ListBox1Items->index(0)).height(), 13);

    if (action.startsWith(QStringLiteral("click "))) {
        // The text "click " has six characters; what follows is the row number.
        const QRect row = b.ListBox1->visualRect(b.ListBox1Items->index(action.mid(6).toInt()));
        QTest::mouseClick(b.ListBox1->viewport(), Qt::LeftButton, {}, row.center());
    } else {
        const auto key = action == "Down"  ? Qt::Key_Down
                         : action == "End" ? Qt::Key_End
                         : action == "Up"  ? Qt::Key_Up
                                           : Qt::Key_F2;
        QTest::keyClick(b.ListBox1, key);
    }
    QCOMPARE(s.Edit1->text(), picked);
    QCOMPARE(b.isVisible(), picked.isEmpty());
    // Picking must not remove or add an entry, and this holds for the window already closed by a
    // click as well.
    QCOMPARE(b.entries().size(), 3);
    // Editing an entry in place would create a line edit as a child of the list, so finding none
    // shows that F2 opened no editor.
    QVERIFY(b.ListBox1->findChildren<QLineEdit*>().isEmpty());
}

// The windows need an application object, which this macro creates before it runs the tests.
QTEST_MAIN(TestProviders)
#include "tst_providers.moc"
