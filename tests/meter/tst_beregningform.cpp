// The setup dialog: what its fields show and write, when its handlers run, its tabs, "Luk",
// "Fortryd", the key filter, the "0" buttons and the automatic-mode warning.
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "meter/settings/providerprofile.h"
#include "meter/ui/infoform.h"
#include "meter/ui/navneform.h"
#include "meter/ui/startform.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/failingsavefile.h"
#include "tests/support/testapp.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QStringListModel>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// The program started with `ini`, and its setup dialog opened.
struct Setup {
    // Starting the program can itself show windows and message boxes, so both records are emptied
    // before the dialog opens; a test then counts what its own steps caused. With `open` false the
    // dialog is not shown here, which is enough for checking sizes and list items.
    explicit Setup(const QByteArray& ini = tele(), bool open = true) : app(ini) {
        app.start();
        app.t.modals.clearShown();
        app.t.messages.boxes.clear();
        if (open)
            s.show();
    }
    // Must stay ahead of the two references: members are initialised in the order they are
    // declared, and `s` and `f` bind to forms that `app` hands out. Both are bound before start()
    // runs in the constructor's body, so the forms have to exist as soon as the TestApp is
    // constructed.
    TestApp app;
    TBeregningForm& s = *app.forms().BeregningForm;
    TForm1& f = app.form1();

    // Looks the control up by its object name. A name that is missing, or that belongs to a
    // control of another type than T, ends the whole test program through qFatal, so callers use
    // the result without a null check.
    template <class T = QWidget> T* control(const QString& name) {
        T* c = s.findChild<T*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // Shows the page that holds `control`, as a click on its tab does.
    void showPageOf(const QWidget* control) {
        // The two lists belong together by position: a control on Panel3 is found at i = 2 and
        // gets tab 1. An outer panel is an ancestor of what lies on the panels inside it too, so
        // the first match counts and Panel1 has to come last.
        const QList<QWidget*> panels{s.Panel5, s.Panel4, s.Panel3, s.Panel2, s.Panel1};
        const int tabs[] = {4, 3, 1, 2, 0};
        for (int i = 0; i < panels.size(); ++i) {
            if (panels[i]->isAncestorOf(control)) {
                // Setting the index by program does not change the page, as tabRunsOnlyOnUserClick
                // checks, so the handler is called here by hand.
                s.TabControl1->setCurrentIndex(tabs[i]);
                s.TabControl1Change();
                return;
            }
        }
    }
    // Serves the tests as a probe for handlers: a change handler enables "Luk", so a test disables
    // the button by hand, makes one change and looks here. Enabled means that a handler ran,
    // disabled that none did. Right after the dialog opens the button is disabled as well.
    bool closeEnabled() const { return s.Button2->isEnabled(); }
    // Adds the comparison's result as 0 or 1, so boxes of another kind, such as "general", do not
    // count.
    int informationBoxes() const {
        int n = 0;
        for (const auto& box : app.t.messages.boxes)
            n += box.kind == QLatin1String("information");
        return n;
    }
};

// Selecting the old text first makes the first key replace it. The characters arrive as key
// events, one by one, so the key filter and the change handler see each of them, which setText
// would not give. An empty `text` sends no key and leaves the field as it was.
void typeOver(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
}

// The selection is made in the list's line edit, which exists just for an editable list; for one
// that is not editable lineEdit() is null. The keys go to the list itself.
void typeOver(QComboBox* list, const QString& text) {
    list->lineEdit()->selectAll();
    QTest::keyClicks(list, text);
}

void click(QAbstractButton* button) {
    // The click lands 6 pixels from the left edge, on the mark of a check box or radio button. The
    // default spot is the middle of the widget, which can lie beyond the caption, where such a
    // button does not react.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QStringList texts(const QList<QComboBox*>& lists) {
    QStringList shown;
    for (const QComboBox* list : lists)
        shown.append(list->currentText());
    return shown;
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// fills the rows for the slot named like it without that ending. The class has no fields: a test
// that needs the program builds its own, so nothing carries over from one test or row to the next.
class TestBeregningForm : public QObject {
    Q_OBJECT
private slots:
    void builtWithItsControls();
    void editableListsAsSetEditableMakesThem_data();
    void editableListsAsSetEditableMakesThem();
    void defaultPeriodRows();
    void storedPeriodsShown();
    void outOfRangeSelectsNothing_data();
    void outOfRangeSelectsNothing();
    void periodListsWrite_data();
    void periodListsWrite();
    void periodsSurviveReload();
    void dayFromName_data();
    void dayFromName();
    void englishWeekdayChoice();
    void periodBoxEnablesItsRow();
    void programRowBoxes();

    void editFieldsRunOnEveryDifferentText_data();
    void editFieldsRunOnEveryDifferentText();
    void editFieldsWriteTheWorkingCopy_data();
    void editFieldsWriteTheWorkingCopy();
    void checkBoxesRunOnEveryChange_data();
    void checkBoxesRunOnEveryChange();
    void radioButtonsRunWhenChecked();
    void listsRunOnlyOnUserChoice_data();
    void listsRunOnlyOnUserChoice();
    void tabRunsOnlyOnUserClick();

    void totalCutToItsField();
    void delayPoints_data();
    void delayPoints();
    void limitPointRemoved();
    void limitListFollowsItsBox();

    void closeDisabledAfterActivation();
    void firstTypedDigitEnablesClose_data();
    void firstTypedDigitEnablesClose();
    void keyFilter_data();
    void keyFilter();
    void keyFilterLeavesNavigation();
    void tabPages_data();
    void tabPages();
    void modemThenLanguage();
    void automaticModeShowsTheFirstPage();
    void cancelReloads_data();
    void cancelReloads();
    void enterRunsCloseOnlyWhileEnabled();
    void escapeDoesNothing();
    void closeOpensOnFirstTabNextTime();

    void closeAddsNewProvider();
    void closeTakesTheFields();
    void closeTakesLanguage();
    void cancelKeepsLanguage();
    void refusedWriteStopsClose();
    void zeroButtons_data();
    void zeroButtons();

    void automaticModeWarning_data();
    void automaticModeWarning();
    void portChoiceWarnsOnlyInAutomaticMode();
    void noWarningForANetworkPort_data();
    void noWarningForANetworkPort();
    void startRowsByPlatform();
    void startUpLoadDoesNotWarn();
    void programNamesLeaveCloseDisabled();
};

// Holds the dialog to fixed pixel sizes and to the contents of its lists. The long lists are
// checked by their count together with a few items at the ends and at a change of step, which pins
// the items between them without naming them.
void TestBeregningForm::builtWithItsControls() {
    Setup t(tele(), false);
    TBeregningForm& s = t.s;
    QCOMPARE(s.size(), QSize(442, 312));
    QCOMPARE(s.font().pixelSize(), 11);
    QCOMPARE(s.TabControl1->count(), 5);
    QCOMPARE(s.Panel1->geometry(), QRect(4, 24, 434, 245));
    QCOMPARE(s.Button4->geometry(), QRect(264, 280, 81, 25));
    QCOMPARE(s.Button2->geometry(), QRect(352, 280, 81, 25));
    // Being the default button is what lets Enter in a field run "Luk";
    // enterRunsCloseOnlyWhileEnabled depends on it.
    QVERIFY(s.Button2->isDefault());
    QCOMPARE(s.Edit1->geometry(), QRect(15, 16, 153, 21));
    QCOMPARE(s.Edit10->width(), 130);
    QCOMPARE(s.Edit7->geometry(), QRect(72, 16, 40, 21));
    QCOMPARE(s.GroupBox7->pos(), QPoint(8, 180));
    QCOMPARE(s.Label1->font().pixelSize(), 19);
    QVERIFY(s.Label1->font().bold());

    QStringList currencies;
    for (int i = 0; i < s.ComboBox1->count(); ++i)
        currencies.append(s.ComboBox1->itemText(i));
    QCOMPARE(currencies, (QStringList{"Kroner", "Dollar", "Mark", "Yen", "Lire", "Euro"}));
    QVERIFY(s.ComboBox1->isEditable());
    QVERIFY(!s.ComboBox2->isEditable());
    QVERIFY(!s.ComboBox14->isEditable());
    QCOMPARE(s.ComboBox14->count(), 4);
    // The hours run from 01 up to 00, so midnight is the last item, at index 23. That fits the way
    // midnight is stored, as hour 24 and not 0.
    QCOMPARE(s.ComboBox9->count(), 24);
    QCOMPARE(s.ComboBox9->itemText(0), QStringLiteral("01"));
    QCOMPARE(s.ComboBox9->itemText(23), QStringLiteral("00"));
    // The minutes end with 00 as well, so minute 0 stands at index 59 and not at index 0.
    QCOMPARE(s.ComboBox10->count(), 60);
    QCOMPARE(s.ComboBox10->itemText(59), QStringLiteral("00"));
    // Steps of 0.02 from 0.10 to 1.00 give 46 prices, and the 0 in front makes 47. The tests that
    // move by one key rely on this step, going from 0.24 to 0.26 and from 0.32 to 0.34.
    QCOMPARE(s.ComboBox13->count(), 47);
    QCOMPARE(s.ComboBox13->itemText(0), QStringLiteral("0"));
    QCOMPARE(s.ComboBox13->itemText(1), QStringLiteral("0.10"));
    QCOMPARE(s.ComboBox13->itemText(46), QStringLiteral("1.00"));
    // The limits 1 to 4 come first, then steps of 5 from 5 to 200, which are 40 items: 44
    // together. Index 4 is where the step changes, and index 43 is 5 + 39 * 5 = 200.
    QCOMPARE(s.ComboBox16->count(), 44);
    QCOMPARE(s.ComboBox16->itemText(3), QStringLiteral("4"));
    QCOMPARE(s.ComboBox16->itemText(4), QStringLiteral("5"));
    QCOMPARE(s.ComboBox16->itemText(43), QStringLiteral("200"));
    QCOMPARE(s.ComboBox17->geometry(), QRect(136, 80, 41, 21));
    QCOMPARE(s.ComboBox21->geometry(), QRect(328, 80, 81, 21));
    QCOMPARE(s.Edit11->geometry(), QRect(24, 69, 337, 21));
    QCOMPARE(s.Button5->geometry(), QRect(368, 69, 25, 21));
    QCOMPARE(s.Button7->width(), 337);
}

void TestBeregningForm::defaultPeriodRows() {
    TestApp app; // first start: no file, the dialog opens and closes
    app.start();
    TBeregningForm& s = *app.forms().BeregningForm;
    // The lists are named in the order weekday, from hour, from minute, to hour, to minute, price.
    // The third row below has no weekday and so starts with its hour.
    QCOMPARE(
        texts({s.ComboBox2, s.ComboBox9, s.ComboBox10, s.ComboBox11, s.ComboBox12, s.ComboBox13}),
        QStringList({"Søndag", "00", "01", "23", "59", "0.24"}));
    QCOMPARE(texts({s.ComboBox3, s.ComboBox4, s.ComboBox5, s.ComboBox6, s.ComboBox7, s.ComboBox8}),
             QStringList({"Søndag", "00", "00", "00", "00", "0.00"}));
    QCOMPARE(texts({s.ComboBox17, s.ComboBox18, s.ComboBox19, s.ComboBox20, s.ComboBox21}),
             QStringList({"19", "30", "7", "30", "0.32"}));
    // With the three row boxes unticked the lists still show their default values, but none of
    // them may be enabled.
    for (const QCheckBox* box : {s.CheckBox1, s.CheckBox2, s.CheckBox5})
        QVERIFY(!box->isChecked());
    for (const QComboBox* list :
         {s.ComboBox2, s.ComboBox9, s.ComboBox10, s.ComboBox11, s.ComboBox12, s.ComboBox13,
          s.ComboBox3, s.ComboBox4, s.ComboBox5, s.ComboBox6, s.ComboBox7, s.ComboBox8,
          s.ComboBox17, s.ComboBox18, s.ComboBox19, s.ComboBox20, s.ComboBox21})
        QVERIFY2(!list->isEnabled(), qPrintable(list->objectName()));
}

// The stored numbers and the shown texts differ on purpose in these keys: a minute of 5 is shown
// as 05 while an hour of 9 stays 9, hour 24 is shown as 00, a price of 1.5 gets two decimals, and
// weekday 3 is Tirsdag because Sunday counts as 1.
void TestBeregningForm::storedPeriodsShown() {
    Setup t(tele("day2=3\r\nfromT1=9\r\nfromM1=5\r\ntoT3=24\r\nextra3=1.5\r\ndelay=12\r\n"
                 "port=2\r\nbesked=35\r\nvaluta=Yen\r\n"));
    TBeregningForm& s = t.s;
    QCOMPARE(s.ComboBox9->currentText(), QStringLiteral("9"));
    QCOMPARE(s.ComboBox10->currentText(), QStringLiteral("05"));
    QCOMPARE(s.ComboBox19->currentText(), QStringLiteral("00"));
    QCOMPARE(s.ComboBox21->currentText(), QStringLiteral("1.50"));
    QCOMPARE(s.ComboBox3->currentText(), QStringLiteral("Tirsdag"));
    QCOMPARE(s.ComboBox14->currentText(), QStringLiteral("2"));
    QCOMPARE(s.ComboBox16->currentText(), QStringLiteral("35"));
    QCOMPARE(s.Label6->text(), QStringLiteral("Yen"));
    QCOMPARE(s.ComboBox1->currentText(), QStringLiteral("Yen"));
    QCOMPARE(s.Edit10->text(), QStringLiteral("12"));
    QCOMPARE(s.Edit1->text(), QStringLiteral("Tele"));
    QVERIFY(s.BitBtn1->isEnabled());
}

// Weekdays and ports are stored counting from 1 and the lists count from 0, so a valid value
// selects the item one lower: weekday 7 gives item 6 and port 1 gives item 0. A value just outside
// the range must give -1, no selection, and not the nearest item.
void TestBeregningForm::outOfRangeSelectsNothing_data() {
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("item");
    QTest::newRow("weekday 0") << QByteArray("day1=0\r\n") << "ComboBox2" << -1;
    QTest::newRow("weekday 8") << QByteArray("day1=8\r\n") << "ComboBox2" << -1;
    QTest::newRow("weekday 7") << QByteArray("day2=7\r\n") << "ComboBox3" << 6;
    QTest::newRow("port 0") << QByteArray("port=0\r\n") << "ComboBox14" << -1;
    QTest::newRow("port 5") << QByteArray("port=5\r\n") << "ComboBox14" << -1;
    QTest::newRow("port 1") << QByteArray("port=1\r\n") << "ComboBox14" << 0;
}

void TestBeregningForm::outOfRangeSelectsNothing() {
    QFETCH(QByteArray, keys);
    QFETCH(QString, list);
    QFETCH(int, item);
    Setup t(tele(keys));
    QCOMPARE(t.control<QComboBox>(list)->currentIndex(), item);
}

// `typed` chooses between keys and picking an item, `period` is the index into the working copy's
// periods, and `field` names the member to read. So that one int column serves for times and
// prices, `stored` gives a price in hundredths: 1.5 is 150.
void TestBeregningForm::periodListsWrite_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("stored");
    // Midnight reaches the working copy as 24 whichever way it is entered, and a single typed 0
    // already counts as midnight.
    QTest::newRow("hour 00 chosen") << "ComboBox11" << false << "00" << 0 << "ToHour" << 24;
    QTest::newRow("hour 00 typed") << "ComboBox4" << true << "00" << 1 << "FromHour" << 24;
    QTest::newRow("hour 0 typed") << "ComboBox19" << true << "0" << 2 << "ToHour" << 24;
    QTest::newRow("hour 08 typed") << "ComboBox17" << true << "08" << 2 << "FromHour" << 8;
    // Typed key by key: the second digit is refused, the first stays.
    QTest::newRow("hour 25 refused") << "ComboBox9" << true << "25" << 0 << "FromHour" << 2;
    QTest::newRow("minute 00 chosen") << "ComboBox12" << false << "00" << 0 << "ToMinute" << 0;
    QTest::newRow("minute 00 typed") << "ComboBox10" << true << "00" << 0 << "FromMinute" << 0;
    // The 7 is taken, then 75 would pass 59, so the 5 is refused and minute 7 remains.
    QTest::newRow("minute 75 refused") << "ComboBox7" << true << "75" << 1 << "ToMinute" << 7;
    QTest::newRow("minute 30 chosen") << "ComboBox18" << false << "30" << 2 << "FromMinute" << 30;
    QTest::newRow("price typed") << "ComboBox8" << true << "1.5" << 1 << "Price" << 150;
    QTest::newRow("price chosen") << "ComboBox21" << false << "0.98" << 2 << "Price" << 98;
    // Points pass the key filter, so a text without a single digit can be typed here; it has to
    // give a price of 0.
    QTest::newRow("price not a number") << "ComboBox13" << true << "..." << 0 << "Price" << 0;
}

// Makes two rows for each of the 17 editable lists, one per language. ComboBox2 and ComboBox14 are
// missing because they are not editable.
void TestBeregningForm::editableListsAsSetEditableMakesThem_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("language");
    for (const char* list :
         {"ComboBox1", "ComboBox9", "ComboBox10", "ComboBox11", "ComboBox12", "ComboBox13",
          "ComboBox4", "ComboBox5", "ComboBox6", "ComboBox7", "ComboBox8", "ComboBox17",
          "ComboBox18", "ComboBox19", "ComboBox20", "ComboBox21", "ComboBox16"})
        for (const int language : {0, 1})
            QTest::addRow("%s, %s", list, language == 0 ? "Danish" : "English")
                << QString::fromLatin1(list) << language;
}

