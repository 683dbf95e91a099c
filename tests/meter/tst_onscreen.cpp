// The windows as a person sees and uses them: which control is on top where it stands, what a
// click or a key reaches, where the focus is, and what the main window shows after a change.
#include "meter/core/tidbrugtform.h"
#include "meter/log/sessiontexts.h"
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "meter/ui/creditform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/helpform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/kronerialtform.h"
#include "meter/ui/navneform.h"
#include "meter/ui/omform.h"
#include "meter/ui/startform.h"
#include "platform/fonts.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/columnheadings.h"
#include "platform/widgets/groupbox.h"
#include "platform/widgets/mnemonics.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/files.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringListModel>
#include <QTabBar>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// The controls of each tab's page, as the user finds them there.
const QStringList PageControls[] = {
    {"GroupBox4",  "Edit1",     "BitBtn1",   "GroupBox1", "Edit2", "GroupBox2",
     "Edit3",      "GroupBox8", "ComboBox1", "GroupBox5", "Edit5", "Button3",
     "GroupBox15", "Edit10",    "Label5",    "GroupBox7", "Edit6", "Label1",
     "Edit7",      "Label2",    "Edit8",     "Button6"},
    {"GroupBox9",  "Label3",     "CheckBox1",  "ComboBox2",  "ComboBox9",  "ComboBox10",
     "ComboBox11", "ComboBox12", "ComboBox13", "CheckBox2",  "ComboBox3",  "ComboBox4",
     "ComboBox5",  "ComboBox6",  "ComboBox7",  "ComboBox8",  "CheckBox5",  "ComboBox17",
     "ComboBox18", "ComboBox19", "ComboBox20", "ComboBox21", "GroupBox11", "CheckBox3",
     "ComboBox16", "Label6"},
    {"GroupBox6", "RadioButton1", "RadioButton2"},
    {"GroupBox10", "Label4", "ComboBox14", "CheckBox7"},
    {"GroupBox12", "CheckBox6", "CheckBox8", "CheckBox9", "CheckBox12", "GroupBox14", "CheckBox4",
     "Edit9", "Button12", "CheckBox10", "Edit4", "Button1", "CheckBox11", "Edit11", "Button5",
     "Button7"},
};

// The program started with `ini` and its setup dialog shown on the desktop's terms: active,
// with a real window that clicks and keys go through.
struct Setup {
    explicit Setup(const QByteArray& ini = tele()) : app(ini) {
        app.start();
        app.t.modals.clearShown();
        s.show();
        s.activateWindow();
        if (!QTest::qWaitForWindowActive(&s))
            qFatal("the setup dialog did not come up");
    }
    TestApp app;
    TBeregningForm& s = *app.forms().BeregningForm;
    TForm1& f = app.form1();

    QWidget* control(const QString& name) {
        auto* c = s.findChild<QWidget*>(name);
        if (!c)
            qFatal("no control %s", qPrintable(name));
        return c;
    }
    // A click where a person would click: at a point of the window, reaching whatever is on
    // top there.
    void clickAt(const QWidget* control, QPoint at = {}) {
        if (at.isNull())
            at = control->rect().center();
        QTest::mouseClick(s.windowHandle(), Qt::LeftButton, {}, control->mapTo(&s, at));
    }
    void clickTab(int tab) { clickAt(s.TabControl1, s.TabControl1->tabRect(tab).center()); }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &s;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
};

// Whether `control` is what a person sees at `at` (its own coordinates).
bool onTop(const TBeregningForm& s, const QWidget* control, const QPoint& at) {
    const QWidget* top = s.childAt(control->mapTo(&s, at));
    return top && (top == control || control->isAncestorOf(top));
}

