// The setup dialog: its controls, the mapping of signals to handlers, activation, closing,
// tab switching, "Luk" and the key filter.
#include "meter/settings/beregningform.h"

#include "meter/core/form1.h"
#include "meter/settings/bossselectionform.h"
#include "meter/settings/providerprofile.h"
#include "meter/ui/languagetexts.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/inifile.h"
#include "platform/programtitle.h"
#include "platform/text.h"
#include "platform/widgets/columnheadings.h"
#include "platform/widgets/groupbox.h"
#include "platform/widgets/mnemonics.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QShowEvent>
#include <QTabBar>

#include <utility>

namespace taksivo {

namespace {
// With a bevel the panel gets a raised frame one pixel wide, which its contentsRect() leaves out;
// without one the contents fill the whole panel. buildFrame relies on this to fit the panels into
// each other.
QFrame* nestedPanel(QWidget* parent, bool bevel) {
    auto* panel = new QFrame(parent);
    if (bevel) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(1);
    }
    // A deeper panel covers the pages of the panels that hold it.
    panel->setAutoFillBackground(true);
    return panel;
}

// Positions are relative to the parent, here and in the helpers below, so a field inside a group
// counts from the group's corner and not from the dialog's. The parent also owns the control made.
QGroupBox* groupBox(QWidget* parent, const QString& title, int x, int y, int w, int h) {
    auto* box = new GroupBox(title, parent);
    box->setGeometry(x, y, w, h);
    return box;
}

QLineEdit* edit(QWidget* parent, int x, int y, int w, int h = 21) {
    auto* field = new QLineEdit(parent);
    field->setGeometry(x, y, w, h);
    return field;
}

QPushButton* button(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& caption, int x, int y, int w, int h) {
    auto* box = new QCheckBox(caption, parent);
    box->setGeometry(x, y, w, h);
    return box;
}

// Stands in for a completer while a list takes its line edit; one serves every list of a
// window.
QCompleter* placeholderCompleter(QWidget* window) {
    // The search goes by name and among the window's own children only, so a completer that
    // belongs to some field deeper in the window is not taken for the placeholder.
    const QString name = QStringLiteral("placeholderCompleter");
    if (auto* found = window->findChild<QCompleter*>(name, Qt::FindDirectChildrenOnly))
        return found;
    auto* placeholder = new QCompleter(window);
    placeholder->setObjectName(name);
    return placeholder;
}

// An editable list: typed text stays as typed (no completion, never inserted as an item).
// Made editable as setEditable makes it, less two things that setEditable builds at once and
// these lists do without until they are used: the popup, which the first opening builds, and
// a default completer, which setLineEdit makes only for a line edit that has none.
QComboBox* editableList(QWidget* parent, const QStringList& items, int x, int y, int w) {
    auto* list = new QComboBox(parent);
    auto* typed = new QLineEdit(list);
    typed->setPalette(list->palette());
    // This must come before setLineEdit, which looks at the line edit and builds a completer of
    // its own when it finds none.
    typed->setCompleter(placeholderCompleter(parent->window()));
    list->setLineEdit(typed);
    // The placeholder has done its work and is taken off again, which leaves the field without
    // completion. It survives this because its parent is the window and not the line edit, so the
    // next list can use it too.
    list->setCompleter(nullptr);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    list->setGeometry(x, y, w, 21);
    // Adding items to an empty list selects the first one. Index -1 takes that choice back, so the
    // list starts blank until a setting or the user fills it.
    list->setCurrentIndex(-1);
    return list;
}

// A list that is not editable has no line edit: lineEdit() returns null, and connectHandlers uses
// that to tell it from an editable one.
QComboBox* fixedList(QWidget* parent, const QStringList& items, int x, int y, int w) {
    auto* list = new QComboBox(parent);
    list->addItems(items);
    list->setGeometry(x, y, w, 21);
    list->setCurrentIndex(-1);
    return list;
}

QStringList countedItems(int count) {
    // "01" ... then "00" last, as the hour and minute lists show them.
    QStringList items;
    // The index is one behind the value: for a count of 24 the entries "01" to "23" sit at 0 to
    // 22, and "00" at 23. Code that turns an index into an hour or minute has to allow for that.
    for (int i = 1; i < count; ++i)
        items.append(twoDigitText(i));
    items.append(QStringLiteral("00"));
    return items;
}

QStringList priceItems() {
    QStringList items{QStringLiteral("0")};
    // Counting in whole cents keeps the steps exact, where adding 0.02 again and again would
    // drift. From 10 to 100 in steps of 2 gives 46 prices, 0.10 to 1.00, after the leading "0".
    for (int cents = 10; cents <= 100; cents += 2)
        items.append(moneyText(float(cents) / 100.0f));
    return items;
}

QStringList limitItems() {
    QStringList items{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                      QStringLiteral("4")};
    // Steps of 5 from 5 to 200 give 40 entries, which with the four single amounts above make 44.
    // The list is editable, so other limits can be typed.
    for (int amount = 5; amount <= 200; amount += 5)
        items.append(QString::number(amount));
    return items;
}

bool isTextInput(const QObject* object) {
    // Lists without a line edit count as well, so the character check in eventFilter also applies
    // to the weekday and port lists.
    return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QComboBox*>(object);
}

// Keys that move the focus, press the default button or edit without typing a character.
bool isControlKey(int key) {
    // These keys can carry a text, such as a carriage return or a tab character, which the
    // character check would refuse. Backspace is missing here because FormKeyPress lets its
    // character through itself.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        return false;
    }
}