// The editable lists get their popup when it first opens; closed and open, each looks and
// behaves as a list that QComboBox::setEditable made editable, the way the lists once were.
void TestBeregningForm::editableListsAsSetEditableMakesThem() {
    QFETCH(QString, list);
    QFETCH(int, language);
    // The ticked boxes enable the three period rows and the limit list, so that the lists are
    // compared in their enabled look and can open a popup. The key check4 belongs to the third
    // period row, ComboBox17 to ComboBox21.
    Setup t(tele("check1=1\r\ncheck2=1\r\ncheck4=1\r\ncheck3=1\r\nminute=0.47\r\n"));
    if (language != 0) {
        t.f.Language = language;
        t.f.ApplyLanguage();
        t.s.hide();
        t.s.show();
    }
    QComboBox* l = t.control<QComboBox>(list);
    t.showPageOf(l);
    QVERIFY(l->isVisible());

    // Having the same parent gives the reference the same inherited font and palette as the list
    // it is compared with. It lives on the stack and is declared after `t`, so it is destroyed
    // first and takes itself off its parent; the other way round the parent would delete an object
    // it does not own.
    QComboBox reference(l->parentWidget());
    reference.setEditable(true);
    // These calls have to follow setEditable: that call creates the line edit together with a
    // completer, and a completer can be set or removed only on an editable list.
    reference.setInsertPolicy(QComboBox::NoInsert);
    reference.setCompleter(nullptr);
    for (int i = 0; i < l->count(); ++i)
        reference.addItem(l->itemText(i));
    reference.setGeometry(l->geometry());
    // Adding the first item to an empty list selects it, hence the step back to -1. A text that is
    // not among the items leaves the index at -1, and the edit text is set last because changing
    // the index overwrites it.
    reference.setCurrentIndex(-1);
    reference.setCurrentIndex(reference.findText(l->currentText(), Qt::MatchFixedString));
    reference.setEditText(l->currentText());
    reference.setEnabled(l->isEnabled());
    reference.show();

    for (QComboBox* c : {l, &reference})
        QVERIFY(!c->completer());
    QCOMPARE(l->isEditable(), reference.isEditable());
    QCOMPARE(l->insertPolicy(), reference.insertPolicy());
    QCOMPARE(l->currentIndex(), reference.currentIndex());
    QCOMPARE(l->currentText(), reference.currentText());
    QCOMPARE(l->lineEdit()->text(), reference.lineEdit()->text());
    QCOMPARE(l->lineEdit()->hasFrame(), reference.lineEdit()->hasFrame());
    QCOMPARE(l->lineEdit()->palette(), reference.lineEdit()->palette());
    QCOMPARE(l->lineEdit()->geometry(), reference.lineEdit()->geometry());
    QCOMPARE(l->focusPolicy(), reference.focusPolicy());
    QCOMPARE(l->focusProxy() == l->lineEdit(), reference.focusProxy() == reference.lineEdit());
    QCOMPARE(l->testAttribute(Qt::WA_InputMethodEnabled),
             reference.testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(l->sizeHint(), reference.sizeHint());
    // grab() renders each widget by itself, so it does not matter that the reference lies exactly
    // over the list. The images have to agree pixel for pixel.
    QCOMPARE(l->grab().toImage(), reference.grab().toImage());

    // The first opening of the popup.
    struct Popup {
        bool visible;
        QSize size;
        QImage items;
        Qt::ScrollBarPolicy scrollBar;
        // The class name stands in for the delegate, since the two lists hold different delegate
        // objects that could not be equal.
        QString delegate;
        int current;
    };
    // Everything is read while the popup is open, before hidePopup(). A popup that has not
    // appeared after 2 seconds is recorded as not visible and fails in the test body, because
    // QVERIFY returns without a value and so cannot stand in a lambda that returns a Popup.
    const auto open = [](QComboBox* c) {
        c->showPopup();
        QWidget* popup = c->view()->window();
        const bool visible = QTest::qWaitFor([popup] { return popup->isVisible(); }, 2000);
        Popup shown{visible,
                    popup->size(),
                    c->view()->grab().toImage(),
                    c->view()->verticalScrollBarPolicy(),
                    QString::fromLatin1(c->itemDelegate()->metaObject()->className()),
                    c->view()->currentIndex().row()};
        c->hidePopup();
        return shown;
    };
    // The list has no item view until its popup opens, whereas setEditable has already made one
    // for the reference. findChildren is used because asking a QComboBox for its view() creates
    // it, and both checks must come before the first open().
    QVERIFY(l->findChildren<QAbstractItemView*>().isEmpty());
    QVERIFY(!reference.findChildren<QAbstractItemView*>().isEmpty());
    const Popup ours = open(l);
    const Popup theirs = open(&reference);
    QVERIFY(ours.visible && theirs.visible);
    QCOMPARE(ours.size, theirs.size);
    QCOMPARE(ours.scrollBar, theirs.scrollBar);
    QCOMPARE(ours.delegate, theirs.delegate);
    QCOMPARE(ours.current, theirs.current);
    QCOMPARE(ours.items, theirs.items);
}

void TestBeregningForm::periodListsWrite() {
    QFETCH(QString, list);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(int, period);
    QFETCH(QString, field);
    QFETCH(int, stored);
    // A list in an unticked row is disabled and would take no keys, so the boxes of the three rows
    // are ticked in the stored settings.
    Setup t(tele("check1=1\r\ncheck2=1\r\ncheck4=1\r\n"));
    QComboBox* l = t.control<QComboBox>(list);
    t.showPageOf(l);
    QVERIFY(l->isEnabled());
    if (typed) {
        typeOver(l, text);
    } else {
        // An item text that the list lacks gives -1; the check stops the row there instead of
        // letting index -1 clear the selection.
        const int item = l->findText(text);
        QVERIFY(item >= 0);
        l->setCurrentIndex(item);
        emit l->activated(item); // what the list does when the user picks an item
    }
    const TariffPeriod& p = t.f.Periods[std::size_t(period)];
    // A price is rounded and not cut, as a float times 100 can end just below the whole number and
    // would otherwise lose a hundredth.
    const int value = field == "FromHour"     ? p.FromHour
                      : field == "FromMinute" ? p.FromMinute
                      : field == "ToHour"     ? p.ToHour
                      : field == "ToMinute"   ? p.ToMinute
                                              : int(std::lround(p.Price * 100.0f));
    QCOMPARE(value, stored);
    // The hundredths alone would let a slightly wrong price pass. 98 and 100 are exact as floats,
    // so their quotient is the float nearest to 0.98, the same value that the text 0.98 stands
    // for.
    if (field == "Price")
        COMPARE_EXACT(p.Price, float(stored) / 100.0f);
    QVERIFY(t.closeEnabled());
}

// Takes a period through the whole round: item 23, shown as 00, is saved as hour 24, and a typed
// 1.5 is saved as 1.50. Opening the dialog again must turn both back into the texts 00 and 1.50.
void TestBeregningForm::periodsSurviveReload() {
    Setup t(tele("check1=1\r\n"));
    TBeregningForm& s = t.s;
    t.showPageOf(s.ComboBox11);
    s.ComboBox11->setCurrentIndex(23);
    emit s.ComboBox11->activated(23);
    typeOver(s.ComboBox13, QStringLiteral("1.5"));
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QVERIFY(!s.isVisible());
    const QByteArray ini = t.app.iniBytes();
    QVERIFY(ini.contains("toT1=24\r\n"));
    QVERIFY(ini.contains("extra1=1.50\r\n"));
    s.show();
    QCOMPARE(s.ComboBox11->currentText(), QStringLiteral("00"));
    QCOMPARE(s.ComboBox13->currentText(), QStringLiteral("1.50"));
}

// Numbers the weekdays from 1 for Sunday, so the name at index i gives i + 1 in both languages.
// The last rows expect 0, which is the field's starting value and means that the name was not
// recognised: case and length must match exactly.
void TestBeregningForm::dayFromName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("weekday");
    const char* const danish[] = {"Søndag",  "Mandag", "Tirsdag", "Onsdag",
                                  "Torsdag", "Fredag", "Lørdag"};
    const char* const english[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i) {
        QTest::newRow(danish[i]) << QString::fromUtf8(danish[i]) << i + 1;
        QTest::newRow(english[i]) << QString::fromUtf8(english[i]) << i + 1;
    }
    QTest::newRow("other case") << "søndag" << 0;
    QTest::newRow("short") << "Sun" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestBeregningForm::dayFromName() {
    QFETCH(QString, name);
    QFETCH(int, weekday);
    // 0 is no weekday, so a name that is not recognised can be told from one that set the field.
    int field = 0;
    TBeregningForm::DayFromName(name, field);
    QCOMPARE(field, weekday);
    // A second, unknown name leaves what the first set.
    TBeregningForm::DayFromName(QStringLiteral("Someday"), field);
    QCOMPARE(field, weekday);
}

// From Sunday, weekday 1, two presses of Down reach Tuesday, weekday 3. The number stored must not
// depend on the language of the names, and the row is ticked so that its list takes the keys.
void TestBeregningForm::englishWeekdayChoice() {
    Setup t(tele("check1=1\r\n[Sprog]\r\nsprog=1\r\n"));
    TBeregningForm& s = t.s;
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("Sunday"));
    t.showPageOf(s.ComboBox2);
    QTest::keyClick(s.ComboBox2, Qt::Key_Down);
    QTest::keyClick(s.ComboBox2, Qt::Key_Down);
    QCOMPARE(s.ComboBox2->currentText(), QStringLiteral("Tuesday"));
    QCOMPARE(t.f.Periods[0].Weekday, 3);
}