QStringList focusedNames(Setup& t, int presses) {
    QStringList names;
    for (int i = 0; i < presses; ++i) {
        t.key(Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        // An editable list's field stands for its list.
        if (w && qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->parentWidget();
        names << (w ? w->objectName() : QStringLiteral("(none)"));
    }
    return names;
}

bool inkIn(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 80)
                return true;
    return false;
}

} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
private slots:
    void eachTabShowsOnlyItsPage_data();
    void eachTabShowsOnlyItsPage();
    void clicksReachThePageShown_data();
    void clicksReachThePageShown();
    void headingsStandOverTheirColumns_data();
    void headingsStandOverTheirColumns();
    void lettersPickTabsAndButtons_data();
    void lettersPickTabsAndButtons();
    void altLetterNeverTypes_data();
    void altLetterNeverTypes();
    void keysStepThroughTheTabs_data();
    void keysStepThroughTheTabs();
    void tabKeyStaysOnThePage_data();
    void tabKeyStaysOnThePage();
    void focusAtOpening_data();
    void focusAtOpening();
    void groupCaptionsStandInTheirFrame();
    void enterAndEscape_data();
    void enterAndEscape();

    void oneLanguageAfterClose_data();
    void oneLanguageAfterClose();
    void qtDialogsFollowTheLanguage();
    void changeOfProviderShowsItsFigures();
    void hideStartGoesByTheLayoutShown_data();
    void hideStartGoesByTheLayoutShown();
    void pictureLeavesTheButtonsPlaceEmpty();
    void longProviderNameShownWhole();
    void largeDisplayClearOfItsFrame_data();
    void largeDisplayClearOfItsFrame();
    void helpOpensAtTheTop();
    void helpNamesWhatTheProgramShows_data();
    void helpNamesWhatTheProgramShows();
};

void TestOnScreen::eachTabShowsOnlyItsPage_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("from");
    for (int tab = 0; tab < 5; ++tab)
        for (int from : {0, 4})
            if (from != tab)
                QTest::addRow("%d after %d", tab, from) << tab << from;
}

// Every control of the tab is what the dialog finds at its centre, and no control of another
// tab is found anywhere on it.
void TestOnScreen::eachTabShowsOnlyItsPage() {
    QFETCH(int, tab);
    QFETCH(int, from);
    Setup t;
    t.clickTab(from);
    t.clickTab(tab);
    QCOMPARE(t.s.TabControl1->currentIndex(), tab);
    // The page shows the tab's title: its first group carries it.
    const auto* first = qobject_cast<const QGroupBox*>(t.control(PageControls[tab][0]));
    QVERIFY(first);
    QVERIFY2(first->title().trimmed().startsWith(
                 withoutMnemonic(t.s.TabControl1->tabText(tab)).trimmed()),
             qPrintable(first->title()));
    for (const QString& name : PageControls[tab]) {
        const QWidget* c = t.control(name);
        QVERIFY2(onTop(t.s, c, c->rect().center()), qPrintable(name + " is not on top"));
    }
    for (int other = 0; other < 5; ++other) {
        if (other == tab)
            continue;
        for (const QString& name : PageControls[other]) {
            const QWidget* c = t.control(name);
            const QRect r = c->rect();
            for (const QPoint& at :
                 {r.center(), r.topLeft() + QPoint(2, 2), r.bottomRight() - QPoint(2, 2)})
                QVERIFY2(!onTop(t.s, c, at), qPrintable(name + " shows through"));
        }
    }
}

void TestOnScreen::headingsStandOverTheirColumns_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("words");
    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(13);
    for (const auto& [name, font] :
         {std::pair{"sans 11", sansFont(11)}, std::pair{"sans 8", sansFont(8)},
          std::pair{"serif 13", serif}}) {
        QTest::addRow("Danish, %s", name) << 0 << font << QStringList{"Start", "Slut", "Pris"};
        QTest::addRow("English, %s", name) << 1 << font << QStringList{"Begin", "End", "Prize"};
    }
}

