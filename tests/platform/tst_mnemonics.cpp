/*
 * Checks how shortcut letters are marked in the captions of a window, how the marks are taken out
 * again, and how an event filter keeps Alt with a letter from typing into an input. Qt Test runs a
 * slot once for each row that the slot of the same name ending in _data adds, and QFETCH picks the
 * row's values by column name. The caption tests work on plain strings; the last one builds real
 * widgets and sends them key presses.
 */
#include "platform/widgets/mnemonics.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace taksivo;

class TestMnemonics : public QObject {
    Q_OBJECT
private slots:
    void lettersOfOneWindow_data();
    void lettersOfOneWindow();
    void withoutMnemonic_data();
    void withoutMnemonic();
    void altNeverTypes_data();
    void altNeverTypes();
};

// Captions are served in list order, so an earlier one takes its letter away from those after it.
// A free letter that begins a word goes before one inside a word.
void TestMnemonics::lettersOfOneWindow_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("first letters")
        << QStringList{"Fil", "Vis", "Konfiguration", "Panik", "Om"}
        << QStringList{"&Fil", "&Vis", "&Konfiguration", "&Panik", "&Om"};
    // "Start" after "Sprog": no word begins with a free letter, so the next free one.
    QTest::newRow("taken first letter")
        << QStringList{" Udbyder ", " Begivenhed ", " Sprog ", "Modem",
                       "Start",     "Fortryd",      "Luk",     "Program navne"}
        << QStringList{" &Udbyder ", " &Begivenhed ", " &Sprog ", "&Modem",
                       "S&tart",     "&Fortryd",      "&Luk",     "&Program navne"};
    // P is gone, but the n that begins the second word is free and wins over the nearer r.
    QTest::newRow("a later word first")
        << QStringList{"Provider", "Program names"} << QStringList{"&Provider", "Program &names"};
    // Letters are compared without case: C, l and a are given out in turn, so CLOSE, with C and L
    // gone, gets its O.
    QTest::newRow("case does not count") << QStringList{"Cancel", "close", "Language", "CLOSE"}
                                         << QStringList{"&Cancel", "c&lose", "L&anguage", "CL&OSE"};
    QTest::newRow("quoted word") << QStringList{"Hjælp", "Hide \"Start\""}
                                 << QStringList{"&Hjælp", "Hide \"&Start\""};
    // Both words of the second caption begin with the taken S, so the first free letter inside a
    // word, k, is marked.
    QTest::newRow("quoted word taken") << QStringList{"Skift Udbyder", "Skjul \"Start\""}
                                       << QStringList{"&Skift Udbyder", "S&kjul \"Start\""};
    // Once a and b are both given out, the third caption stays unmarked rather than share a
    // letter.
    QTest::newRow("no letter left")
        << QStringList{"ab", "ab", "ba"} << QStringList{"&ab", "a&b", "ba"};
    QTest::newRow("no letters at all")
        << QStringList{"...", "0", "Dato"} << QStringList{"...", "0", "&Dato"};
    // Captions are read as a widget holds them: "&&" is a "&" of the text.
    QTest::newRow("ampersand kept")
        << QStringList{"A && B", "Auto"} << QStringList{"&A && B", "A&uto"};
    // A mark already in a caption does not bind the choice: S begins the word and is free, so the
    // mark moves there from k.
    QTest::newRow("marked again") << QStringList{"S&kift", "&Afslut"}
                                  << QStringList{"&Skift", "&Afslut"};
    QTest::newRow("Danish letters")
        << QStringList{"Åben", "Ændr", "Øl", "Å"} << QStringList{"&Åben", "&Ændr", "&Øl", "Å"};
}

void TestMnemonics::lettersOfOneWindow() {
    QFETCH(QStringList, captions);
    QFETCH(QStringList, marked);
    QCOMPARE(withMnemonics(captions), marked);
    // Marking must leave the readable text as it was. The taksivo:: prefix is needed because the
    // slot withoutMnemonic hides the free function inside this class.
    for (qsizetype i = 0; i < captions.size(); ++i)
        QCOMPARE(taksivo::withoutMnemonic(marked[i]), taksivo::withoutMnemonic(captions[i]));
}

void TestMnemonics::withoutMnemonic_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("plain");
    QTest::newRow("none") << "Luk"
                          << "Luk";
    QTest::newRow("first") << "&Luk"
                           << "Luk";
    QTest::newRow("inside") << "S&tart"
                            << "Start";
    QTest::newRow("doubled") << "A && B"
                             << "A & B";
    // An ampersand with no character after it marks nothing and stays in the text.
    QTest::newRow("last alone") << "A&"
                                << "A&";
}

void TestMnemonics::withoutMnemonic() {
    QFETCH(QString, caption);
    QFETCH(QString, plain);
    QCOMPARE(taksivo::withoutMnemonic(caption), plain);
}

void TestMnemonics::altNeverTypes_data() {
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("typed");
    QTest::newRow("field, Alt+F") << false << int(Qt::AltModifier) << "";
    QTest::newRow("field, Alt+Shift+F") << false << int(Qt::AltModifier | Qt::ShiftModifier) << "";
    QTest::newRow("field, F") << false << int(Qt::NoModifier) << "f";
    // Windows' AltGr is Ctrl+Alt, and it types.
    QTest::newRow("field, Ctrl+Alt+F")
        << false << int(Qt::ControlModifier | Qt::AltModifier) << "f";
    QTest::newRow("list, Alt+F") << true << int(Qt::AltModifier) << "";
    QTest::newRow("list, F") << true << int(Qt::NoModifier) << "f";
}

void TestMnemonics::altNeverTypes() {
    QFETCH(bool, list);
    QFETCH(int, modifiers);
    QFETCH(QString, typed);
    AltKeysFilter filter;
    // On the application object the filter sees the press before the target does. Qt drops it when
    // it is destroyed at the end of the row, so filters do not pile up.
    qApp->installEventFilter(&filter);
    QWidget window;
    auto* field = new QLineEdit(&window);
    auto* combo = new QComboBox(&window);
    // Without this lineEdit() would be null.
    combo->setEditable(true);
    QWidget* target = list ? static_cast<QWidget*>(combo) : field;
    // An editable box passes keys on to its inner line edit, so the result is read there.
    QLineEdit* text = list ? combo->lineEdit() : field;
    // The key as the desktop sends it: Alt does not change the letter's text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::KeyboardModifiers(modifiers),
                    QStringLiteral("f"));
    // Delivery is immediate and needs neither focus nor a shown window, so the text can be
    // compared right away.
    QApplication::sendEvent(target, &press);
    QCOMPARE(text->text(), typed);
}

QTEST_MAIN(TestMnemonics)
#include "tst_mnemonics.moc"