// Follows one row through on and off. The box stands beside its lists and is not in `row`, since
// it is the one control that must not follow its own state.
void TestBeregningForm::periodBoxEnablesItsRow() {
    Setup t;
    TBeregningForm& s = t.s;
    const QList<QComboBox*> row{s.ComboBox3, s.ComboBox4, s.ComboBox5,
                                s.ComboBox6, s.ComboBox7, s.ComboBox8};
    t.showPageOf(s.CheckBox2);
    QVERIFY(!t.closeEnabled());
    click(s.CheckBox2);
    QVERIFY(s.CheckBox2->isChecked());
    QVERIFY(t.closeEnabled());
    for (const QComboBox* list : row)
        QVERIFY(list->isEnabled());
    QVERIFY(!s.ComboBox9->isEnabled()); // the other rows stay as they were
    click(s.CheckBox2);
    for (const QComboBox* list : row)
        QVERIFY(!list->isEnabled());
    // The box itself has to stay enabled, or the row could not be switched on again.
    QVERIFY(s.CheckBox2->isEnabled());
}

// Program rows work one by one: with prcheck1 set, Edit4 and Button1 are enabled while Edit9 and
// Button12 of another row are not. Switching the row off greys the command but keeps its text, and
// "Luk" saves both the 0 and the command.
void TestBeregningForm::programRowBoxes() {
    Setup t(tele("prcheck1=1\r\nprogram1=C:\\net.exe\r\n"));
    TBeregningForm& s = t.s;
    QVERIFY(s.Edit4->isEnabled());
    QVERIFY(s.Button1->isEnabled());
    QVERIFY(!s.Edit9->isEnabled());
    QVERIFY(!s.Button12->isEnabled());
    t.showPageOf(s.CheckBox10);
    click(s.CheckBox10);
    QVERIFY(!s.Edit4->isEnabled());
    QVERIFY(!s.Button1->isEnabled());
    QCOMPARE(s.Edit4->text(), QStringLiteral("C:\\net.exe"));
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    const QByteArray ini = t.app.iniBytes();
    QVERIFY(ini.contains("prcheck1=0\r\n"));
    QVERIFY(ini.contains("program1=C:\\net.exe\r\n"));
}