// Each word of the heading line stands over its own column, from the column's left edge, in
// either language and whatever the font: "Start" over the from time, "Slut" over the to
// time, "Pris" over the price.
void TestOnScreen::headingsStandOverTheirColumns() {
    QFETCH(int, language);
    QFETCH(QFont, font);
    QFETCH(QStringList, words);
    Setup t(tele("[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    t.s.setFont(font);
    t.clickTab(1);
    const QWidget* columns[][2] = {{t.s.ComboBox9, t.s.ComboBox10},
                                   {t.s.ComboBox11, t.s.ComboBox12},
                                   {t.s.ComboBox13, t.s.ComboBox13}};
    for (int i = 0; i < 3; ++i) {
        const QLabel* heading = t.s.Label3->heading(i);
        QVERIFY(heading);
        QCOMPARE(heading->text(), words[i]);
        const int left = columns[i][0]->mapTo(&t.s, QPoint()).x();
        const int right = columns[i][1]->mapTo(&t.s, QPoint(columns[i][1]->width(), 0)).x();
        const QRect at(heading->mapTo(&t.s, QPoint()), heading->size());
        QCOMPARE(at.left(), left);
        QVERIFY2(at.right() < right, qPrintable(words[i]));
        // Drawn where it stands: nothing covers the word's first letters.
        QVERIFY2(onTop(t.s, heading, QPoint(2, heading->height() / 2)), qPrintable(words[i]));
    }
    // The weekday column has no heading.
    const int weekdayRight = t.s.ComboBox2->mapTo(&t.s, QPoint(t.s.ComboBox2->width(), 0)).x();
    QVERIFY(t.s.Label3->heading(0)->mapTo(&t.s, QPoint()).x() > weekdayRight);
}

void TestOnScreen::lettersPickTabsAndButtons_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("letters"); // of the five tabs, in order
    QTest::newRow("Danish") << 0 << "ubsmt";
    QTest::newRow("English") << 1 << "pelms";
}

// Alt and a tab's letter show the tab with its page, as a click on it; the letters of the
// tabs and buttons differ within the window.
void TestOnScreen::lettersPickTabsAndButtons() {
    QFETCH(int, language);
    QFETCH(QString, letters);
    Setup t(tele("[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    QSet<QKeySequence> seen;
    QStringList captions;
    for (int i = 0; i < t.s.TabControl1->count(); ++i)
        captions.append(t.s.TabControl1->tabText(i));
    for (const QPushButton* b : {t.s.Button4, t.s.Button2, t.s.Button7})
        captions.append(b->text());
    for (const QString& caption : captions) {
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        QVERIFY2(!letter.isEmpty() && !seen.contains(letter), qPrintable(caption));
        seen.insert(letter);
    }
    for (int tab : {3, 1, 4, 0, 2}) {
        QTest::keyClick(&t.s, letters.at(tab).toLatin1(), Qt::AltModifier);
        QCOMPARE(t.s.TabControl1->currentIndex(), tab);
        for (const QString& name : PageControls[tab]) {
            const QWidget* c = t.control(name);
            QVERIFY2(onTop(t.s, c, c->rect().center()), qPrintable(name + " is not on top"));
        }
    }
}

void TestOnScreen::altLetterNeverTypes_data() {
    QTest::addColumn<char>("letter");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Alt+F: Fortryd") << 'f' << true;
    QTest::newRow("Alt+Q: no letter of the window") << 'q' << false;
    QTest::newRow("Alt+L: Luk, disabled") << 'l' << false;
}

// In the provider field Alt and a letter never type the letter: the name stays, and no
// provider of that letter is made.
void TestOnScreen::altLetterNeverTypes() {
    QFETCH(char, letter);
    QFETCH(bool, closes);
    Setup t(tele("alle=1\r\n[AlleBoss]\r\n1=Tele\r\n"));
    t.s.Edit1->setFocus();
    t.s.Edit1->selectAll();
    QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
    QCOMPARE(t.s.Edit1->text(), QStringLiteral("Tele"));
    // A button's letter presses it as a click does, with its short animation.
    if (closes)
        QTRY_VERIFY(!t.s.isVisible());
    else
        QTest::mouseClick(t.s.Button4, Qt::LeftButton);
    QVERIFY(!t.s.isVisible());
    t.f.close();
    QVERIFY(!t.app.iniBytes().contains("=f\r\n"));
}

void TestOnScreen::clicksReachThePageShown_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("across"); // where along its width the click lands
    QTest::newRow("Edit5") << 0 << "Edit5" << 0.3;
    QTest::newRow("CheckBox1") << 1 << "CheckBox1" << 0.5;
    QTest::newRow("CheckBox3") << 1 << "CheckBox3" << 0.1;
    QTest::newRow("English") << 2 << "RadioButton2" << 0.15;
    QTest::newRow("Dansk") << 2 << "RadioButton1" << 0.15;
    QTest::newRow("CheckBox7") << 3 << "CheckBox7" << 0.1;
    QTest::newRow("CheckBox8") << 4 << "CheckBox8" << 0.1;
    QTest::newRow("Program navne, left") << 4 << "Button7" << 0.1;
    QTest::newRow("Program navne, right") << 4 << "Button7" << 0.9;
}

// A real click at the control's place reaches that control's handler.
void TestOnScreen::clicksReachThePageShown() {
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(double, across);
    // Each language button is clicked while the other one is chosen.
    Setup t(tele(name == QLatin1String("RadioButton2") ? "[Sprog]\r\nsprog=0\r\n"
                                                       : "[Sprog]\r\nsprog=1\r\n"));
    t.clickTab(tab);
    QWidget* c = t.control(name);
    const QPoint at(int(c->width() * across), c->height() / 2);
    auto* button = qobject_cast<QAbstractButton*>(c);
    const bool checked = button && button->isChecked();
    // Automatic mode asks about the mouse first; "OK" keeps it on.
    if (name == QLatin1String("CheckBox7"))
        t.app.t.modals.expect<TInfoForm>([](TInfoForm& info) { info.Button1Click(); });
    t.clickAt(c, at);
    if (name == QLatin1String("Button7"))
        QCOMPARE(t.app.t.modals.shown(), QStringList{QStringLiteral("TNavneForm")});
    else if (name == QLatin1String("CheckBox7"))
        QVERIFY(button->isChecked());
    else if (qobject_cast<QRadioButton*>(c))
        QVERIFY(button->isChecked());
    else if (button)
        QCOMPARE(button->isChecked(), !checked);
    else
        QCOMPARE(QApplication::focusWidget(), c);
}

void TestOnScreen::keysStepThroughTheTabs_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << -1;
    QTest::newRow("Ctrl+PgDn") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 1;
    QTest::newRow("Ctrl+PgUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << -1;
}

// The keys go round the five tabs, each time with the page of the tab, as a click does.
void TestOnScreen::keysStepThroughTheTabs() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    Setup t;
    int tab = 0;
    for (int press = 0; press < 6; ++press) {
        t.key(key, Qt::KeyboardModifiers(modifiers));
        tab = (tab + step + 5) % 5;
        QCOMPARE(t.s.TabControl1->currentIndex(), tab);
        const QWidget* first = t.control(PageControls[tab][1]);
        QVERIFY2(onTop(t.s, first, first->rect().center()), qPrintable(PageControls[tab][1]));
        // The focus went with the page.
        QVERIFY(t.s.isAncestorOf(QApplication::focusWidget()));
        QVERIFY(QApplication::focusWidget()->isVisible());
    }
    // The tab bar is reached with Tab; its arrow keys pick the next tab with its page.
    t.s.TabControl1->setFocus(Qt::TabFocusReason);
    const int before = t.s.TabControl1->currentIndex();
    t.key(Qt::Key_Right);
    QCOMPARE(t.s.TabControl1->currentIndex(), (before + 1) % 5 == 0 ? before : before + 1);
    const QString name = PageControls[t.s.TabControl1->currentIndex()][1];
    QVERIFY2(onTop(t.s, t.control(name), t.control(name)->rect().center()), qPrintable(name));
}

void TestOnScreen::tabKeyStaysOnThePage_data() {
    QTest::addColumn<int>("tab");
    for (int tab = 0; tab < 5; ++tab)
        QTest::addRow("%d", tab) << tab;
}

// Tab walks the page's own controls, the buttons and the tab bar, and nothing of another page.
void TestOnScreen::tabKeyStaysOnThePage() {
    QFETCH(int, tab);
    Setup t;
    t.clickTab(tab);
    const QStringList reached = focusedNames(t, 40);
    QVERIFY(reached.contains(QStringLiteral("TabControl1")));
    QVERIFY(reached.contains(QStringLiteral("Button4")));
    for (const QString& name : reached) {
        QVERIFY2(name == QLatin1String("TabControl1") || name == QLatin1String("Button4") ||
                     name == QLatin1String("Button2") || PageControls[tab].contains(name),
                 qPrintable(name + " of another page took the focus"));
    }
    // In the dialog's reading order: the tab bar, the page, "Fortryd".
    const int bar = int(reached.indexOf(QStringLiteral("TabControl1")));
    const int cancel = int(reached.indexOf(QStringLiteral("Button4"), bar));
    QVERIFY(cancel > bar + 1);
    QVERIFY(PageControls[tab].contains(reached.at(bar + 1)));
}

void TestOnScreen::focusAtOpening_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("focus");
    QTest::newRow("Udbyder") << 0 << 0 << "Edit1";
    QTest::newRow("Begivenhed") << 1 << 0 << "CheckBox1";
    QTest::newRow("Sprog, Danish") << 2 << 0 << "RadioButton1";
    QTest::newRow("Sprog, English") << 2 << 1 << "RadioButton2";
    QTest::newRow("Modem") << 3 << 0 << "ComboBox14";
    QTest::newRow("Start") << 4 << 0 << "CheckBox6";
}