// The keys that step through the tabs from anywhere in the dialog, as in a tab control:
// +1 for the next tab, -1 for the previous one, 0 for any other key.
int tabStep(const QKeyEvent& press) {
    const Qt::KeyboardModifiers mods = press.modifiers() & ~Qt::KeypadModifier;
    // Ctrl is required, and Alt or Meta held with it makes it another shortcut, which is left
    // alone.
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    const bool shift = mods & Qt::ShiftModifier;
    switch (press.key()) {
    case Qt::Key_Tab:
        // Shift with Tab can be reported as Key_Tab with the Shift modifier or as Key_Backtab.
        // Both give -1.
        return shift ? -1 : 1;
    case Qt::Key_Backtab:
        return -1;
    case Qt::Key_PageDown:
        // Shift has no reversing role for the page keys, since each has its own direction; with
        // Shift held they are not tab steps at all.
        return shift ? 0 : 1;
    case Qt::Key_PageUp:
        return shift ? 0 : -1;
    default:
        return 0;
    }
}

} // namespace

// The order of the calls matters. The frame makes the panels that the tab pages are built into,
// and stacking, naming and connecting need the finished controls. The first page is set up before
// the handlers are connected. The key filter is put on the children that exist at that moment, so
// controls have to be built before it.
TBeregningForm::TBeregningForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    // CustomizeWindowHint drops the default title bar buttons, so just the title and the close
    // button named here are asked for. The size is fixed because the controls are placed by pixel
    // and no layout would move them.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Opsætning"));
    setFixedSize(442, 312);
    setFont(sansFont(11));

    buildFrame();
    buildProviderTab();
    buildEventsTab();
    buildOptionTabs();
    stackPages();
    nameControls();
    TabControl1Change();
    connectHandlers();
    installKeyFilter();
    setLetters();
}

// Gives the tabs and three of the buttons their Alt letters. The captions go through withMnemonics
// in one call, because tabs and buttons are on the screen together and their letters have to be
// chosen together.
void TBeregningForm::setLetters() {
    QStringList captions;
    for (int i = 0; i < TabControl1->count(); ++i)
        captions.append(TabControl1->tabText(i));
    const QList<QPushButton*> buttons{Button4, Button2, Button7};
    for (const QPushButton* b : buttons)
        captions.append(b->text());
    // The result is read by position: the tabs come first, then the buttons. With five tabs,
    // Button4 is entry 5, Button2 entry 6 and Button7 entry 7. A caption added to the list above
    // must keep this order.
    const QStringList marked = withMnemonics(captions);
    for (int i = 0; i < TabControl1->count(); ++i)
        if (TabControl1->tabText(i) != marked[i])
            TabControl1->setTabText(i, marked[i]);
    // A caption is set again only where it differs, which spares the button a needless new layout
    // and repaint.
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (buttons[i]->text() != marked[TabControl1->count() + i])
            buttons[i]->setText(marked[TabControl1->count() + i]);
}

TBeregningForm::~TBeregningForm() = default;

void TBeregningForm::buildFrame() {
    // Made before its siblings, so it lies at the bottom and serves as the backdrop. The panels
    // and the tab bar are placed over it, not inside it.
    m_page = new QFrame(this);
    m_page->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    m_page->setGeometry(0, 21, 442, 291);

    TabControl1 = new QTabBar(this);
    // The position in this list is the tab number that TabControl1Change, pagePanel and selectTab
    // work with. Adding or moving a tab means changing the first two along with it.
    for (const char* tab : {"Udbyder", "Begivenhed", "Sprog", "Modem", "Start"})
        TabControl1->addTab(QString::fromUtf8(tab));
    TabControl1->setExpanding(false);
    TabControl1->setUsesScrollButtons(false);
    TabControl1->setDrawBase(false);
    // Tab reaches the tab bar; its arrow keys pick a tab as a click does (see eventFilter).
    TabControl1->setFocusPolicy(Qt::TabFocus);
    // The bar is 22 high and the page frame starts at 21, so they share one row of pixels. The bar
    // was made later and is drawn over the frame there, which joins the tabs to the page.
    TabControl1->setGeometry(2, 0, 438, 22);

    // Each panel is a child of the one before it, so hiding one hides the deeper ones too.
    // TabControl1Change builds on this chain when it picks the page to show.
    Panel1 = nestedPanel(this, true);
    Panel1->setGeometry(4, 24, 434, 245);
    Panel2 = nestedPanel(Panel1, false);
    // Panel1 has a frame of one pixel, so its 434 by 245 leave a rectangle at 1, 1 of 432 by 243.
    // The deeper panels have no frame and take over that size unchanged, each covering its
    // parent's contents completely.
    Panel2->setGeometry(Panel1->contentsRect());
    Panel3 = nestedPanel(Panel2, false);
    Panel3->setGeometry(Panel2->contentsRect());
    Panel4 = nestedPanel(Panel3, false);
    Panel4->setGeometry(Panel3->contentsRect());
    Panel5 = nestedPanel(Panel4, false);
    Panel5->setGeometry(Panel4->contentsRect());

    Button4 = button(this, QStringLiteral("Fortryd"), 264, 280, 81, 25);
    Button2 = button(this, QStringLiteral("Luk"), 352, 280, 81, 25);
    // Enter in a field presses "Luk", as long as the button is enabled. FormActivate disables it
    // and enableClose brings it back.
    Button2->setDefault(true);
}