// `rowBox` names the check box that enables the field, or is empty where a field has none. The
// three command fields need theirs ticked before they accept keys.
void TestBeregningForm::editFieldsRunOnEveryDifferentText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("rowBox");
    for (const char* name :
         {"Edit1", "Edit2", "Edit3", "Edit5", "Edit6", "Edit7", "Edit8", "Edit10"})
        QTest::newRow(name) << name << "";
    QTest::newRow("Edit9") << "Edit9"
                           << "CheckBox4";
    QTest::newRow("Edit4") << "Edit4"
                           << "CheckBox10";
    QTest::newRow("Edit11") << "Edit11"
                            << "CheckBox11";
}

void TestBeregningForm::editFieldsRunOnEveryDifferentText() {
    QFETCH(QString, field);
    QFETCH(QString, rowBox);
    Setup t;
    QLineEdit* e = t.control<QLineEdit>(field);
    if (!rowBox.isEmpty())
        t.control<QCheckBox>(rowBox)->setChecked(true);
    t.showPageOf(e);
    // Ticking the row's box runs a handler of its own and enables "Luk", so the button is disabled
    // after that step; otherwise the first check would fail for the wrong reason.
    t.s.Button2->setEnabled(false);

    e->setText(e->text()); // the same text: no change, no handler
    QVERIFY(!t.closeEnabled());
    e->setText(e->text() + QStringLiteral("7")); // put in by the program
    QVERIFY(t.closeEnabled());
    t.s.Button2->setEnabled(false);
    QTest::keyClicks(e, QStringLiteral("1")); // typed
    QVERIFY(t.closeEnabled());
}

// `value` begins with a word that tells the test which members to read, followed by what they
// should hold. A second number, where there is one, belongs to a member that the edit must leave
// alone or to another time field.
void TestBeregningForm::editFieldsWriteTheWorkingCopy_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    // The text is cut to 8 characters, the leading 0 and the point included: 0.123456789 becomes
    // 0.123456.
    QTest::newRow("start price cut") << "Edit2"
                                     << "0.123456789"
                                     << "start 0.123456";
    // The price in force follows the field at once, giving 0.90, while the minute price text keeps
    // 0.47 until "Luk" takes it over, as closeTakesTheFields shows.
    QTest::newRow("minute price in force") << "Edit3"
                                           << "0.9"
                                           << "minute 0.90 0.47";
    QTest::newRow("total") << "Edit5"
                           << "12.5"
                           << "total 12.50";
    QTest::newRow("total not a number") << "Edit5"
                                        << "."
                                        << "total 0.00";
    QTest::newRow("hours") << "Edit6"
                           << "65535"
                           << "time 65535 0 0";
    QTest::newRow("minutes") << "Edit7"
                             << "42"
                             << "time 0 42 0";
    QTest::newRow("seconds") << "Edit8"
                             << "9"
                             << "time 0 0 9";
    QTest::newRow("seconds empty") << "Edit8"
                                   << ""
                                   << "time 0 0 0";
    // The delay in use becomes 25 and the delay that was loaded stays 0.
    QTest::newRow("delay") << "Edit10"
                           << "25"
                           << "delay 25 0";
}

void TestBeregningForm::editFieldsWriteTheWorkingCopy() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, value);
    // The stored 3 seconds give the row with the empty text its meaning: the result 0 can then
    // come only from the handler writing over the 3.
    Setup t(tele("totalsecund=3\r\n"));
    t.control<QLineEdit>(field)->setText(text);
    const TForm1& f = t.f;
    QString shown;
    if (value.startsWith("start"))
        shown = "start " + f.StartPriceText;
    else if (value.startsWith("minute"))
        shown = "minute " + moneyText(f.CurrentMinutePrice) + " " + f.MinutePriceText;
    else if (value.startsWith("total"))
        shown = "total " + moneyText(f.meter.ProviderTotal);
    else if (value.startsWith("time"))
        shown = QStringLiteral("time %1 %2 %3")
                    .arg(field == "Edit6" ? f.meter.TotalHours : 0)
                    .arg(field == "Edit7" ? f.meter.TotalMinutes : 0)
                    .arg(field == "Edit8" ? f.meter.TotalSeconds : 0);
    else
        shown = QStringLiteral("delay %1 %2").arg(f.DelaySeconds).arg(f.LoadedDelaySeconds);
    QCOMPARE(shown, value);
    // The amount itself, not only its two decimals.
    const float written = value.section(QLatin1Char(' '), 1, 1).toFloat();
    // section() counts from 0, so part 1 of "minute 0.90 0.47" is 0.90, the amount that the field
    // wrote.
    if (value.startsWith("minute"))
        COMPARE_EXACT(f.CurrentMinutePrice, written);
    else if (value.startsWith("total"))
        COMPARE_EXACT(f.meter.ProviderTotal, written);
}

// CheckBox7 is not in the list because ticking it opens the warning window, which
// automaticModeWarning answers.
void TestBeregningForm::checkBoxesRunOnEveryChange_data() {
    QTest::addColumn<QString>("box");
    for (const char* name :
         {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox8",
          "CheckBox9", "CheckBox10", "CheckBox11", "CheckBox12"})
        QTest::newRow(name) << name;
}

// A check box runs its handler on a change of state, whoever makes it. The program sets the
// opposite state first and the user's click brings the old one back, so both directions are
// covered, and the button is disabled between them to tell the two apart.
void TestBeregningForm::checkBoxesRunOnEveryChange() {
    QFETCH(QString, box);
    Setup t;
    QCheckBox* b = t.control<QCheckBox>(box);
    t.showPageOf(b);
    const bool was = b->isChecked();
    b->setChecked(was); // the same state: no handler
    QVERIFY(!t.closeEnabled());
    b->setChecked(!was); // by the program, as a load does
    QVERIFY(t.closeEnabled());
    t.s.Button2->setEnabled(false);
    click(b); // by the user
    QCOMPARE(b->isChecked(), was);
    QVERIFY(t.closeEnabled());
}

// Three steps tell a change from a repeat: checking the button that is already checked runs
// nothing, checking the other one by program does, and so does a click back. The language itself
// stays as it was through all three.
void TestBeregningForm::radioButtonsRunWhenChecked() {
    Setup t;
    TBeregningForm& s = t.s;
    QVERIFY(s.RadioButton1->isChecked());
    t.showPageOf(s.RadioButton1);
    s.RadioButton1->setChecked(true);
    QVERIFY(!t.closeEnabled());
    s.RadioButton2->setChecked(true);
    QVERIFY(t.closeEnabled());
    s.Button2->setEnabled(false);
    click(s.RadioButton1);
    QVERIFY(s.RadioButton1->isChecked());
    QVERIFY(t.closeEnabled());
    QCOMPARE(t.f.Language, 0); // taken over only by "Luk"
}

// `chosen` is what one press of `key` leaves, counted from the defaults: hour 00 is the last item,
// so Up gives 23, and limit 20 goes to 25. `typed` is empty for the lists that cannot be typed in.
// `rowBox` is the box that enables the list.
void TestBeregningForm::listsRunOnlyOnUserChoice_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("rowBox");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("typedValue"); // what the typed text leaves in the field
    QTest::newRow("currency") << "ComboBox1"
                              << ""
                              << "currency" << int(Qt::Key_Down) << "Dollar"
                              << "Mark"
                              << "Mark";
    QTest::newRow("limit") << "ComboBox16"
                           << "CheckBox3"
                           << "limit" << int(Qt::Key_Down) << "25"
                           << "35"
                           << "35";
    QTest::newRow("port") << "ComboBox14"
                          << ""
                          << "port" << int(Qt::Key_Up) << "3"
                          << ""
                          << "";
    QTest::newRow("weekday") << "ComboBox2"
                             << "CheckBox1"
                             << "weekday" << int(Qt::Key_Down) << "2"
                             << ""
                             << "";
    QTest::newRow("hour") << "ComboBox9"
                          << "CheckBox1"
                          << "hour" << int(Qt::Key_Up) << "23"
                          << "7"
                          << "7";
    QTest::newRow("price") << "ComboBox13"
                           << "CheckBox1"
                           << "price1" << int(Qt::Key_Down) << "0.26"
                           << "1.5"
                           << "1.50";
    QTest::newRow("rest of the week price") << "ComboBox21"
                                            << "CheckBox5"
                                            << "price3" << int(Qt::Key_Down) << "0.34"
                                            << "0"
                                            << "0.00";
}