// Opened from the menus, the dialog has the focus on the first field of the page it shows.
void TestOnScreen::focusAtOpening() {
    QFETCH(int, tab);
    QFETCH(int, language);
    QFETCH(QString, focus);
    TestApp app(tele("[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    QString focused;
    for (int opening = 0; opening < 2; ++opening) {
        app.t.modals.expect<TBeregningForm>([&](TBeregningForm& s) {
            focused = s.focusWidget() ? s.focusWidget()->objectName() : QString();
        });
        QAction* items[] = {f.Udbyder1, f.Begivenhed1, f.Sprog1, f.Modem1, f.Start1};
        items[tab]->trigger();
        QCOMPARE(focused, focus);
    }
    if (tab == 0) {
        app.t.modals.expect<TBeregningForm>([&](TBeregningForm& s) {
            focused = s.focusWidget() ? s.focusWidget()->objectName() : QString();
        });
        f.Beregning->trigger();
        QCOMPARE(focused, focus);
    }
}

// The caption stands in the frame's top line, and the group's fields lie below that line.
void TestOnScreen::groupCaptionsStandInTheirFrame() {
    Setup t;
    const QList<GroupBox*> groups = t.s.findChildren<GroupBox*>();
    QCOMPARE(groups.size(), 13);
    for (const GroupBox* group : groups) {
        const int line = group->frameTop();
        const QFontMetrics metrics = group->fontMetrics();
        QVERIFY2(line > 0 && line < metrics.height(), qPrintable(group->objectName()));
        for (const QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<const QLabel*>(child))
                continue;
            QVERIFY2(child->y() > line, qPrintable(child->objectName() + " crosses the frame of " +
                                                   group->objectName()));
        }
    }
    // Drawn so: the frame's line runs through the caption's row, beside the caption.
    t.clickTab(3);
    const QImage image = t.s.GroupBox10->grab().toImage();
    const int line = static_cast<const GroupBox*>(t.s.GroupBox10)->frameTop();
    const int right = t.s.GroupBox10->width() - 20;
    QVERIFY(qGray(image.pixel(right, line)) != qGray(image.pixel(right, line + 4)));
}

void TestOnScreen::enterAndEscape_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    for (const char* window : {"TOmForm", "TCreditForm", "TKronerIaltForm", "TKronerIaltForm1",
                               "TTidBrugtForm", "TNavneForm", "TStartForm"}) {
        QTest::addRow("%s, Enter", window) << window << int(Qt::Key_Return) << true;
        QTest::addRow("%s, Escape", window) << window << int(Qt::Key_Escape) << true;
    }
    QTest::newRow("setup, Enter") << "TBeregningForm" << int(Qt::Key_Return) << false;
    QTest::newRow("setup, Escape") << "TBeregningForm" << int(Qt::Key_Escape) << false;
}