// Fills Panel1, the page of the first tab. Here and on the other pages the Tab key follows the
// order in which the controls are created, so moving a line also moves its field in the keyboard
// order.
void TBeregningForm::buildProviderTab() {
    GroupBox4 = groupBox(Panel1, QStringLiteral(" Udbyder "), 8, 8, 201, 49);
    Edit1 = edit(GroupBox4, 15, 16, 153);
    BitBtn1 = button(GroupBox4, QStringLiteral("..."), 171, 16, 25, 21);

    GroupBox1 = groupBox(Panel1, QStringLiteral(" Start pris "), 224, 8, 201, 49);
    Edit2 = edit(GroupBox1, 15, 16, 153);

    GroupBox2 = groupBox(Panel1, QStringLiteral(" Minut pris "), 8, 64, 201, 49);
    Edit3 = edit(GroupBox2, 15, 16, 153);

    GroupBox8 = groupBox(Panel1, QStringLiteral(" Valuta "), 224, 64, 201, 49);
    ComboBox1 =
        editableList(GroupBox8,
                     {QStringLiteral("Kroner"), QStringLiteral("Dollar"), QStringLiteral("Mark"),
                      QStringLiteral("Yen"), QStringLiteral("Lire"), QStringLiteral("Euro")},
                     15, 16, 153);

    GroupBox5 = groupBox(Panel1, QStringLiteral(" Beløb ialt "), 8, 122, 201, 49);
    Edit5 = edit(GroupBox5, 15, 16, 153);
    Button3 = button(GroupBox5, QStringLiteral("0"), 171, 16, 25, 21);

    GroupBox15 = groupBox(Panel1, QStringLiteral(" Forsinkelses tid "), 224, 122, 201, 49);
    Edit10 = edit(GroupBox15, 15, 16, 130);
    Label5 = new QLabel(QStringLiteral("sek."), GroupBox15);
    Label5->setGeometry(152, 20, 40, 13);

    GroupBox7 = groupBox(Panel1, QStringLiteral(" Tid brugt ialt "), 8, 180, 201, 49);
    Edit6 = edit(GroupBox7, 15, 16, 40);
    Label1 = new QLabel(QStringLiteral(":"), GroupBox7);
    Label1->setFont(sansFont(19, true));
    Label1->setGeometry(58, 14, 12, 23);
    Edit7 = edit(GroupBox7, 72, 16, 40);
    Label2 = new QLabel(QStringLiteral("."), GroupBox7);
    Label2->setFont(sansFont(19, true));
    Label2->setGeometry(115, 14, 12, 23);
    Edit8 = edit(GroupBox7, 128, 16, 40);
    // This button and Button3 share the caption "0"; they are told apart by the group they stand
    // in and by their handlers.
    Button6 = button(GroupBox7, QStringLiteral("0"), 171, 16, 25, 21);
}

// Fills Panel3, although this is the second tab: the numbers of panels and tabs do not run in
// step, see pagePanel. The page has three period rows with the same columns, and a price limit
// below them.
void TBeregningForm::buildEventsTab() {
    GroupBox9 = groupBox(Panel3, QStringLiteral(" Begivenhed "), 8, 8, 417, 113);
    Label3 = new ColumnHeadings(GroupBox9);
    Label3->setGeometry(8, 16, 401, 13);
    Label3->setText(QStringLiteral(
        "       Fra                           Til                             Pris"));

    // The three item lists are made once and used for all the rows, so the rows offer the same
    // choices.
    const QStringList hours = countedItems(24);
    const QStringList minutes = countedItems(60);
    const QStringList prices = priceItems();
    // Makes the five editable lists of one row at height y and gathers them with the check box and
    // weekday list handed in. Those two come from outside because the last row differs in both.
    const auto row = [&](int y, QCheckBox* enabled, QComboBox* weekday) {
        PeriodRow r{};
        r.enabled = enabled;
        r.weekday = weekday;
        r.fromHour = editableList(GroupBox9, hours, 136, y, 41);
        r.fromMinute = editableList(GroupBox9, minutes, 176, y, 41);
        r.toHour = editableList(GroupBox9, hours, 232, y, 41);
        r.toMinute = editableList(GroupBox9, minutes, 272, y, 41);
        r.price = editableList(GroupBox9, prices, 328, y, 81);
        return r;
    };

    CheckBox1 = checkBox(GroupBox9, QString(), 7, 34, 16, 17);
    ComboBox2 = fixedList(GroupBox9, danishTexts().weekdays, 24, 32, 81);
    m_periodRows[0] = row(32, CheckBox1, ComboBox2);
    // The named members and the row entries point to the same widgets. Handlers are connected
    // through the names, while m_periodRows allows the rows to be handled in a loop; the two must
    // stay in agreement.
    ComboBox9 = m_periodRows[0].fromHour;
    ComboBox10 = m_periodRows[0].fromMinute;
    ComboBox11 = m_periodRows[0].toHour;
    ComboBox12 = m_periodRows[0].toMinute;
    ComboBox13 = m_periodRows[0].price;

    CheckBox2 = checkBox(GroupBox9, QString(), 7, 58, 16, 17);
    ComboBox3 = fixedList(GroupBox9, danishTexts().weekdays, 24, 56, 81);
    m_periodRows[1] = row(56, CheckBox2, ComboBox3);
    ComboBox4 = m_periodRows[1].fromHour;
    ComboBox5 = m_periodRows[1].fromMinute;
    ComboBox6 = m_periodRows[1].toHour;
    ComboBox7 = m_periodRows[1].toMinute;
    ComboBox8 = m_periodRows[1].price;

    CheckBox5 = checkBox(GroupBox9, QStringLiteral("Resten af ugen"), 7, 82, 130, 17);
    // This row has no weekday list, so its weekday is null and code that goes through m_periodRows
    // must test for it. The wide check box caption takes up that column instead.
    m_periodRows[2] = row(80, CheckBox5, nullptr);
    ComboBox17 = m_periodRows[2].fromHour;
    ComboBox18 = m_periodRows[2].fromMinute;
    ComboBox19 = m_periodRows[2].toHour;
    ComboBox20 = m_periodRows[2].toMinute;
    ComboBox21 = m_periodRows[2].price;
    // Each heading over its column: from, to and price.
    const auto column = [this](const QWidget* first, const QWidget* last) {
        // Gives the left edge within the heading label, and the width. right() is the last pixel
        // inside the widget, hence the 1 added. For the "from" column, 136 - 8 gives a left edge
        // of 128, and 216 + 1 - 136 gives a width of 81.
        return qMakePair(first->x() - Label3->x(), last->geometry().right() + 1 - first->x());
    };
    // The price column consists of one list, so it is both first and last. Its result is 328 - 8 =
    // 320 and a width of 81.
    Label3->setColumns({column(ComboBox9, ComboBox10), column(ComboBox11, ComboBox12),
                        column(ComboBox13, ComboBox13)});

    GroupBox11 = groupBox(Panel3, QStringLiteral(" Besked "), 8, 128, 417, 63);
    CheckBox3 =
        checkBox(GroupBox11, QStringLiteral("Besked hvis prisen overstiger:"), 7, 21, 210, 25);
    ComboBox16 = editableList(GroupBox11, limitItems(), 224, 21, 97);
    Label6 = new QLabel(GroupBox11);
    // The text is shown exactly as it is put in; the label would otherwise treat anything that
    // looks like markup as formatting.
    Label6->setTextFormat(Qt::PlainText);
    Label6->setGeometry(328, 24, 81, 13);
}