void TestBeregningForm::listsRunOnlyOnUserChoice() {
    QFETCH(QString, list);
    QFETCH(QString, rowBox);
    QFETCH(QString, field);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, typedValue);
    Setup t;
    TForm1& f = t.f;
    // Reads the working copy afresh on each call, so the same lambda gives the value before and
    // after a step. Prices come back as text with two decimals; the exact float is compared
    // separately.
    const auto value = [&] {
        if (field == "currency")
            return f.CurrencyText;
        if (field == "limit")
            return f.LimitText;
        if (field == "port")
            return QString::number(f.ComPort);
        if (field == "weekday")
            return QString::number(f.Periods[0].Weekday);
        if (field == "hour")
            return QString::number(f.Periods[0].FromHour);
        return moneyText(f.Periods[field == "price1" ? 0 : 2].Price);
    };
    QComboBox* l = t.control<QComboBox>(list);
    if (!rowBox.isEmpty())
        t.control<QCheckBox>(rowBox)->setChecked(true);
    t.showPageOf(l);
    // Comes after the row's box is ticked, since ticking it enables "Luk" as well.
    t.s.Button2->setEnabled(false);
    const QString before = value();

    // Put in by the program: no handler.
    if (l->isEditable())
        l->setEditText(QStringLiteral("4"));
    else
        l->setCurrentIndex(1);
    QVERIFY(!t.closeEnabled());
    QCOMPARE(value(), before);
    // A load fills the list again; leaving it without a choice runs nothing either.
    t.s.FillControls();
    // An editable list gets editingFinished, the signal a line edit sends when the user leaves it.
    // It must not be taken for a choice when nothing was typed.
    if (list != "ComboBox1") {
        if (l->isEditable())
            emit l->lineEdit()->editingFinished();
        QVERIFY(!t.closeEnabled());
        QCOMPARE(value(), before);
    }

    // Chosen by the user with the keyboard.
    if (list == "ComboBox1")
        l->setCurrentIndex(0);
    // The currency list was just put on Kroner, so Down reaches Dollar. The other lists start from
    // the item that FillControls selected, because the text put in by program above has been
    // replaced by then.
    QTest::keyClick(l, Qt::Key(key));
    QVERIFY(t.closeEnabled());
    QCOMPARE(value(), chosen);
    // A price to the last bit, not only its two decimals.
    const float* price =
        field.startsWith("price") ? &f.Periods[field == "price1" ? 0 : 2].Price : nullptr;
    // The pointer leads into the working copy and is null for rows without a price, so the same
    // pointer also gives the new value after the typing further down.
    if (price)
        COMPARE_EXACT(*price, chosen.toFloat());

    // ComboBox14 and ComboBox2 take no typed text, so their rows end here.
    if (typed.isEmpty())
        return;
    t.s.Button2->setEnabled(false);
    typeOver(l, typed);
    QVERIFY(t.closeEnabled());
    QCOMPARE(l->currentText(), typed);
    QCOMPARE(value(), typedValue);
    if (price)
        COMPARE_EXACT(*price, typedValue.toFloat());
}

void TestBeregningForm::tabRunsOnlyOnUserClick() {
    Setup t;
    TBeregningForm& s = t.s;
    s.TabControl1->setCurrentIndex(3); // by the program: the page stays
    QVERIFY(s.Panel4->isHidden());
    // Tab 3 is already the current one although its page is not shown. Clicking tab 2 first and
    // tab 3 after it makes both clicks real changes of the tab.
    QTest::mouseClick(s.TabControl1, Qt::LeftButton, {}, s.TabControl1->tabRect(2).center());
    QCOMPARE(s.TabControl1->currentIndex(), 2);
    QVERIFY(!s.Panel2->isHidden());
    QVERIFY(s.Panel3->isHidden());
    QTest::mouseClick(s.TabControl1, Qt::LeftButton, {}, s.TabControl1->tabRect(3).center());
    QVERIFY(!s.Panel4->isHidden());
    QVERIFY(s.Panel5->isHidden());

    // The wheel does not switch the tab behind the page's back.
    const QPoint at = s.TabControl1->tabRect(3).center();
    // An angle of -120 is one notch of the wheel downwards, which moves an ordinary QTabBar to the
    // next tab. The event is delivered directly, so its effect can be checked on the very next
    // line.
    QWheelEvent wheel(at, s.TabControl1->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(s.TabControl1, &wheel);
    QCOMPARE(s.TabControl1->currentIndex(), 3);
}

void TestBeregningForm::totalCutToItsField() {
    // The field shows the first 8 characters; filling it leaves the total as it was.
    Setup t;
    // The amount is put straight into memory, past the field. Filling the controls writes the cut
    // text 123456.7 into Edit5, and that must not come back as the new total, or opening the
    // dialog would take 0.08 off.
    t.f.meter.ProviderTotal = 123456.78f;
    t.s.FillControls();
    QCOMPARE(t.s.Edit5->text(), QStringLiteral("123456.7"));
    COMPARE_EXACT(t.f.meter.ProviderTotal, 123456.78f);

    // The file's text is read as its first 8 characters.
    Setup stored(tele("total=123456.78\r\n"));
    QCOMPARE(stored.s.Edit5->text(), QStringLiteral("123456.7"));
    // Here the cut happens while loading, so the amount in memory is 123456.7 as well and agrees
    // with the field.
    COMPARE_EXACT(stored.f.meter.ProviderTotal, 123456.7f);
}

// Each point is taken out of the text and reported in a box of its own. `typed` sends the text key
// by key; otherwise it is put in as a whole, which lets one change carry several points.
void TestBeregningForm::delayPoints_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("messages");
    QTest::newRow("point typed after 15") << 0 << true << "15."
                                          << "15" << 15 << 1;
    QTest::newRow("English") << 1 << true << "15."
                             << "15" << 15 << 1;
    QTest::newRow("point inside") << 0 << true << "1.5"
                                  << "15" << 15 << 1;
    // The handler has to find more than one point in a single change: three are removed, three
    // boxes appear and 123 remains.
    QTest::newRow("three points") << 0 << false << "1.2.3."
                                  << "123" << 123 << 3;
    // Once the point is gone nothing is left to read, so the delay keeps the stored 7 and does not
    // become 0. The row with the empty text expects the same without a message.
    QTest::newRow("only a point") << 0 << false << "."
                                  << "" << 7 << 1;
    QTest::newRow("empty") << 0 << false << ""
                           << "" << 7 << 0;
}

void TestBeregningForm::delayPoints() {
    QFETCH(int, language);
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, delay);
    QFETCH(int, messages);
    // Starts from a stored delay of 7, a number that none of the typed texts gives, so a delay
    // that was left alone can be recognised.
    Setup t(tele("delay=7\r\n[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    if (typed)
        typeOver(t.s.Edit10, text);
    else
        t.s.Edit10->setText(text);
    QCOMPARE(t.s.Edit10->text(), shown);
    QCOMPARE(t.f.DelaySeconds, delay);
    QCOMPARE(t.informationBoxes(), messages);
    // The row with the empty text expects no box, and front() must not be called on an empty list.
    if (messages > 0)
        QCOMPARE(t.app.t.messages.boxes.front().text, language == 0
                                                          ? QStringLiteral("\".\" er ikke tilladt")
                                                          : QStringLiteral("\".\" is not allowed"));
    QVERIFY(t.closeEnabled());
}

void TestBeregningForm::limitPointRemoved() {
    Setup t(tele("check3=1\r\n"));
    TBeregningForm& s = t.s;
    t.showPageOf(s.ComboBox16);
    // A point passes the key filter, is removed by the change handler and is reported, whereas a
    // letter typed here is swallowed without a word. The 2 typed before it stays as the limit.
    typeOver(s.ComboBox16, QStringLiteral("2."));
    QCOMPARE(s.ComboBox16->currentText(), QStringLiteral("2"));
    QCOMPARE(t.f.LimitText, QStringLiteral("2"));
    QCOMPARE(t.informationBoxes(), 1);
    QCOMPARE(t.app.t.messages.boxes.front().text, QStringLiteral("\".\" er ikke tilladt"));
}

// Unticking the box disables the list but does not clear it: "Luk" saves check3=0 next to the
// unchanged 45, so ticking the box again later brings the old limit back.
void TestBeregningForm::limitListFollowsItsBox() {
    Setup t(tele("check3=1\r\nbesked=45\r\n"));
    TBeregningForm& s = t.s;
    QVERIFY(s.ComboBox16->isEnabled());
    t.showPageOf(s.CheckBox3);
    click(s.CheckBox3);
    QVERIFY(!s.ComboBox16->isEnabled());
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    const QByteArray ini = t.app.iniBytes();
    QVERIFY(ini.contains("check3=0\r\n"));
    QVERIFY(ini.contains("besked=45\r\n"));
}

// The stored values make a text field, a check box and a radio button change while the dialog is
// filled, and a change of each kind enables "Luk". The button must therefore be disabled after the
// filling, not before it.
void TestBeregningForm::closeDisabledAfterActivation() {
    // The dialog's first showing fills every empty field, which runs their handlers.
    Setup t(tele("start=0.30\r\ncheck2=1\r\n[Sprog]\r\nsprog=1\r\n"));
    QCOMPARE(t.s.Edit2->text(), QStringLiteral("0.30"));
    QVERIFY(t.s.RadioButton2->isChecked());
    QVERIFY(!t.closeEnabled());
}

void TestBeregningForm::firstTypedDigitEnablesClose_data() {
    QTest::addColumn<QString>("field");
    for (const char* name : {"Edit2", "Edit3", "Edit5", "Edit6", "Edit7", "Edit8", "Edit10"})
        QTest::newRow(name) << name;
}

void TestBeregningForm::firstTypedDigitEnablesClose() {
    QFETCH(QString, field);
    Setup t;
    QVERIFY(!t.closeEnabled());
    // The default type QWidget is enough, as keyClick needs nothing more. The key goes in without
    // selecting the old text, so a single character added to it has to count as a change.
    QTest::keyClick(t.control(field), Qt::Key_3);
    QVERIFY(t.closeEnabled());
}

// `shown` is the whole text left after typing into an emptied control. Refused characters vanish
// one at a time and the rest stays, so 1x2y gives 12.
void TestBeregningForm::keyFilter_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter in start price") << "Edit2"
                                           << "a"
                                           << "";
    QTest::newRow("digits and point pass") << "Edit2"
                                           << "1.5"
                                           << "1.5";
    QTest::newRow("letters between digits") << "Edit3"
                                            << "1x2y"
                                            << "12";
    QTest::newRow("blank in total") << "Edit5"
                                    << "1 2"
                                    << "12";
    QTest::newRow("sign in hours") << "Edit6"
                                   << "-4"
                                   << "4";
    QTest::newRow("comma in delay") << "Edit10"
                                    << "1,5"
                                    << "15";
    QTest::newRow("letter in limit list") << "ComboBox16"
                                          << "2a"
                                          << "2";
    QTest::newRow("letter in hour list") << "ComboBox9"
                                         << "b1"
                                         << "1";
    // From here on the controls take free text: names, the currency and commands must accept
    // letters, blanks and signs that the number fields refuse.
    QTest::newRow("provider") << "Edit1"
                              << "Tele 2"
                              << "Tele 2";
    QTest::newRow("currency") << "ComboBox1"
                              << "Euro"
                              << "Euro";
    QTest::newRow("program 1") << "Edit9"
                               << "C:\\a b.exe -x"
                               << "C:\\a b.exe -x";
    QTest::newRow("program 2") << "Edit4"
                               << "net"
                               << "net";
    QTest::newRow("program 3") << "Edit11"
                               << "news /q"
                               << "news /q";
}