// Enter presses the default button where there is one; Escape closes the windows that only
// show something, and does nothing in the setup dialog, which has no cancel button. (The
// yes/no window has its own tests.)
void TestOnScreen::enterAndEscape() {
    QFETCH(QString, window);
    QFETCH(int, key);
    QFETCH(bool, closes);
    TestApp app(tele());
    app.start();
    app.t.modals.clearShown();
    const Forms& forms = app.forms();
    QDialog* d = nullptr;
    if (window == QLatin1String("TOmForm"))
        d = forms.OmForm;
    else if (window == QLatin1String("TCreditForm"))
        d = forms.CreditForm;
    else if (window == QLatin1String("TKronerIaltForm"))
        d = forms.KronerIaltForm;
    else if (window == QLatin1String("TKronerIaltForm1"))
        d = forms.KronerIaltForm1;
    else if (window == QLatin1String("TTidBrugtForm"))
        d = forms.TidBrugtForm;
    else if (window == QLatin1String("TNavneForm"))
        d = forms.NavneForm;
    else if (window == QLatin1String("TStartForm"))
        d = forms.StartForm;
    else
        d = forms.BeregningForm;
    const QByteArray stored = app.iniBytes();
    d->show();
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : d;
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(!d->isVisible(), closes);
    // Nothing else opened (the about window's Enter is not "Credits"), nothing printed or saved.
    QCOMPARE(app.t.modals.shown(), QStringList());
    QCOMPARE(app.iniBytes(), stored);
    d->close();
}