// Fills the pages of the last three tabs: the language on Panel2, the modem on Panel4 and the
// start options on Panel5.
void TBeregningForm::buildOptionTabs() {
    GroupBox6 = groupBox(Panel2, QStringLiteral(" Sprog / Language "), 16, 16, 401, 64);
    // Both radio buttons have the group as parent, and that alone makes them exclusive: checking
    // one clears the other.
    RadioButton1 = new QRadioButton(QStringLiteral("Dansk"), GroupBox6);
    RadioButton1->setGeometry(24, 24, 89, 25);
    RadioButton2 = new QRadioButton(QStringLiteral("English"), GroupBox6);
    RadioButton2->setGeometry(120, 24, 113, 25);

    GroupBox10 = groupBox(Panel4, QStringLiteral(" Modem "), 16, 16, 401, 73);
    Label4 = new QLabel(QStringLiteral("COM:"), GroupBox10);
    Label4->setGeometry(16, 33, 36, 13);
    ComboBox14 = fixedList(
        GroupBox10,
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, 56,
        29, 81);
    CheckBox7 = checkBox(GroupBox10, QStringLiteral("Start automatisk"), 224, 27, 145, 26);
    Label7 = new QLabel(GroupBox10);
    Label7->setGeometry(56, 54, 330, 13);

    GroupBox12 = groupBox(Panel5, QStringLiteral(" Start "), 16, 8, 401, 105);
    CheckBox6 = checkBox(GroupBox12, QStringLiteral("Minimeret"), 10, 16, 199, 17);
    CheckBox8 = checkBox(GroupBox12, QStringLiteral("Stort display"), 10, 38, 199, 17);
    CheckBox9 = checkBox(GroupBox12, QStringLiteral("Vælg udbyder"), 10, 59, 231, 17);
    CheckBox12 = checkBox(GroupBox12, QStringLiteral("Vælg program"), 10, 80, 367, 17);

    GroupBox14 = groupBox(Panel5, QStringLiteral(" Start Program "), 16, 116, 401, 125);
    CheckBox4 = checkBox(GroupBox14, QString(), 7, 23, 16, 17);
    Edit9 = edit(GroupBox14, 24, 21, 337);
    Button12 = button(GroupBox14, QStringLiteral("..."), 368, 21, 25, 21);
    CheckBox10 = checkBox(GroupBox14, QString(), 7, 47, 16, 17);
    Edit4 = edit(GroupBox14, 24, 45, 337);
    Button1 = button(GroupBox14, QStringLiteral("..."), 368, 45, 25, 21);
    CheckBox11 = checkBox(GroupBox14, QString(), 7, 71, 16, 17);
    Edit11 = edit(GroupBox14, 24, 69, 337);
    Button5 = button(GroupBox14, QStringLiteral("..."), 368, 69, 25, 21);
    // As the last control made on the pages, this button ends the keyboard order of the fields.
    // stackPages hangs "Fortryd" and "Luk" on behind it, so a control added after this line would
    // come after those two.
    Button7 = button(GroupBox14, QStringLiteral("Program navne"), 24, 95, 337, 23);
}

void TBeregningForm::stackPages() {
    // Among siblings the one created last is drawn on top and takes the clicks. Each deeper
    // panel was made before the groups of the panel that holds it, so it is raised over them.
    for (QFrame* panel : {Panel2, Panel3, Panel4, Panel5})
        panel->raise();
    // The keyboard goes from the tab bar through the page to "Fortryd" and "Luk".
    setTabOrder(Button7, Button4);
    // Needs the line before it: Button4 has first been moved behind Button7, and Button2 now goes
    // behind Button4. The two were created with the frame, before the fields, and would otherwise
    // be reached first.
    setTabOrder(Button4, Button2);
}