void TestBeregningForm::keyFilter() {
    QFETCH(QString, control);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    // The stored boxes enable the first period row, the limit list and the three command fields,
    // since a disabled control would take no keys and leave an empty text in every case.
    Setup t(tele("check1=1\r\ncheck3=1\r\nprcheck=1\r\nprcheck1=1\r\nprcheck2=1\r\n"));
    QWidget* w = t.control(control);
    t.showPageOf(w);
    // The row gives just a name, so the control's real type decides how it is emptied and read.
    // Emptying comes first because `shown` has to be the full text.
    if (auto* field = qobject_cast<QLineEdit*>(w)) {
        field->clear();
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), shown);
    } else {
        auto* list = qobject_cast<QComboBox*>(w);
        list->clearEditText();
        QTest::keyClicks(list, typed);
        QCOMPARE(list->currentText(), shown);
    }
}

// Keys that move or delete must get past the filter. From 123 with the cursor at the end, Left
// puts it between 2 and 3, Backspace removes the 2 and leaves 13, Delete removes the 3 after the
// cursor, and Home goes to position 0.
void TestBeregningForm::keyFilterLeavesNavigation() {
    Setup t;
    QLineEdit* e = t.s.Edit2;
    e->setText(QStringLiteral("123"));
    QTest::keyClick(e, Qt::Key_Left);
    QCOMPARE(e->cursorPosition(), 2);
    QTest::keyClick(e, Qt::Key_Backspace);
    QCOMPARE(e->text(), QStringLiteral("13"));
    QTest::keyClick(e, Qt::Key_Delete);
    QCOMPARE(e->text(), QStringLiteral("1"));
    QTest::keyClick(e, Qt::Key_Home);
    QCOMPARE(e->cursorPosition(), 0);
}

// `from` is the page shown before `tab`, because the panels' state after a change can depend on
// where it started.
void TestBeregningForm::tabPages_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("shown"); // Panel1 ... Panel5, 1 shown, 0 hidden
    // Coming back from tab 4 hides Panel2 to Panel4 but leaves Panel5 marked as shown. The test
    // reads isHidden(), a panel's own mark, which says nothing about whether it can be seen.
    QTest::newRow("Udbyder after Start") << 4 << 0 << "10001";
    QTest::newRow("Udbyder after Sprog") << 2 << 0 << "10000";
    // Tabs and panels are not numbered alike: tab 1 shows the panels up to Panel3, and tab 2 stops
    // at Panel2.
    QTest::newRow("Begivenhed") << 0 << 1 << "11100";
    QTest::newRow("Sprog") << 4 << 2 << "11000";
    QTest::newRow("Modem") << 0 << 3 << "11110";
    QTest::newRow("Start") << 0 << 4 << "11111";
}

void TestBeregningForm::tabPages() {
    QFETCH(int, from);
    QFETCH(int, tab);
    QFETCH(QString, shown);
    Setup t;
    TBeregningForm& s = t.s;
    // The handler is called after each setCurrentIndex, which by itself moves the tab and leaves
    // the panels as they are.
    s.TabControl1->setCurrentIndex(from);
    s.TabControl1Change();
    s.TabControl1->setCurrentIndex(tab);
    s.TabControl1Change();
    QString panels;
    for (const QWidget* panel : {s.Panel1, s.Panel2, s.Panel3, s.Panel4, s.Panel5})
        panels += panel->isHidden() ? '0' : '1';
    QCOMPARE(panels, shown);
}

// "Automatisk" selects the first tab; when it runs inside the open dialog, the page follows.
void TestBeregningForm::automaticModeShowsTheFirstPage() {
    Setup t;
    TBeregningForm& s = t.s;
    // isVisibleTo() takes the panels around a panel into account up to the dialog, unlike the
    // isHidden() of tabPages, so the string describes what can really be seen.
    const auto shownPanels = [&s] {
        QString panels;
        for (const QWidget* panel : {s.Panel1, s.Panel2, s.Panel3, s.Panel4, s.Panel5})
            panels += panel->isVisibleTo(&s) ? '1' : '0';
        return panels;
    };
    const QString firstPage = shownPanels();
    QTest::mouseClick(s.TabControl1, Qt::LeftButton, {}, s.TabControl1->tabRect(3).center());
    // Makes sure that the first page was left; without it the last comparison would hold even if
    // Auto1Click() changed nothing.
    QVERIFY(shownPanels() != firstPage);
    t.f.Auto1Click();
    QCOMPARE(s.TabControl1->currentIndex(), 0);
    QCOMPARE(shownPanels(), firstPage);
}

// Goes from the modem page back to the language page, so that panels shown for the first have to
// be hidden again. isVisible() needs each parent to be shown too, which is why the dialog must be
// open here.
void TestBeregningForm::modemThenLanguage() {
    Setup t;
    TBeregningForm& s = t.s;
    QTest::mouseClick(s.TabControl1, Qt::LeftButton, {}, s.TabControl1->tabRect(3).center());
    QVERIFY(s.GroupBox10->isVisible());
    QVERIFY(!s.GroupBox12->isVisible());
    QTest::mouseClick(s.TabControl1, Qt::LeftButton, {}, s.TabControl1->tabRect(2).center());
    QVERIFY(s.GroupBox6->isVisible());
    QVERIFY(!s.GroupBox9->isVisible());
    QVERIFY(!s.GroupBox10->isVisible());
    // The provider page lies under the language page's panel.
    QVERIFY(s.Panel2->isVisible());
    QCOMPARE(s.Panel2->geometry(), s.Panel1->contentsRect());
}

void TestBeregningForm::cancelReloads_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Fortryd") << false;
    QTest::newRow("close box") << true;
}

// Leaving by "Fortryd" and by the close box must come to the same: the working copy is loaded
// again from the file, the controls are filled from it, and the file keeps its bytes.
void TestBeregningForm::cancelReloads() {
    QFETCH(bool, closeBox);
    Setup t(tele("start=0.30\r\nminute=0.50\r\ntotal=4.00\r\ndelay=3\r\n"));
    TBeregningForm& s = t.s;
    const QByteArray stored = t.app.iniBytes();
    typeOver(s.Edit2, QStringLiteral("0.99"));
    typeOver(s.Edit3, QStringLiteral("0.9"));
    typeOver(s.Edit5, QStringLiteral("1"));
    typeOver(s.Edit10, QStringLiteral("60"));
    t.showPageOf(s.CheckBox1);
    click(s.CheckBox1);
    // The edits reach the working copy while the dialog is still open. This is checked first
    // because the restored values below would prove nothing if the copy had not changed.
    QCOMPARE(t.f.StartPriceText, QStringLiteral("0.99"));
    COMPARE_EXACT(t.f.CurrentMinutePrice, 0.9f);
    if (closeBox)
        s.close();
    else
        QTest::mouseClick(s.Button4, Qt::LeftButton);
    QVERIFY(!s.isVisible());
    QCOMPARE(t.f.StartPriceText, QStringLiteral("0.30"));
    COMPARE_EXACT(t.f.CurrentMinutePrice, 0.5f);
    COMPARE_EXACT(t.f.meter.ProviderTotal, 4.0f);
    QCOMPARE(t.f.DelaySeconds, 3);
    QVERIFY(!s.CheckBox1->isChecked());
    QCOMPARE(s.Edit2->text(), QStringLiteral("0.30"));
    QCOMPARE(t.app.iniBytes(), stored);
}

// Covers both keys, Return and the keypad's Enter. The default button is disabled until something
// changes, so the first key neither saves nor closes.
void TestBeregningForm::enterRunsCloseOnlyWhileEnabled() {
    Setup t(tele("start=0.30\r\n"));
    TBeregningForm& s = t.s;
    const QByteArray stored = t.app.iniBytes();
    s.Edit2->setFocus();
    QTest::keyClick(s.Edit2, Qt::Key_Return);
    QVERIFY(s.isVisible());
    QCOMPARE(t.app.iniBytes(), stored);
    // Puts the cursor at the end without selecting anything, so the 5 is added to 0.30 and gives
    // 0.305 instead of replacing the text.
    s.Edit2->end(false);
    QTest::keyClick(s.Edit2, Qt::Key_5);
    QTest::keyClick(s.Edit2, Qt::Key_Enter);
    QVERIFY(!s.isVisible());
    QVERIFY(t.app.iniBytes().contains("start=0.305\r\n"));
}

// An ordinary QDialog closes on Escape. The key is sent to a field and to the dialog itself, since
// a field passes on keys it does not use.
void TestBeregningForm::escapeDoesNothing() {
    Setup t;
    QTest::keyClick(t.s.Edit2, Qt::Key_Escape);
    QTest::keyClick(&t.s, Qt::Key_Escape);
    QVERIFY(t.s.isVisible());
}