void TestOnScreen::oneLanguageAfterClose_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("automatic");
    QTest::newRow("to English") << 0 << false;
    QTest::newRow("to Danish") << 1 << false;
    QTest::newRow("to English, automatic") << 0 << true;
    QTest::newRow("to Danish, automatic") << 1 << true;
}

// Once "Luk" has run, every text of the main window is in the language chosen.
void TestOnScreen::oneLanguageAfterClose() {
    QFETCH(int, from);
    QFETCH(bool, automatic);
    Setup t(tele(QByteArray(automatic ? "radio1=1\r\n" : "") +
                 "[Sprog]\r\nsprog=" + QByteArray::number(from) + "\r\n"));
    t.app.tick();
    const bool english = from == 0;
    t.clickTab(2);
    t.clickAt(english ? static_cast<QWidget*>(t.s.RadioButton2) : t.s.RadioButton1);
    t.clickAt(t.s.Button2);
    QVERIFY(!t.s.isVisible());
    QCOMPARE(t.f.Language, english ? 1 : 0);
    const PanelRow& status = *t.f.StatusBar2;
    QCOMPARE(status.panelText(2),
             (english ? QStringLiteral("Provider: ") : QStringLiteral("Udbyder: ")) + "Tele");
    QString mode;
    if (automatic)
        mode = english ? QStringLiteral("Checking com 4") : QStringLiteral("Undersøger com 4");
    else
        mode = english ? QStringLiteral("Press Start/Stop") : QStringLiteral("Tryk på Start/Stop");
    QCOMPARE(status.panelText(0), mode);
    QCOMPARE(t.f.HeaderControl1->panelText(0),
             english ? QStringLiteral("Time") : QStringLiteral("Klokken"));
    QCOMPARE(withoutMnemonic(t.f.SkjulStart->text()),
             english ? QStringLiteral("Hide \"Start\"") : QStringLiteral("Skjul \"Start\""));
}

// Qt's own texts (its print and file dialogs, its buttons) are Danish while the program is.
void TestOnScreen::qtDialogsFollowTheLanguage() {
    const QString english = QStringLiteral("Cancel");
    const auto qtCancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    TestApp app(tele());
    app.start();
    const QString danish = qtCancel();
    QVERIFY2(danish != english, qPrintable(danish));
    TForm1& f = app.form1();
    f.Language = 1;
    f.ApplyLanguage();
    QCOMPARE(qtCancel(), english);
    f.Language = 7; // any other value reads as English where a text is built
    f.ApplyLanguage();
    QCOMPARE(qtCancel(), english);
    f.Language = 0;
    f.ApplyLanguage();
    QCOMPARE(qtCancel(), danish);
}

// After "Skift Udbyder" the figure row shows the new provider's figures, as its totals window.
void TestOnScreen::changeOfProviderShowsItsFigures() {
    TestApp app("[Boss]\r\nboss=Tele\r\nalle=2\r\n[AlleBoss]\r\n1=Tele\r\n2=Net\r\n"
                "[Tele]\r\nprcheck3=0\r\ntotal=12.50\r\n[Net]\r\nprcheck3=0\r\ntotal=99.25\r\n");
    app.start();
    TForm1& f = app.form1();
    QCOMPARE(f.StatusBar1->panelText(3), QStringLiteral("12.50"));
    f.Button2Click();
    app.tick(60);
    f.Button2Click();
    QVERIFY(f.StatusBar1->panelText(2) != QStringLiteral("0.00"));
    app.t.modals.expect<TBossSelectionForm>([](TBossSelectionForm& list) {
        list.ListBox1->setCurrentIndex(list.ListBox1Items->index(1));
        list.ListBox1Click();
    });
    f.Skiftudbyder1->trigger();
    QCOMPARE(f.ProviderName, QStringLiteral("Net"));
    app.forms().KronerIaltForm1->FormActivate();
    const QString total = app.forms().KronerIaltForm1->StatusBar1->panelText(1);
    QCOMPARE(total, QStringLiteral("99.25"));
    QCOMPARE(f.StatusBar1->panelText(3), total);
    QCOMPARE(f.StatusBar4->panelText(1), total);
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.00"));
    QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.00"));
    QCOMPARE(f.StatusBar2->panelText(2), QStringLiteral("Udbyder: Net"));
}