void TBeregningForm::nameControls() {
    // Each control carries its name, for the tests and for finding it while debugging.
    const std::pair<QWidget*, const char*> controls[] = {{TabControl1, "TabControl1"},
                                                         {Panel1, "Panel1"},
                                                         {Panel2, "Panel2"},
                                                         {Panel3, "Panel3"},
                                                         {Panel4, "Panel4"},
                                                         {Panel5, "Panel5"},
                                                         {Button4, "Button4"},
                                                         {Button2, "Button2"},
                                                         {GroupBox4, "GroupBox4"},
                                                         {Edit1, "Edit1"},
                                                         {BitBtn1, "BitBtn1"},
                                                         {GroupBox1, "GroupBox1"},
                                                         {Edit2, "Edit2"},
                                                         {GroupBox2, "GroupBox2"},
                                                         {Edit3, "Edit3"},
                                                         {GroupBox8, "GroupBox8"},
                                                         {ComboBox1, "ComboBox1"},
                                                         {GroupBox5, "GroupBox5"},
                                                         {Edit5, "Edit5"},
                                                         {Button3, "Button3"},
                                                         {GroupBox15, "GroupBox15"},
                                                         {Edit10, "Edit10"},
                                                         {Label5, "Label5"},
                                                         {GroupBox7, "GroupBox7"},
                                                         {Edit6, "Edit6"},
                                                         {Label1, "Label1"},
                                                         {Edit7, "Edit7"},
                                                         {Label2, "Label2"},
                                                         {Edit8, "Edit8"},
                                                         {Button6, "Button6"},
                                                         {GroupBox9, "GroupBox9"},
                                                         {Label3, "Label3"},
                                                         {CheckBox1, "CheckBox1"},
                                                         {ComboBox2, "ComboBox2"},
                                                         {ComboBox9, "ComboBox9"},
                                                         {ComboBox10, "ComboBox10"},
                                                         {ComboBox11, "ComboBox11"},
                                                         {ComboBox12, "ComboBox12"},
                                                         {ComboBox13, "ComboBox13"},
                                                         {CheckBox2, "CheckBox2"},
                                                         {ComboBox3, "ComboBox3"},
                                                         {ComboBox4, "ComboBox4"},
                                                         {ComboBox5, "ComboBox5"},
                                                         {ComboBox6, "ComboBox6"},
                                                         {ComboBox7, "ComboBox7"},
                                                         {ComboBox8, "ComboBox8"},
                                                         {CheckBox5, "CheckBox5"},
                                                         {ComboBox17, "ComboBox17"},
                                                         {ComboBox18, "ComboBox18"},
                                                         {ComboBox19, "ComboBox19"},
                                                         {ComboBox20, "ComboBox20"},
                                                         {ComboBox21, "ComboBox21"},
                                                         {GroupBox11, "GroupBox11"},
                                                         {CheckBox3, "CheckBox3"},
                                                         {ComboBox16, "ComboBox16"},
                                                         {Label6, "Label6"},
                                                         {GroupBox6, "GroupBox6"},
                                                         {RadioButton1, "RadioButton1"},
                                                         {RadioButton2, "RadioButton2"},
                                                         {GroupBox10, "GroupBox10"},
                                                         {Label4, "Label4"},
                                                         {Label7, "Label7"},
                                                         {ComboBox14, "ComboBox14"},
                                                         {CheckBox7, "CheckBox7"},
                                                         {GroupBox12, "GroupBox12"},
                                                         {CheckBox6, "CheckBox6"},
                                                         {CheckBox8, "CheckBox8"},
                                                         {CheckBox9, "CheckBox9"},
                                                         {CheckBox12, "CheckBox12"},
                                                         {GroupBox14, "GroupBox14"},
                                                         {CheckBox4, "CheckBox4"},
                                                         {Edit9, "Edit9"},
                                                         {Button12, "Button12"},
                                                         {CheckBox10, "CheckBox10"},
                                                         {Edit4, "Edit4"},
                                                         {Button1, "Button1"},
                                                         {CheckBox11, "CheckBox11"},
                                                         {Edit11, "Edit11"},
                                                         {Button5, "Button5"},
                                                         {Button7, "Button7"}};
    // The list above is kept by hand, so a new control has no object name until it is entered
    // there.
    for (const auto& [control, name] : controls)
        control->setObjectName(QLatin1String(name));
}

// When each handler runs. Every connection goes through the general error box.
//
// | Control kind                        | Signal                         | Runs                  |
// |-------------------------------------|--------------------------------|-----------------------|
// | edit field (Edit1 ... Edit11)       | QLineEdit::textChanged         | on typing, and when   |
// |                                     |                                | the program puts in a |
// |                                     |                                | different text        |
// | check box                           | QAbstractButton::toggled       | on every change of    |
// |                                     |                                | state, by user or     |
// |                                     |                                | program               |
// | radio button                        | QAbstractButton::toggled       | for the button that   |
// |                                     |                                | became checked        |
// | list (currency, limit, periods)     | QComboBox::activated           | on a choice from the  |
// |                                     | + lineEdit's textEdited        | list, and on typing;  |
// |                                     |                                | never for text put in |
// |                                     |                                | by the program        |
// | fixed list (weekday, port)          | QComboBox::activated           | on a choice only      |
// | push button                         | QAbstractButton::clicked       | on a press            |
// | tab bar TabControl1                 | QTabBar::tabBarClicked         | when the user picks a |
// |                                     |                                | tab; openers that set |
// |                                     |                                | the tab run           |
// |                                     |                                | TabControl1Change     |
// |                                     |                                | themselves            |
void TBeregningForm::connectHandlers() {
    using Handler = void (TBeregningForm::*)();
    // Makes a call without arguments out of a handler, which also drops the value a signal
    // carries, such as the new text or index. The inner lambda copies the handler, because it is
    // called long after the locals of this method are gone.
    const auto run = [this](Handler handler) { return [this, handler] { (this->*handler)(); }; };
    const auto onText = [&](QLineEdit* field, Handler handler) {
        on(field, &QLineEdit::textChanged, run(handler));
    };
    const auto onToggle = [&](QAbstractButton* box, Handler handler) {
        on(box, &QAbstractButton::toggled, run(handler));
    };
    // When the choice moves from one radio button to the other, both report toggled. The test for
    // isChecked() lets the newly chosen one through, so a language change runs one handler and not
    // two.
    const auto onCheck = [&](QAbstractButton* radio, Handler handler) {
        on(radio, &QAbstractButton::toggled, [this, radio, handler] {
            if (radio->isChecked())
                (this->*handler)();
        });
    };
    // An editable list needs two signals, one for a choice and one for typing. For a list without
    // a line edit the second connection is left out.
    const auto onChoice = [&](QComboBox* list, Handler handler) {
        on(list, &QComboBox::activated, run(handler));
        if (QLineEdit* typed = list->lineEdit())
            on(typed, &QLineEdit::textEdited, run(handler));
    };
    const auto onClick = [&](QPushButton* b, Handler handler) {
        // clicked also comes when the button is pressed by its letter or, for the default button,
        // by Enter.
        on(b, &QPushButton::clicked, run(handler));
    };

    // The press selects the tab only after this signal; the page follows the tab picked.
    connect(TabControl1, &QTabBar::tabBarClicked, this, [this](int index) { pickTab(index); });
    onClick(Button2, &TBeregningForm::Button2Click);
    onClick(Button4, &TBeregningForm::Button4Click);

    onText(Edit1, &TBeregningForm::Edit1Change);
    onClick(BitBtn1, &TBeregningForm::BitBtn1Click);
    onText(Edit2, &TBeregningForm::Edit2Change);
    onText(Edit3, &TBeregningForm::Edit3Change);
    onChoice(ComboBox1, &TBeregningForm::ComboBox1Change);
    onText(Edit5, &TBeregningForm::Edit5Change);
    onClick(Button3, &TBeregningForm::Button3Click);
    onText(Edit10, &TBeregningForm::Edit10Change);
    onText(Edit6, &TBeregningForm::Edit6Change);
    onText(Edit7, &TBeregningForm::Edit7Change);
    onText(Edit8, &TBeregningForm::Edit8Change);
    onClick(Button6, &TBeregningForm::Button6Click);

    onToggle(CheckBox1, &TBeregningForm::CheckBox1Click);
    onChoice(ComboBox2, &TBeregningForm::ComboBox2Change);
    onChoice(ComboBox9, &TBeregningForm::ComboBox9Change);
    onChoice(ComboBox10, &TBeregningForm::ComboBox10Change);
    onChoice(ComboBox11, &TBeregningForm::ComboBox11Change);
    onChoice(ComboBox12, &TBeregningForm::ComboBox12Change);
    onChoice(ComboBox13, &TBeregningForm::ComboBox13Change);
    onToggle(CheckBox2, &TBeregningForm::CheckBox2Click);
    onChoice(ComboBox3, &TBeregningForm::ComboBox3Change);
    onChoice(ComboBox4, &TBeregningForm::ComboBox4Change);
    onChoice(ComboBox5, &TBeregningForm::ComboBox5Change);
    onChoice(ComboBox6, &TBeregningForm::ComboBox6Change);
    onChoice(ComboBox7, &TBeregningForm::ComboBox7Change);
    onChoice(ComboBox8, &TBeregningForm::ComboBox8Change);
    onToggle(CheckBox5, &TBeregningForm::CheckBox5Click);
    onChoice(ComboBox17, &TBeregningForm::ComboBox17Change);
    onChoice(ComboBox18, &TBeregningForm::ComboBox18Change);
    onChoice(ComboBox19, &TBeregningForm::ComboBox19Change);
    onChoice(ComboBox20, &TBeregningForm::ComboBox20Change);
    onChoice(ComboBox21, &TBeregningForm::ComboBox21Change);
    onToggle(CheckBox3, &TBeregningForm::CheckBox3Click);
    onChoice(ComboBox16, &TBeregningForm::ComboBox16Change);

    onCheck(RadioButton1, &TBeregningForm::RadioButton1Click);
    onCheck(RadioButton2, &TBeregningForm::RadioButton2Click);

    onChoice(ComboBox14, &TBeregningForm::ComboBox14Change);
    onToggle(CheckBox7, &TBeregningForm::CheckBox7Click);

    onToggle(CheckBox6, &TBeregningForm::CheckBox6Click);
    onToggle(CheckBox8, &TBeregningForm::CheckBox8Click);
    onToggle(CheckBox9, &TBeregningForm::CheckBox9Click);
    onToggle(CheckBox12, &TBeregningForm::CheckBox12Click);
    onToggle(CheckBox4, &TBeregningForm::CheckBox4Click);
    onText(Edit9, &TBeregningForm::Edit9Change);
    onClick(Button12, &TBeregningForm::Button12Click);
    onToggle(CheckBox10, &TBeregningForm::CheckBox10Click);
    onText(Edit4, &TBeregningForm::Edit4Change);
    onClick(Button1, &TBeregningForm::Button1Click);
    onToggle(CheckBox11, &TBeregningForm::CheckBox11Click);
    onText(Edit11, &TBeregningForm::Edit11Change);
    onClick(Button5, &TBeregningForm::Button5Click);
    onClick(Button7, &TBeregningForm::Button7Click);
}