// The first tab is restored when the dialog closes, so it can be checked at once, without opening
// the dialog again.
void TestBeregningForm::closeOpensOnFirstTabNextTime() {
    Setup t;
    TBeregningForm& s = t.s;
    QTest::mouseClick(s.TabControl1, Qt::LeftButton, {}, s.TabControl1->tabRect(4).center());
    QVERIFY(!s.Panel5->isHidden());
    s.close();
    QCOMPARE(s.TabControl1->currentIndex(), 0);
    QVERIFY(s.Panel2->isHidden());
}

void TestBeregningForm::closeAddsNewProvider() {
    TestApp app; // first use: no file, so the dialog opens at start for a provider name
    bool wasDisabled = false;
    // The expectation has to stand before start(), which opens the dialog and returns after it has
    // closed. What the lambda sees is kept in `wasDisabled` and checked afterwards, as a QVERIFY
    // inside would leave just the lambda and let the test run on.
    app.t.modals.expect<TBeregningForm>([&](TBeregningForm& s) {
        wasDisabled = !s.Button2->isEnabled();
        typeOver(s.Edit1, QStringLiteral("Tele"));
        QTest::mouseClick(s.Button2, Qt::LeftButton);
    });
    app.start();
    QVERIFY(wasDisabled);
    // The same object is used for reading after the second save further down and must see the new
    // values there.
    IniFile ini(app.iniPath());
    QCOMPARE(ini.readString("AlleBoss", "1", {}), QStringLiteral("Tele"));
    QCOMPARE(ini.readString("Boss", "boss", {}), QStringLiteral("Tele"));
    QCOMPARE(ini.readInteger("Boss", "alle", 0), 1);
    QCOMPARE(ini.readString("Tele", "minute", {}), QStringLiteral("0.47"));
    // The default tells a missing key from an empty one: where no Windows programs are offered the
    // key must have been written with an empty value, and a key left out would give "none".
    QCOMPARE(ini.readString("Tele", "navn3", QStringLiteral("none")),
             WindowsStartPrograms ? QStringLiteral("MS-News") : QString());
    QCOMPARE(app.form1().ProviderName, QStringLiteral("Tele"));
    QCOMPARE(app.forms().BossSelectionForm->entries().size(), 1);
    QVERIFY(app.t.title.history.contains(QStringLiteral("Taksivo - Man")));

    // The provider is known now: another "Luk" does not add it again.
    TBeregningForm& s = *app.forms().BeregningForm;
    s.show();
    typeOver(s.Edit2, QStringLiteral("0.20"));
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QCOMPARE(ini.readString("Tele", "start", {}), QStringLiteral("0.20"));
    // The count stays at 1 and no second name appears, so a known provider is found again and not
    // appended.
    QCOMPARE(ini.readInteger("Boss", "alle", 0), 1);
    QCOMPARE(ini.readString("AlleBoss", "2", {}), QString());
    QCOMPARE(app.forms().BossSelectionForm->entries().size(), 1);
}

// Checks what "Luk" takes over beyond the working copy: the minute price text, cut to 0.123456,
// the window title made from automatic mode and port 2, and the saved keys. The button is disabled
// again once the changes are stored.
void TestBeregningForm::closeTakesTheFields() {
    Setup t(tele("radio1=1\r\nport=2\r\n"));
    TBeregningForm& s = t.s;
    typeOver(s.Edit3, QStringLiteral("0.123456789"));
    typeOver(s.Edit6, QStringLiteral("5"));
    s.ComboBox1->setCurrentIndex(2);
    emit s.ComboBox1->activated(2);
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QVERIFY(!s.isVisible());
    QVERIFY(!s.Button2->isEnabled());
    QCOMPARE(t.f.MinutePriceText, QStringLiteral("0.123456"));
    QCOMPARE(t.f.meter.TotalHours, 5);
    QCOMPARE(t.f.CurrencyText, QStringLiteral("Mark"));
    QCOMPARE(t.app.t.title.title(), QStringLiteral("Taksivo - Aut (com 2)"));
    const QByteArray ini = t.app.iniBytes();
    QVERIFY(ini.contains("minute=0.123456\r\n"));
    QVERIFY(ini.contains("totalhour=5\r\n"));
    QVERIFY(ini.contains("valuta=Mark\r\n"));
}

// The counterpart of cancelKeepsLanguage: the chosen radio button becomes the language, changes
// the captions and is saved in its own section, outside the provider's.
void TestBeregningForm::closeTakesLanguage() {
    Setup t;
    TBeregningForm& s = t.s;
    t.showPageOf(s.RadioButton2);
    click(s.RadioButton2);
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QCOMPARE(t.f.Language, 1);
    QCOMPARE(s.windowTitle(), QStringLiteral("Configuration"));
    QVERIFY(t.app.iniBytes().contains("[Sprog]\r\nsprog=1\r\n"));
}

void TestBeregningForm::cancelKeepsLanguage() {
    // Two providers are stored so that the second half can change from Tele to Net.
    Setup t("[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
            "[Tele]\r\nprcheck3=0\r\n");
    TBeregningForm& s = t.s;
    t.showPageOf(s.RadioButton2);
    click(s.RadioButton2);
    QTest::mouseClick(s.Button4, Qt::LeftButton);
    QCOMPARE(t.f.Language, 0);
    QCOMPARE(s.windowTitle(), QStringLiteral("Opsætning"));
    s.show();
    QVERIFY(s.RadioButton1->isChecked());
    s.close();

    // The provider change runs "Luk" without the dialog: the language stays.
    s.RadioButton2->setChecked(true);
    // Items count from 0, so index 1 is Net. The answer is prepared before Skiftudbyder1Click()
    // opens the window, because that call waits for it.
    t.app.t.modals.expect<TBossSelectionForm>([](TBossSelectionForm& b) {
        b.ListBox1->setCurrentIndex(b.ListBox1Items->index(1));
        b.ListBox1Click();
    });
    t.f.Skiftudbyder1Click();
    QCOMPARE(t.f.ProviderName, QStringLiteral("Net"));
    QCOMPARE(t.f.Language, 0);
}

void TestBeregningForm::refusedWriteStopsClose() {
    Setup t(tele("start=0.30\r\n"));
    TBeregningForm& s = t.s;
    typeOver(s.Edit2, QStringLiteral("0.99"));
    // Taken after the typing and before "Luk": an edit changes the working copy and not the file,
    // so these are still the loaded settings.
    const QByteArray stored = t.app.iniBytes();
    // Put in place after the program has loaded, so the save alone meets the refusal. It names the
    // real file, which is how the bytes can be compared afterwards.
    t.f.SettingsFile = std::make_unique<IniFile>(t.app.iniPath(), [](const QString& path) {
        return std::make_unique<FailingSaveFile>(path, FailingSaveFile::Fault::RefuseOpen);
    });
    t.app.t.messages.expectGeneralError(
        QStringLiteral("Unable to write to %1").arg(t.app.iniPath()));
    QTest::mouseClick(s.Button2, Qt::LeftButton);
    QCOMPARE(t.app.t.messages.boxes.size(), std::size_t(1));
    QCOMPARE(t.app.t.messages.boxes[0].kind, QStringLiteral("general"));
    QVERIFY(t.app.t.messages.boxes[0].text.startsWith(QStringLiteral("Unable to write to ")));
    // Stopped at the save: no reload, the dialog stays open with its changes.
    QVERIFY(s.isVisible());
    QVERIFY(s.Button2->isEnabled());
    QCOMPARE(t.f.StartPriceText, QStringLiteral("0.99"));
    QCOMPARE(t.app.iniBytes(), stored);
}

// Both buttons are tried with yes and no, and the English rows check that the question follows the
// language.
void TestBeregningForm::zeroButtons_data() {
    QTest::addColumn<bool>("amount");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("question");
    QTest::newRow("amount, yes") << true << true << 0 << "Slet beløb?";
    QTest::newRow("amount, no") << true << false << 0 << "Slet beløb?";
    QTest::newRow("amount, English") << true << true << 1 << "Delete amount?";
    QTest::newRow("time, yes") << false << true << 0 << "Slet tid gået?";
    QTest::newRow("time, no") << false << false << 0 << "Slet tid gået?";
    QTest::newRow("time, English") << false << false << 1 << "Delete time elapsed?";
}

void TestBeregningForm::zeroButtons() {
    QFETCH(bool, amount);
    QFETCH(bool, yes);
    QFETCH(int, language);
    QFETCH(QString, question);
    // The amount and the three times all start above zero, so a figure that was cleared and one
    // that was left alone can be told apart.
    Setup t(tele("total=12.50\r\ntotalhour=2\r\ntotalminute=3\r\ntotalsecund=4\r\n[Sprog]\r\n"
                 "sprog=" +
                 QByteArray::number(language) + "\r\n"));
    TBeregningForm& s = t.s;
    // Gives the status line known texts: the time in panel 1, an amount in panel 2 and the total
    // in panel 3. Without a session running they would not show whether a button reset its panel.
    t.f.StatusBar1->setPanelText(1, QStringLiteral("00:01.02"));
    t.f.StatusBar1->setPanelText(2, QStringLiteral("1.25"));
    t.f.StatusBar1->setPanelText(3, QStringLiteral("12.50"));
    QString asked;
    // The question is copied while the window is open and compared later. The answer is prepared
    // before the click, which does not return until the window has closed.
    t.app.t.modals.expect<TInfoForm>([&](TInfoForm& info) {
        asked = info.Label1->text();
        yes ? info.Button1Click() : info.Button2Click();
    });
    QTest::mouseClick(amount ? s.Button3 : s.Button6, Qt::LeftButton);
    QCOMPARE(asked, question);
    QCOMPARE(t.closeEnabled(), yes);
    // The total in the status line stays at 12.50 with either button and either answer, even where
    // the provider's total has just become 0.
    QCOMPARE(t.f.StatusBar1->panelText(3), QStringLiteral("12.50"));
    if (amount) {
        COMPARE_EXACT(t.f.meter.ProviderTotal, yes ? 0.0f : 12.5f);
        QCOMPARE(s.Edit5->text(), yes ? QStringLiteral("0.0") : QStringLiteral("12.50"));
        QCOMPARE(t.f.StatusBar1->panelText(2), yes ? QStringLiteral("0.0") : "1.25");
        // Each button clears its own figures: the amount button leaves the hours at 2, and the
        // time button leaves the total at 12.5.
        QCOMPARE(t.f.meter.TotalHours, 2);
    } else {
        QCOMPARE(t.f.meter.TotalHours, yes ? 0 : 2);
        QCOMPARE(t.f.meter.TotalSeconds, yes ? 0 : 4);
        QCOMPARE(s.Edit7->text(), yes ? QStringLiteral("0") : QStringLiteral("3"));
        QCOMPARE(t.f.StatusBar1->panelText(1), yes ? QStringLiteral("00:00.00") : "00:01.02");
        COMPARE_EXACT(t.f.meter.ProviderTotal, 12.5f);
    }
}