void TestOnScreen::hideStartGoesByTheLayoutShown_data() {
    QTest::addColumn<bool>("largeShown");
    QTest::addColumn<bool>("option");
    QTest::addColumn<QSize>("hidden");
    QTest::newRow("normal, option off") << false << false << QSize(401, 108);
    QTest::newRow("normal, option ticked") << false << true << QSize(401, 108);
    QTest::newRow("large, option on") << true << true << QSize(193, 73);
    QTest::newRow("large, option cleared") << true << false << QSize(193, 73);
}

// "Skjul Start" changes only the large display's width, whatever the option says meanwhile.
void TestOnScreen::hideStartGoesByTheLayoutShown() {
    QFETCH(bool, largeShown);
    QFETCH(bool, option);
    QFETCH(QSize, hidden);
    TestApp app(tele(largeShown ? "radio7=1\r\n" : ""));
    app.start();
    TForm1& f = app.form1();
    const QSize shown = f.centralWidget()->size();
    app.forms().BeregningForm->CheckBox8->setChecked(option); // ticked in the dialog only
    f.SkjulStartClick();
    QCOMPARE(f.centralWidget()->size(), hidden);
    f.SkjulStartClick();
    QCOMPARE(f.centralWidget()->size(), shown);
}

// The picture leaves the place of the Start button plain: no dark ink of the logo under it.
void TestOnScreen::pictureLeavesTheButtonsPlaceEmpty() {
    const QString path = QFINDTESTDATA(QStringLiteral("../../meter/data/front.bmp"));
    QVERIFY(!path.isEmpty());
    const QImage picture(path);
    QCOMPARE(picture.size(), QSize(399, 67));
    TestApp app(tele());
    app.start();
    const TForm1& f = app.form1();
    // The button's place on the picture, with a margin round it.
    const QRect under = f.Button2->geometry().translated(-f.Image1->pos()).adjusted(-6, -4, 6, 4);
    for (int y = qMax(0, under.top()); y <= qMin(66, under.bottom()); ++y)
        for (int x = qMax(0, under.left()); x <= qMin(398, under.right()); ++x)
            QVERIFY2(qGray(picture.pixel(x, y)) > 150,
                     qPrintable(QStringLiteral("ink at %1,%2").arg(x).arg(y)));
    // The logo is there, left of it.
    QVERIFY(inkIn(picture, QRect(0, 0, under.left(), 67)));
}

// A provider name of the full 20 characters is shown whole in the status line.
void TestOnScreen::longProviderNameShownWhole() {
    const QByteArray name = "Telefonselskabet Nor";
    QCOMPARE(name.size(), 20);
    TestApp app("[Boss]\r\nboss=" + name + "\r\n[" + name + "]\r\nprcheck3=0\r\n");
    app.start();
    const PanelRow& status = *app.form1().StatusBar2;
    QCOMPARE(status.panelText(2), QStringLiteral("Udbyder: ") + QString::fromLatin1(name));
    const QFont font = status.panelFont(2);
    QVERIFY(QFontMetrics(font).horizontalAdvance(status.panelText(2)) <=
            status.panelRect(2).width() - 6);
    QVERIFY(font.pixelSize() >= 8);
    // Short texts keep the status line's size.
    QCOMPARE(status.panelFont(0).pixelSize(), status.font().pixelSize());
}

void TestOnScreen::largeDisplayClearOfItsFrame_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("text");
    QTest::newRow("mark, point") << 0 << ".";
    QTest::newRow("mark, colon") << 0 << ":";
    QTest::newRow("0.00") << 1 << "0.00";
    QTest::newRow("8.88") << 1 << "8.88";
    QTest::newRow("188.88") << 1 << "188.88";
}

// Each figure of the large display, the activity mark too, is drawn whole with room between
// it and the panel's frame.
void TestOnScreen::largeDisplayClearOfItsFrame() {
    QFETCH(int, panel);
    QFETCH(QString, text);
    TestApp app(tele("radio7=1\r\n"));
    app.start();
    PanelRow& big = *app.form1().StatusBar3;
    big.setPanelText(panel, text);
    const QImage image = big.grab().toImage();
    const QRect r = big.panelRect(panel);
    const QRect inside = r.adjusted(3, 3, -3, -3);
    QVERIFY2(inkIn(image, inside), "nothing drawn");
    // The band next to the frame is clear: nothing touches the frame or is cut by it.
    for (const QRect& band : {QRect(r.left() + 1, r.top() + 1, r.width() - 2, 2),
                              QRect(r.left() + 1, r.bottom() - 2, r.width() - 2, 2),
                              QRect(r.left() + 1, r.top() + 1, 2, r.height() - 2),
                              QRect(r.right() - 2, r.top() + 1, 2, r.height() - 2)})
        QVERIFY2(!inkIn(image, band),
                 qPrintable(QStringLiteral("ink at the frame of %1").arg(text)));
}