void TBeregningForm::installKeyFilter() {
    // The search goes through all levels, so it includes the line edits inside the editable lists,
    // where the typing takes place. Widgets made later, such as the popup of a list, are not
    // covered.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Undoes the disabling in FormActivate and Button2Click. It affects the button alone: Button2Click
// can still be called by code while the button is disabled.
void TBeregningForm::enableClose() {
    Button2->setEnabled(true);
}

// Prepares the dialog for showing. The settings are loaded before the fields are filled from the
// main window, so that the fields show what was loaded.
void TBeregningForm::FormActivate() {
    TForm1& main = *m_forms.Form1;
    UpdateControlStates();
    main.LoadSettings();
    // This runs Edit1Change when the text differs from what the field held, just as typing would.
    Edit1->setText(main.ProviderName);
    showListText(ComboBox1, main.CurrencyText);
    // Any language number other than 0 selects English. Checking a button that is already checked
    // sends no signal, so the handler runs only on a real change.
    if (main.Language != 0)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);
    // Done after the fields are filled, because filling them runs their handlers. Whatever those
    // do to the button, it starts out disabled.
    Button2->setEnabled(false);
    OpenDialogDefaultExt = QStringLiteral("EXE");
    // Two semicolons separate the entries of a Qt file filter.
    OpenDialogFilter = main.Language == 0 ? QStringLiteral("Program (*.EXE);;Alle filer(*.*)")
                                          : QStringLiteral("Program (*.EXE);;All files(*.*)");
}

// Brings the page into line with the tab bar's current index. It does not change the tab itself,
// so callers set the index first.
void TBeregningForm::TabControl1Change() {
    const int tab = TabControl1->currentIndex();
    // The focus is looked up before anything is hidden, because Qt moves it away from a widget
    // that disappears, and then it could no longer be told whether it was on the page.
    QWidget* focus = focusWidget();
    const bool focusOnPage = focus && Panel1->isAncestorOf(focus);
    // Each page is its panel and everything above it in the chain; the next panel down is
    // hidden so that it does not cover the page.
    Panel1->show();
    // Tab 0 hides Panel2 and with it the rest. Tab 1 shows panels 2 and 3, and Panel4 stays
    // hidden. Tab 2 shows Panel2 and hides Panel3. Tab 3 shows panels 2 to 4, and tab 4 shows all
    // five.
    Panel2->setVisible(tab >= 1);
    Panel3->setVisible(tab == 1 || tab >= 3);
    Panel4->setVisible(tab >= 3);
    // On the first tab Panel5 keeps its own state, which makes no difference to the eye since
    // Panel2, which holds it, is hidden.
    if (tab != 0)
        Panel5->setVisible(tab >= 4);
    // Comes before the focus test below, since hiding the groups is what can make the focused
    // field invisible.
    showPageGroups(tab);
    // A field of the page just covered gives the keyboard to the new page.
    if (focusOnPage && !focus->isVisibleTo(this))
        focusFirstField();
}