void TestBeregningForm::automaticModeWarning_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("OK") << "OK" << true;
    QTest::newRow("Fejl") << "Fejl" << false;
    QTest::newRow("Escape") << "Escape" << false;
}

void TestBeregningForm::automaticModeWarning() {
    QFETCH(QString, answer);
    QFETCH(bool, automatic);
    Setup t;
    TBeregningForm& s = t.s;
    const QByteArray stored = t.app.iniBytes();
    QStringList seen;
    // The captions are noted while the window is open, because it gets its usual "Ja" and "Nej"
    // back afterwards, as the last two checks require.
    t.app.t.modals.expect<TInfoForm>([&](TInfoForm& info) {
        seen << info.Button1->text() << info.Button2->text() << info.Label1->text();
        if (answer == "OK")
            info.Button1Click();
        else if (answer == "Fejl")
            info.Button2Click();
        else
            QTest::keyClick(&info, Qt::Key_Escape);
    });
    t.showPageOf(s.CheckBox7);
    click(s.CheckBox7);
    QCOMPARE(t.app.t.modals.shown(), QStringList{"TInfoForm"});
    QCOMPARE(seen.mid(0, 2), QStringList({"OK", "Fejl"}));
    // value() gives an empty string if the list is too short, so a window that did not open fails
    // the check instead of reading past the end.
    QVERIFY(seen.value(2).startsWith(QStringLiteral("Hvis musen låser tryk på \"fejl\".")));
    QCOMPARE(s.CheckBox7->isChecked(), automatic);
    // "Fejl" and Escape have the same effect: both report the locked mouse and untick the box.
    QCOMPARE(s.MouseLockReported, !automatic);
    QVERIFY(t.closeEnabled());
    if (automatic) {
        QCOMPARE(t.app.iniBytes(), stored); // nothing saved yet
    } else {
        // Switched off again and saved at once; the reload of "Fortryd" keeps it off.
        QVERIFY(t.app.iniBytes().contains("radio1=0\r\n"));
        QCOMPARE(t.app.t.title.title(), QStringLiteral("Taksivo - Man"));
    }
    // The yes/no window has its own captions back.
    QCOMPARE(t.app.forms().InfoForm->Button1->text(), QStringLiteral("Ja"));
    QCOMPARE(t.app.forms().InfoForm->Button2->text(), QStringLiteral("Nej"));
}

// The same key press is made in two programs: with automatic mode off the port changes without a
// question, with it on the warning appears once. Answering it with OK keeps both the new port and
// automatic mode.
void TestBeregningForm::portChoiceWarnsOnlyInAutomaticMode() {
    Setup t;
    TBeregningForm& s = t.s;
    t.showPageOf(s.ComboBox14);
    QTest::keyClick(s.ComboBox14, Qt::Key_Up);
    QCOMPARE(t.f.ComPort, 3);
    QVERIFY(t.app.t.modals.shown().isEmpty());

    Setup on(tele("radio1=1\r\n"));
    on.app.t.modals.expect<TInfoForm>([](TInfoForm& info) { info.Button1Click(); });
    on.showPageOf(on.s.ComboBox14);
    QTest::keyClick(on.s.ComboBox14, Qt::Key_Up);
    QCOMPARE(on.f.ComPort, 3);
    QCOMPARE(on.app.t.modals.shown(), QStringList{"TInfoForm"});
    QVERIFY(on.s.CheckBox7->isChecked());
}

void TestBeregningForm::noWarningForANetworkPort_data() {
    QTest::addColumn<QByteArray>("ports");
    QTest::addColumn<bool>("warns");
    QTest::newRow("network interface") << QByteArray("com2=net:ppp0\r\n") << false;
    QTest::newRow("serial device mapped") << QByteArray("com2=/dev/ttyUSB0\r\n") << true;
    QTest::newRow("standard serial device") << QByteArray() << true;
}

// The warning is about a serial port's interrupt: a port that stands for a network interface
// has none, neither when automatic mode is switched on nor when that port is chosen.
void TestBeregningForm::noWarningForANetworkPort() {
    QFETCH(QByteArray, ports);
    QFETCH(bool, warns);
    // The rows add their mapping under [Ports], and port 2 is the port in use, so com2 decides
    // whether ticking the box warns.
    Setup t(tele("port=2\r\n[Ports]\r\n" + ports));
    TBeregningForm& s = t.s;
    if (warns)
        t.app.t.modals.expect<TInfoForm>([](TInfoForm& info) { info.Button1Click(); });
    t.showPageOf(s.CheckBox7);
    click(s.CheckBox7);
    QCOMPARE(t.app.t.modals.shown(), warns ? QStringList{"TInfoForm"} : QStringList());
    QVERIFY(s.CheckBox7->isChecked());

    // Choosing the port while automatic mode is on.
    t.app.t.modals.clearShown();
    const auto answerOK = [](TInfoForm& info) { info.Button1Click(); };
    t.app.t.modals.expect<TInfoForm>(answerOK); // COM3 is a serial port
    // Down goes from port 2 to port 3, which has no mapping in these settings and therefore warns
    // in each row.
    QTest::keyClick(s.ComboBox14, Qt::Key_Down);
    QCOMPARE(t.f.ComPort, 3);
    if (warns)
        t.app.t.modals.expect<TInfoForm>(answerOK);
    QTest::keyClick(s.ComboBox14, Qt::Key_Up); // back to COM2
    QCOMPARE(t.f.ComPort, 2);
    // The list was cleared after the box was ticked, so it holds just the two port changes: one
    // window for COM3, and a second one for COM2 when that is serial.
    QCOMPARE(t.app.t.modals.shown(),
             warns ? QStringList({"TInfoForm", "TInfoForm"}) : QStringList{"TInfoForm"});
}

// A profile with no start programs stored: on Linux the rows start empty and unticked and no
// program choice is offered at start; Windows offers its own programs.
void TestBeregningForm::startRowsByPlatform() {
    TestApp app("[Boss]\r\nboss=Tele\r\n[Tele]\r\nminute=0.60\r\n");
    // The answer is prepared before start(), during which the window opens. The checks below
    // compare with WindowsStartPrograms instead of a fixed result, so the same body holds on
    // either platform.
    if (WindowsStartPrograms)
        app.t.modals.expect<TStartForm>([](TStartForm&) {});
    app.start();
    QCOMPARE(app.t.modals.shown().contains(QStringLiteral("TStartForm")), WindowsStartPrograms);
    const TBeregningForm& s = *app.forms().BeregningForm;
    QCOMPARE(s.CheckBox12->isChecked(), WindowsStartPrograms);
    for (const QCheckBox* row : {s.CheckBox4, s.CheckBox10, s.CheckBox11})
        QVERIFY(!row->isChecked());
    for (const QLineEdit* command : {s.Edit9, s.Edit4, s.Edit11})
        QCOMPARE(command->text().isEmpty(), !WindowsStartPrograms);
    QCOMPARE(app.forms().NavneForm->Edit1->text().isEmpty(), !WindowsStartPrograms);
}

// Loading ticks CheckBox7 just as a user's click does, but by program, and then the warning must
// stay away. automaticModeWarning covers the click.
void TestBeregningForm::startUpLoadDoesNotWarn() {
    TestApp app(tele("radio1=1\r\n"));
    app.start();
    QVERIFY(app.forms().BeregningForm->CheckBox7->isChecked());
    QVERIFY(!app.t.modals.shown().contains(QStringLiteral("TInfoForm")));
}

// The names are edited in a window of their own, so accepting them there does not enable "Luk".
// "Fortryd" loads the settings again and brings MS-Mail back in place of Post.
void TestBeregningForm::programNamesLeaveCloseDisabled() {
    Setup t(tele("navn1=MS-Mail\r\n"));
    TBeregningForm& s = t.s;
    t.app.t.modals.expect<TNavneForm>(
        [](TNavneForm& n) { n.Edit1->setText(QStringLiteral("Post")), n.Button1Click(); });
    t.showPageOf(s.Button7);
    QTest::mouseClick(s.Button7, Qt::LeftButton);
    QCOMPARE(t.app.t.modals.shown(), QStringList{"TNavneForm"});
    QVERIFY(!t.closeEnabled());
    QTest::mouseClick(s.Button4, Qt::LeftButton);
    QCOMPARE(t.app.forms().NavneForm->Edit1->text(), QStringLiteral("MS-Mail"));
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestBeregningForm)
#include "tst_beregningform.moc"