// Each opening of the help starts at its first line.
void TestOnScreen::helpOpensAtTheTop() {
    TestApp app(tele());
    QVERIFY(QFile::copy(QFINDTESTDATA(QStringLiteral("../../meter/data/dansk.hjp")),
                        app.dir() + QStringLiteral("dansk.hjp")));
    app.start();
    THelpForm& help = *app.forms().HelpForm;
    for (int opening = 0; opening < 2; ++opening) {
        app.t.modals.expect<THelpForm>([&](THelpForm& h) {
            QVERIFY(QTest::qWaitForWindowExposed(&h));
            QScrollBar* bar = h.ListBox1->verticalScrollBar();
            QCOMPARE(bar->value(), bar->minimum());
            QVERIFY(bar->maximum() > 0);
            h.ListBox1->scrollToBottom();
            QCOMPARE(bar->value(), bar->maximum());
        });
        app.form1().HjlpClick();
    }
    QCOMPARE(help.ListBox1->item(0)->text(), QStringLiteral("TAKSIVO 1.3 - HJÆLP"));
}

void TestOnScreen::helpNamesWhatTheProgramShows_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("language");
    QTest::newRow("Danish") << "dansk.hjp" << 0;
    QTest::newRow("English") << "english.hjp" << 1;
}

// Every caption the help quotes is one the program shows in that language: a menu item, a
// tab, a group, a check box or a button, or a text of the session window and log.
void TestOnScreen::helpNamesWhatTheProgramShows() {
    QFETCH(QString, file);
    QFETCH(int, language);
    TestApp app(tele("[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n"));
    app.start();
    TForm1& f = app.form1();
    f.Button2Click(); // "Stop" is a caption while metering
    QSet<QString> captions;
    for (const QAction* a : f.findChildren<QAction*>())
        captions.insert(withoutMnemonic(a->text()));
    for (const QMenu* m : f.findChildren<QMenu*>())
        captions.insert(withoutMnemonic(m->title()));
    const Forms& forms = app.forms();
    for (const QWidget* w : {static_cast<QWidget*>(&f), static_cast<QWidget*>(forms.BeregningForm),
                             static_cast<QWidget*>(forms.KronerIaltForm1)}) {
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>())
            captions.insert(withoutMnemonic(b->text()));
        for (const QGroupBox* g : w->findChildren<QGroupBox*>())
            captions.insert(g->title().trimmed());
    }
    for (int i = 0; i < forms.BeregningForm->TabControl1->count(); ++i)
        captions.insert(withoutMnemonic(forms.BeregningForm->TabControl1->tabText(i)).trimmed());
    captions.insert(forms.BeregningForm->windowTitle());
    const SessionTexts& session = sessionTexts(language);
    for (const QString& text :
         {session.caption, session.previous, session.next, session.allMonths, session.exportButton,
          session.close, session.endedInterrupted, session.logFailed})
        captions.insert(text);
    QFile in(QFINDTESTDATA(QStringLiteral("../../meter/data/") + file));
    QVERIFY(in.open(QIODevice::ReadOnly));
    QString text =
        fromWindows1252(in.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Captions that hold quotation marks themselves first.
    for (const QString& caption : captions)
        if (caption.contains(QLatin1Char('"')))
            text.replace(QLatin1Char('"') + caption + QLatin1Char('"'), QStringLiteral("[ok]"));
    const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    int found = 0;
    for (const QRegularExpressionMatch& m : quoted.globalMatch(text)) {
        ++found;
        QVERIFY2(captions.contains(m.captured(1)),
                 qPrintable(QStringLiteral("\"%1\" is shown nowhere").arg(m.captured(1))));
    }
    QVERIFY(found >= 20);
    QVERIFY(text.contains(QStringLiteral("[ok]")));
}

QTEST_MAIN(TestOnScreen)
#include "tst_onscreen.moc"