// Gives the panel that holds a tab's own groups. It must agree with TabControl1Change: the panel
// named here has to be the deepest one shown for that tab. Tab 1 maps to Panel3 and tab 2 to
// Panel2, crosswise. The default covers tab 0 and also -1, the index of a bar without a selection.
QFrame* TBeregningForm::pagePanel(int tab) const {
    switch (tab) {
    case 1:
        return Panel3;
    case 2:
        return Panel2;
    case 3:
        return Panel4;
    case 4:
        return Panel5;
    default:
        return Panel1;
    }
}

void TBeregningForm::showPageGroups(int tab) {
    // A covering panel hides the pages above it from the eye only: Tab and the mnemonic keys
    // would still reach their controls. So only the selected page's own groups are shown.
    const QFrame* page = pagePanel(tab);
    for (QFrame* panel : {Panel1, Panel2, Panel3, Panel4, Panel5}) {
        // The panels are nested, so a search through all levels from Panel1 would also find the
        // groups of the deeper pages. Limited to direct children, each group is handled once, for
        // its own panel.
        for (QGroupBox* group : panel->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
            group->setVisible(panel == page);
    }
}

// Finds where the keyboard should go on the current page by following the Tab order, starting at
// the tab bar. The chain is a ring, so the walk ends when it is back at the bar.
QWidget* TBeregningForm::firstField() const {
    const QFrame* page = pagePanel(TabControl1->currentIndex());
    for (QWidget* w = TabControl1->nextInFocusChain(); w != TabControl1;
         w = w->nextInFocusChain()) {
        // Being inside the page's panel is not enough, because the deeper panels are inside it
        // too: for the first tab that is every page. The visibility test sorts those out. It asks
        // whether the widget would show if the dialog did, so it also works before the dialog is
        // on the screen.
        if (!page->isAncestorOf(w) || !w->isVisibleTo(this) || !w->isEnabled() ||
            !(w->focusPolicy() & Qt::TabFocus))
            continue;
        // Into a group of radio buttons at its chosen one.
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio && !radio->isChecked()) {
            // The siblings are searched for the checked button. If none is checked, the loop finds
            // nothing and the first radio button is returned after all.
            for (QRadioButton* other :
                 radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                if (other->isChecked())
                    return other;
        }
        return w;
    }
    // Reached when the page has no field that can take the keyboard, for instance when all of them
    // are disabled. focusFirstField then leaves the focus where it is.
    return nullptr;
}

void TBeregningForm::focusFirstField() {
    // With the Tab reason a line edit selects its contents, so that typing replaces the old value
    // as it does after pressing Tab.
    if (QWidget* field = firstField())
        field->setFocus(Qt::TabFocusReason);
}

// The common way for clicks, arrow keys, tab letters and Ctrl combinations. A number outside the
// tabs is ignored, which covers a click beside the tabs, reported as -1, and an arrow key at
// either end of the bar.
void TBeregningForm::pickTab(int index) {
    if (index < 0 || index >= TabControl1->count())
        return;
    // The user's pick: the tab and its page together, as a click on the tab.
    TabControl1->setCurrentIndex(index);
    // guarded returns a callable, and the last pair of brackets runs it at once. The page is
    // switched after the index is set because TabControl1Change reads the index from the bar.
    guarded(m_services.messages, [this] { TabControl1Change(); })();
}

// Spontaneous show events come from the window system, for instance when a minimized window is
// restored. The focus stays where the user left it then.
void TBeregningForm::showEvent(QShowEvent* event) {
    FormDialog::showEvent(event);
    // The first typed text goes into the first field of the page shown.
    if (!event->spontaneous())
        focusFirstField();
}

// The close button and close() on a visible dialog end up here by way of reject(), so the clean-up
// in FormClose runs for them too. It runs before the dialog is hidden.
void TBeregningForm::done(int result) {
    guarded(m_services.messages, [this] { FormClose(); })();
    QDialog::done(result);
}

// For code that chooses the tab. Setting the index does not send tabBarClicked, so the page has to
// be switched here as well.
void TBeregningForm::selectTab(int tab) {
    TabControl1->setCurrentIndex(tab);
    TabControl1Change();
}

// Returns to the first tab for the next opening and loads the settings again. After "Luk" these
// are the ones just saved; "Fortryd" arrives here without having saved.
void TBeregningForm::FormClose() {
    selectTab(0);
    m_forms.Form1->LoadSettings();
}

// close() on a hidden dialog does not get as far as done(), so FormClose is called directly then.
// Either way it runs once.
void TBeregningForm::closeDialog() {
    if (isVisible())
        close();
    else
        FormClose();
}

// Leaves through the same path as "Luk" but skips the transfer of the fields and the saving.
void TBeregningForm::Button4Click() {
    closeDialog();
}

// Takes the fields over into the main window, saves, loads back and closes. It also runs while the
// dialog is hidden, which is why several steps ask isVisible() or whether a name was given.
void TBeregningForm::Button2Click() {
    TForm1& main = *m_forms.Form1;
    // An empty field names no provider: the current one stays, and nothing is added. A name
    // the settings file cannot carry is refused, and the dialog stays open.
    const bool named = !Edit1->text().isEmpty();
    // The name is cut to its greatest length before it is tested, so the test sees the same text
    // that is stored further down.
    const QString name = Edit1->text().left(NameLength);
    // With the dialog hidden and the field empty the test is skipped, and the other values are
    // still taken over. With the dialog shown, an empty name is tested as well. This comes before
    // anything is changed, so a refusal leaves the main window as it was.
    if ((named || isVisible()) && !isStorableProviderName(name)) {
        m_services.messages.information(this, unusableNameMessage(name));
        return;
    }
    MarkKnownProvider();
    if (named)
        main.ProviderName = Edit1->text().left(NameLength);
    main.StartPriceText = Edit2->text().left(PriceTextLength);
    // The minute price is kept twice, as a number and as the text typed. Both come from the same
    // field here and have to be changed together.
    main.CurrentMinutePrice = toSingle(decimalNumber(Edit3->text()));
    main.MinutePriceText = Edit3->text().left(PriceTextLength);
    main.meter.TotalHours = counterNumber(Edit6->text());
    main.meter.TotalMinutes = counterNumber(Edit7->text());
    main.meter.TotalSeconds = counterNumber(Edit8->text());
    main.UpdateTitleAndStatus();
    // A name is added to the list when it was given, is not known yet and is not the one that
    // stands for no provider. With an empty field, main.ProviderName is still the old name, so the
    // first condition is needed.
    if (named && !ProviderKnown && main.ProviderName != NoProvider) {
        main.ProviderCount = addToProviderList(main.settingsFile(), main.ProviderName);
        // Read again: the new entry may have closed a gap before older entries.
        m_forms.BossSelectionForm->FormActivate();
    }
    m_services.title.setTitle(main.modeTitle());
    // The language buttons are set only when the dialog is shown; a "Luk" run for the
    // provider change without the dialog leaves the language alone.
    if (isVisible())
        main.Language = RadioButton1->isChecked() ? 0 : 1;
    // Comes after the language is set, so that the texts are applied in the new one.
    main.ApplyLanguage();
    main.PopupMenu1Popup();
    // Saving has to come first: loading before it would read back the old settings over the values
    // just taken from the fields.
    main.SaveSettings();
    main.LoadSettings();
    // The changes are stored, so the button waits for enableClose again. closeDialog then loads
    // the settings once more through FormClose.
    Button2->setEnabled(false);
    closeDialog();
}

// Handles the keys that reach the dialog itself. Those pressed in a control have already passed
// through eventFilter, which treats the tab keys in the same way.
void TBeregningForm::keyPressEvent(QKeyEvent* event) {
    if (const int step = tabStep(*event)) {
        const int count = TabControl1->count();
        // Adding the count keeps the number from going negative, so the tabs run in a circle. With
        // five tabs, one step back from 0 gives (0 - 1 + 5) % 5 = 4, and one step on from 4 gives
        // 5 + 5 = 10, and 10 % 5 = 0.
        pickTab((TabControl1->currentIndex() + step + count) % count);
        return;
    }
    // There is no cancel button: Escape leaves the dialog open.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Decides on one typed character for the field given. A refused character is replaced by the bell,
// character 7, and the caller looks for that; an accepted one is left as it was.
void TBeregningForm::FormKeyPress(const QWidget* focus, QChar& key) const {
    // A list's typed text is the list's.
    if (const auto* list = qobject_cast<const QComboBox*>(focus ? focus->parentWidget() : nullptr);
        list && focus == list->lineEdit())
        focus = list;
    // Provider, currency and the three program fields take free text.
    if (focus == Edit1 || focus == ComboBox1 || focus == Edit9 || focus == Edit4 || focus == Edit11)
        return;
    // In a price the Danish decimal comma is the point; the field's change turns it into one.
    const bool price = focus == Edit2 || focus == Edit3 || focus == Edit5 || focus == ComboBox13 ||
                       focus == ComboBox8 || focus == ComboBox21;
    if (price && key == QLatin1Char(','))
        return;
    // The remaining fields take digits, the point and backspace. A letter, a space or a minus sign
    // is refused, and so is a comma outside the price fields, for example in the hours of Edit6.
    if (key == QLatin1Char('\b') || key == QLatin1Char('.') ||
        (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return;
    key = QChar(7);
}

// Sees the events of the child controls before they do; returning true keeps an event from the
// control. The tab keys are tried first, so they work from inside a text field, and what is not
// handled goes on to the base class.
bool TBeregningForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Unlike the arrow keys below, these steps wrap around from the last tab to the first and
        // back.
        if (const int step = tabStep(*press)) {
            const int count = TabControl1->count();
            pickTab((TabControl1->currentIndex() + step + count) % count);
            return true;
        }
        // The tab bar's own arrow keys would switch the tab without its page.
        if (watched == TabControl1 && press->modifiers() == Qt::NoModifier &&
            (press->key() == Qt::Key_Left || press->key() == Qt::Key_Right)) {
            // At either end this gives -1 or the tab count, which pickTab ignores. The key is
            // still consumed, so the bar cannot act on it.
            pickTab(TabControl1->currentIndex() + (press->key() == Qt::Key_Left ? -1 : 1));
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && isTextInput(watched)) {
        const auto* press = static_cast<QKeyEvent*>(event);
        // Keys without a text, such as the arrows, Home or a function key, are let through
        // unchecked.
        if (!press->text().isEmpty() && !isControlKey(press->key())) {
            // For an editable list this is the line edit inside it, and FormKeyPress finds the
            // list from there.
            const auto* focus = static_cast<const QWidget*>(watched);
            // A single press can carry more than one character, and one refused character drops
            // the whole press. The loop works on copies, so the text of the event itself is not
            // altered.
            for (QChar key : press->text()) {
                FormKeyPress(focus, key);
                if (key == QChar(7))
                    return true; // the control ignores the bell
            }
        }
    }
    // Turning the wheel over the bar would change the tab without its page, so the event is
    // dropped.
    if (watched == TabControl1 && event->type() == QEvent::Wheel)
        return true;
    // A tab's letter picks the tab with its page, as a click does; the tab bar by itself
    // would switch the tab alone.
    if (watched == TabControl1 && event->type() == QEvent::Shortcut) {
        const auto* shortcut = static_cast<const QShortcutEvent*>(event);
        for (int i = 0; i < TabControl1->count(); ++i) {
            // The letters are taken from the captions as they stand now, so new captions need no
            // change here. A shortcut that matches no tab goes on to the base class.
            if (QKeySequence::mnemonic(TabControl1->tabText(i)) == shortcut->key()) {
                pickTab(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace taksivo
