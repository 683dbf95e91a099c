/*
 * Drives the program's small secondary windows as a user would and checks what they show, which
 * button holds the focus and what they write back into the main form. All but two of the tests
 * build a local TestApp, so every data row starts with fresh forms. A test first presets state on
 * app.form1(), then opens a form in one of two ways. Direct showing leaves the form open for the
 * test to send clicks and keys; modal showing goes through app.t.modals, whose handlers must be
 * queued beforehand because they act while the form is open. Beeps and message boxes are read back
 * from app.t.messages.
 */
#include "meter/core/form1.h"
#include "meter/core/tidbrugtform.h"
#include "meter/ui/creditform.h"
#include "meter/ui/helpform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/omform.h"
#include "meter/ui/splashform.h"
#include "platform/inifile.h"
#include "tests/support/files.h"
#include "tests/support/testapp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// Copies the list's texts in row order, so a whole list box can be compared with one QStringList
// and a failure covers count, order and content together.
QStringList entries(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts.append(list.item(i)->text());
    return texts;
}

// Shows the window as the desktop would and makes it the active one, so that key presses
// reach the widget holding the focus.
void showActive(QWidget& window) {
    window.show();
    window.activateWindow();
    // QVERIFY leaves only the function it stands in. If the window never becomes active, the
    // failure is recorded but the calling test carries on after showActive.
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Maps the button numbers used in the data rows to widgets: 1 is "Ja", and whatever else is passed
// gives "Nej".
QPushButton* infoButton(TInfoForm& form, int index) {
    return index == 1 ? form.Button1 : form.Button2;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row, so the two names must stay in
// step. The class has no fields, which keeps one test from passing state to the next.
class TestSmallWindows : public QObject {
    Q_OBJECT
private slots:
    void infoFormLayout();
    void infoEscapeAnswersNo_data();
    void infoEscapeAnswersNo();
    void infoButtonsSetAnswer_data();
    void infoButtonsSetAnswer();
    void infoEnterPressesFocusedButton_data();
    void infoEnterPressesFocusedButton();
    void infoFocusOnJaAtFirstOpening();
    void infoFocusRestoredAtNextOpening_data();
    void infoFocusRestoredAtNextOpening();
    void infoOnlyButtonsClose();
    void infoAskReturnsAnswer_data();
    void infoAskReturnsAnswer();

    void aboutCaptionFollowsLanguage();
    void creditsOpenOverAbout();
    void creditsCloseWithOk();
    void picturesDecodedAtFirstShowing_data();
    void picturesDecodedAtFirstShowing();

    void noticeText_data();
    void noticeText();
    void noticeLabelIsCutToItsSize();
    void noticeCloseClearsShown_data();
    void noticeCloseClearsShown();

    void helpMissingDanish();
    void helpLineEnds_data();
    void helpLineEnds();
    void helpEntriesReplacedAtEachShowing();
    void helpEnglishMissingKeepsDanish();
    void helpDirectoryIsNotAFile();
    void shippedHelpTexts_data();
    void shippedHelpTexts();

    void splashShowsPicture();
};

void TestSmallWindows::infoFormLayout() {
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    QCOMPARE(f.windowTitle(), QStringLiteral("Information"));
    QCOMPARE(f.size(), QSize(213, 118));
    QCOMPARE(f.Label1->text(), QStringLiteral("Er du sikker?"));
    QVERIFY(f.Label1->wordWrap());
    QCOMPARE(f.Button1->text(), QStringLiteral("Ja"));
    QCOMPARE(f.Button2->text(), QStringLiteral("Nej"));
    QCOMPARE(f.Button1->geometry(), QRect(21, 79, 81, 25));
    QCOMPARE(f.Button2->geometry(), QRect(117, 79, 81, 25));
    // "Nej" is the default button, yet the focus starts on "Ja"; infoFocusOnJaAtFirstOpening
    // covers what Enter does with that combination.
    QVERIFY(f.Button2->isDefault());
    QVERIFY(!f.Button1->isDefault());
    // Tab order: one step on from "Ja" must lead to "Nej".
    QCOMPARE(f.Button1->nextInFocusChain(), f.Button2);
    // No caption buttons: the window is left through its buttons only.
    QVERIFY(!(f.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(f.windowFlags() & Qt::WindowSystemMenuHint));
    // Without this flag Qt adds its usual title bar hints by itself, so the two checks above
    // depend on it.
    QVERIFY(f.windowFlags() & Qt::CustomizeWindowHint);
}

void TestSmallWindows::infoEscapeAnswersNo_data() {
    QTest::addColumn<int>("focused");
    QTest::newRow("focus on Ja") << 1;
    QTest::newRow("focus on Nej") << 2;
}

void TestSmallWindows::infoEscapeAnswersNo() {
    QFETCH(int, focused);
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    // Starts from yes, so that the 0 expected below must have been written by Escape and can't be
    // left over.
    app.form1().ConfirmAnswer = 1;
    showActive(f);
    infoButton(f, focused)->setFocus();
    QCOMPARE(QApplication::focusWidget(), infoButton(f, focused));
    // The key goes to the focused button, not to the form, so the test also covers Escape finding
    // its way from either button to the window.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(app.form1().ConfirmAnswer, std::uint8_t(0));
    QVERIFY(!f.isVisible());
}

void TestSmallWindows::infoButtonsSetAnswer_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("answer");
    QTest::newRow("Ja after no") << 1 << 0 << 1;
    // Rows where the answer equals the earlier value catch a button that toggles: "Ja" on 1 has to
    // leave 1, and "Nej" on 0 has to leave 0.
    QTest::newRow("Ja after yes") << 1 << 1 << 1;
    QTest::newRow("Nej after yes") << 2 << 1 << 0;
    QTest::newRow("Nej after no") << 2 << 0 << 0;
}

void TestSmallWindows::infoButtonsSetAnswer() {
    QFETCH(int, button);
    QFETCH(int, before);
    QFETCH(int, answer);
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    app.form1().ConfirmAnswer = std::uint8_t(before);
    showActive(f);
    QTest::mouseClick(infoButton(f, button), Qt::LeftButton);
    // Converted to int to match the type of the answer column.
    QCOMPARE(int(app.form1().ConfirmAnswer), answer);
    QVERIFY(!f.isVisible());
}

void TestSmallWindows::infoEnterPressesFocusedButton_data() {
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Return on Ja") << 1 << int(Qt::Key_Return) << 1;
    // Key_Return is the main key and Key_Enter the one on the numeric keypad. Qt reports them
    // separately, so both need a row.
    QTest::newRow("Enter on Ja") << 1 << int(Qt::Key_Enter) << 1;
    QTest::newRow("Return on Nej") << 2 << int(Qt::Key_Return) << 0;
    QTest::newRow("Enter on Nej") << 2 << int(Qt::Key_Enter) << 0;
}

// The focused button wins over the default one: the "Ja" rows expect 1 although "Nej" is the
// default button.
void TestSmallWindows::infoEnterPressesFocusedButton() {
    QFETCH(int, focused);
    QFETCH(int, key);
    QFETCH(int, answer);
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    // Presets the opposite of the expected answer, for example 0 when the row expects 1, so the
    // key press has to change the field for the row to pass.
    app.form1().ConfirmAnswer = std::uint8_t(1 - answer);
    showActive(f);
    infoButton(f, focused)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(int(app.form1().ConfirmAnswer), answer);
    QVERIFY(!f.isVisible());
}

void TestSmallWindows::infoFocusOnJaAtFirstOpening() {
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    showActive(f);
    // The form's focusWidget() is the child it remembers, even while inactive; QApplication's is
    // the widget that receives the keyboard now. Both must be "Ja" for the key press below to mean
    // anything.
    QCOMPARE(f.focusWidget(), f.Button1);
    QCOMPARE(QApplication::focusWidget(), f.Button1);
    // Enter at once answers yes, although "Nej" is the default button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(app.form1().ConfirmAnswer, std::uint8_t(1));
}

void TestSmallWindows::infoFocusRestoredAtNextOpening_data() {
    QTest::addColumn<int>("focused");
    QTest::addColumn<int>("key");
    QTest::newRow("Nej, left by Escape") << 2 << int(Qt::Key_Escape);
    QTest::newRow("Nej, left by Enter") << 2 << int(Qt::Key_Return);
    QTest::newRow("Ja, left by Escape") << 1 << int(Qt::Key_Escape);
    QTest::newRow("Ja, left by Enter") << 1 << int(Qt::Key_Return);
}

// Opens the form three times. The first visit ends on "Nej", the second must begin there and ends
// on the row's button, and the third must begin on that button. The "Nej" rows would fail if each
// opening went back to "Ja", and the "Ja" rows would fail if the focus stayed where the first
// visit left it.
void TestSmallWindows::infoFocusRestoredAtNextOpening() {
    QFETCH(int, focused);
    QFETCH(int, key);
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    // Leave once with the focus moved away from "Ja", so that the row's focus is a real change.
    showActive(f);
    f.Button2->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    showActive(f);
    QCOMPARE(f.focusWidget(), f.Button2);

    infoButton(f, focused)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // The form has to be hidden before it is shown again, otherwise the next showActive would be
    // no new opening.
    QVERIFY(!f.isVisible());
    showActive(f);
    QCOMPARE(f.focusWidget(), infoButton(f, focused));
    QCOMPARE(QApplication::focusWidget(), infoButton(f, focused));
}

void TestSmallWindows::infoOnlyButtonsClose() {
    TestApp app;
    TInfoForm& f = *app.forms().InfoForm;
    app.form1().ConfirmAnswer = 1;
    showActive(f);
    // QWidget::close() returns false when the window refuses the close event. The refusal must
    // leave the form open and the answer as it was.
    QVERIFY(!f.close());
    QVERIFY(f.isVisible());
    QCOMPARE(app.form1().ConfirmAnswer, std::uint8_t(1));
    // The button handler still gets the form closed, so refusing close() must not block the form's
    // own way out.
    f.Button1Click();
    QVERIFY(!f.isVisible());
    QCOMPARE(app.form1().ConfirmAnswer, std::uint8_t(1));
}

void TestSmallWindows::infoAskReturnsAnswer_data() {
    QTest::addColumn<int>("how"); // 1 Ja, 2 Nej, 3 Escape
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja") << 1 << 0 << true;
    QTest::newRow("Nej") << 2 << 1 << false;
    QTest::newRow("Escape") << 3 << 1 << false;
}

// Ask is checked from both sides: the handler looks at the open form and answers it, and the
// checks after the call look at the return value and at ConfirmAnswer, which must agree.
void TestSmallWindows::infoAskReturnsAnswer() {
    QFETCH(int, how);
    QFETCH(int, before);
    QFETCH(bool, yes);
    TestApp app;
    app.form1().ConfirmAnswer = std::uint8_t(before);
    QString question;
    bool visible = false;
    // Queued before Ask is called, because Ask comes back only once the question is answered. The
    // lambda captures by reference, so the locals it fills must outlive the Ask call.
    app.t.modals.expect<TInfoForm>([&](TInfoForm& f) {
        question = f.Label1->text();
        visible = f.isVisible();
        if (how == 1)
            f.Button1Click();
        else if (how == 2)
            f.Button2Click();
        else
            QTest::keyClick(&f, Qt::Key_Escape);
    });
    const QString text = QStringLiteral("Vil du nulstille tællerne for alle udbydere?");
    QCOMPARE(app.forms().InfoForm->Ask(text), yes);
    QCOMPARE(question, text);
    QVERIFY(visible);
    // The exact list shows that Ask opened one modal window and no other; pending() at 0 shows
    // that the queued handler was used.
    QCOMPARE(app.t.modals.shown(), QStringList{QStringLiteral("TInfoForm")});
    QCOMPARE(app.t.modals.pending(), 0);
    QVERIFY(!app.forms().InfoForm->isVisible());
    QCOMPARE(int(app.form1().ConfirmAnswer), yes ? 1 : 0);
}

void TestSmallWindows::aboutCaptionFollowsLanguage() {
    TestApp app;
    TOmForm& f = *app.forms().OmForm;
    QCOMPARE(f.size(), QSize(392, 226));
    QCOMPARE(f.Button2->text(), QStringLiteral("Credits"));
    QCOMPARE(f.Button1->text(), QStringLiteral("OK"));
    // Unlike the question and credits windows, this one keeps its close button.
    QVERIFY(f.windowFlags() & Qt::WindowCloseButtonHint);
    // The caption is set at each showing from the language in force.
    const std::pair<int, QString> showings[] = {{0, QStringLiteral("Om")},
                                                {1, QStringLiteral("About")},
                                                {0, QStringLiteral("Om")},
                                                {5, QStringLiteral("About")}};
    for (const auto& [language, caption] : showings) {
        app.form1().Language = language;
        app.t.modals.showModal(f);
        QCOMPARE(f.windowTitle(), caption);
    }
    QVERIFY(!f.isVisible());
}

// Tests nested modal windows: the click on "Credits" inside the first handler opens the second
// window while the about window is still open.
void TestSmallWindows::creditsOpenOverAbout() {
    TestApp app;
    bool aboutVisible = false;
    bool creditsVisible = false;
    // Both handlers have to be queued before showModal, since the credits window opens from within
    // the first one and leaves no later point to add the second.
    app.t.modals.expect<TOmForm>([](TOmForm& f) { QTest::mouseClick(f.Button2, Qt::LeftButton); });
    app.t.modals.expect<TCreditForm>([&](TCreditForm& c) {
        creditsVisible = c.isVisible();
        // Visibility is sampled inside the credits handler, the moment when both windows should be
        // open; by the time showModal returns both are hidden.
        aboutVisible = app.forms().OmForm->isVisible();
        c.Button1Click();
    });
    app.t.modals.showModal(*app.forms().OmForm);
    QCOMPARE(app.t.modals.shown(),
             (QStringList{QStringLiteral("TOmForm"), QStringLiteral("TCreditForm")}));
    QVERIFY(creditsVisible);
    QVERIFY(aboutVisible);
    QCOMPARE(app.t.modals.pending(), 0);
    QVERIFY(!app.forms().CreditForm->isVisible());
    QVERIFY(!app.forms().OmForm->isVisible());
}

void TestSmallWindows::creditsCloseWithOk() {
    TestApp app;
    TCreditForm& c = *app.forms().CreditForm;
    QCOMPARE(c.windowTitle(), QStringLiteral("Credits"));
    QCOMPARE(c.size(), QSize(319, 199));
    QCOMPARE(c.Button1->geometry(), QRect(232, 168, 75, 25));
    QVERIFY(!(c.windowFlags() & Qt::WindowCloseButtonHint));
    showActive(c);
    QTest::mouseClick(c.Button1, Qt::LeftButton);
    QVERIFY(!c.isVisible());
}

void TestSmallWindows::picturesDecodedAtFirstShowing_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Danish") << 0;
    QTest::newRow("English") << 1;
}

// The about and credits pictures are decoded when their window first opens; the window then
// shows the whole picture, at every showing, whatever the language.
void TestSmallWindows::picturesDecodedAtFirstShowing() {
    QFETCH(int, language);
    TestApp app(tele());
    app.start();
    TOmForm& about = *app.forms().OmForm;
    TCreditForm& credits = *app.forms().CreditForm;
    // Still null after start(), which proves that the pictures are not decoded while the program
    // starts up.
    QVERIFY(about.Image1->pixmap().isNull());
    QVERIFY(credits.Image1->pixmap().isNull());
    app.form1().Language = language;
    // The language is applied before the first opening, so the English row also shows that a
    // language change doesn't disturb the later decoding.
    app.form1().ApplyLanguage();

    const QImage aboutPicture = QPixmap(QStringLiteral(":/about.png")).toImage();
    const QImage creditsPicture = QPixmap(QStringLiteral(":/credits.png")).toImage();
    // Two null images would compare equal, so a resource that failed to load has to stop the test
    // here.
    QVERIFY(!aboutPicture.isNull() && !creditsPicture.isNull());
    // What the picture's place shows, against the picture itself.
    const auto shows = [](QLabel& image, const QImage& picture) {
        // Grabs what the label paints, not the pixmap it holds. The grab is converted to the
        // picture's format and the picture is stretched to the label's size, ignoring its
        // proportions, so that the two images can be compared pixel by pixel.
        return image.grab().toImage().convertToFormat(picture.format()) ==
               picture.scaled(image.size());
    };
    // The first pass covers the decoding, the second that the picture is still there when the
    // window opens again. The flags are declared inside the loop, so a good first pass can't hide
    // a failed second one.
    for (int showing = 0; showing < 2; ++showing) {
        bool aboutShown = false;
        bool creditsShown = false;
        app.t.modals.expect<TOmForm>([&](TOmForm& w) {
            aboutShown = shows(*w.Image1, aboutPicture);
            QTest::mouseClick(w.Button2, Qt::LeftButton);
        });
        app.t.modals.expect<TCreditForm>(
            [&](TCreditForm& w) { creditsShown = shows(*w.Image1, creditsPicture); });
        // Opens the window through the main form's own handler instead of showModal, so that path
        // is covered as well.
        app.form1().Om1Click();
        QVERIFY(aboutShown);
        QVERIFY(creditsShown);
        QCOMPARE(about.windowTitle(),
                 language == 0 ? QStringLiteral("Om") : QStringLiteral("About"));
    }
}

void TestSmallWindows::noticeText_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<float>("amount");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("text");
    QTest::newRow("Danish") << 0 << 20.5f << QStringLiteral("Kroner")
                            << QStringLiteral("Du har nu brugt for: 20.50 Kroner");
    QTest::newRow("English") << 1 << 20.5f << QStringLiteral("Kroner")
                             << QStringLiteral("You have now used: 20.50 Kroner");
    // 0.125 is exact in binary, so it is a true tie between 0.12 and 0.13. Rounding half to even
    // would give 0.12, so this row pins half up; 12.375 becomes 12.38 under either rule.
    QTest::newRow("other language is English")
        << 3 << 0.125f << QStringLiteral("DKK") << QStringLiteral("You have now used: 0.13 DKK");
    QTest::newRow("Danish, rounded half up") << 0 << 12.375f << QStringLiteral("kr.")
                                             << QStringLiteral("Du har nu brugt for: 12.38 kr.");
}

void TestSmallWindows::noticeText() {
    QFETCH(int, language);
    QFETCH(float, amount);
    QFETCH(QString, currency);
    QFETCH(QString, text);
    TestApp app;
    TTidBrugtForm& f = *app.forms().TidBrugtForm;
    app.form1().Language = language;
    app.form1().meter.SessionAmount = amount;
    app.form1().CurrencyText = currency;
    // Beeps are counted from this value, so one that came earlier doesn't matter.
    const int beeps = app.t.messages.beeps;
    QString shownText;
    // Reads the label while the notice is open, which proves that the text is in place by then and
    // not set afterwards.
    app.t.modals.expect<TTidBrugtForm>([&](TTidBrugtForm& n) { shownText = n.Label1->text(); });
    app.t.modals.showModal(f);
    QCOMPARE(shownText, text);
    QCOMPARE(app.t.messages.beeps, beeps + 1);
    QCOMPARE(f.windowTitle(), QStringLiteral("Information"));
    QCOMPARE(f.Button1->text(), QStringLiteral("OK"));

    // Each showing builds the text anew and beeps again.
    app.form1().meter.SessionAmount = 1.0f;
    app.t.modals.showModal(f);
    // The blanks on both sides make the match strict: " 1.00 " is not found in a text with 21.00,
    // nor in the earlier one with 20.50.
    QVERIFY(f.Label1->text().contains(QStringLiteral(" 1.00 ")));
    QCOMPARE(app.t.messages.beeps, beeps + 2);
}

// An overlong text must not wrap, widen the label or resize the window. The label still holds the
// full string; only the painted part is cut. Language is not set here, so the expected text relies
// on TestApp starting in Danish.
void TestSmallWindows::noticeLabelIsCutToItsSize() {
    TestApp app;
    TTidBrugtForm& f = *app.forms().TidBrugtForm;
    QCOMPARE(f.size(), QSize(209, 93));
    app.form1().CurrencyText = QStringLiteral("Kroner og ører i en meget lang valutabetegnelse");
    // This amount is exact in a float, so the expected digits hold without any rounding.
    app.form1().meter.SessionAmount = 123456.75f;
    showActive(f);
    const QString text = f.Label1->text();
    QCOMPARE(text, QStringLiteral("Du har nu brugt for: 123456.75 Kroner og ører i en meget lang "
                                  "valutabetegnelse"));
    QVERIFY(f.Label1->sizeHint().width() > 183); // the text is wider than the label
    QCOMPARE(f.Label1->geometry(), QRect(13, 16, 183, 21));
    QVERIFY(!f.Label1->wordWrap());
    QCOMPARE(f.size(), QSize(209, 93));
    QCOMPARE(f.Button1->geometry(), QRect(64, 56, 81, 25));
    QVERIFY(f.Button1->isDefault());
    f.Button1Click();
}

void TestSmallWindows::noticeCloseClearsShown_data() {
    QTest::addColumn<int>("how"); // 1 OK click, 2 Enter, 3 Escape, 4 close(), 5 Button1Click
    QTest::newRow("OK clicked") << 1;
    QTest::newRow("Enter") << 2;
    QTest::newRow("Escape") << 3;
    QTest::newRow("close") << 4;
    QTest::newRow("Button1Click") << 5;
}

// The flag is set by hand, then each row leaves the window in a different way. All five must clear
// it, so the clearing can't depend on the OK button alone.
void TestSmallWindows::noticeCloseClearsShown() {
    QFETCH(int, how);
    TestApp app;
    TTidBrugtForm& f = *app.forms().TidBrugtForm;
    app.form1().meter.LimitNoticeShown = true;
    showActive(f);
    QVERIFY(app.form1().meter.LimitNoticeShown); // showing alone leaves it set
    switch (how) {
    case 1:
        QTest::mouseClick(f.Button1, Qt::LeftButton);
        break;
    case 2:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
    case 3:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
    // This window accepts close(), in contrast to TInfoForm, which refuses it.
    case 4:
        f.close();
        break;
    default:
        f.Button1Click();
        break;
    }
    QVERIFY(!f.isVisible());
    QVERIFY(!app.form1().meter.LimitNoticeShown);
}

void TestSmallWindows::helpMissingDanish() {
    TestApp app;
    THelpForm& h = *app.forms().HelpForm;
    app.form1().Language = 0;
    // Checks the precondition that the file really is absent. The name is added without a
    // separator, here and in the other help tests, so app.dir() has to end with one.
    QVERIFY(!QFile::exists(app.dir() + QStringLiteral("dansk.hjp")));
    // The help window is shown with plain show(). The checks follow at once, so the file must be
    // read and any message given before show() returns.
    h.show();
    QVERIFY(h.isVisible());
    QCOMPARE(h.windowTitle(), QStringLiteral("Hjælp"));
    QCOMPARE(app.t.messages.boxes.size(), std::size_t(1));
    QCOMPARE(app.t.messages.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(app.t.messages.boxes[0].text, QStringLiteral("Kunne ikke finde filen: \"dansk.hjp\""));
    QCOMPARE(h.ListBox1->count(), 0);
}

void TestSmallWindows::helpLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // The third line is empty on purpose: a reader that drops empty lines, or takes two line ends
    // in a row for one, would fail.
    const QStringList abc{QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("c")};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n\r\nc\r\n") << abc;
    QTest::newRow("LF only") << QByteArray("a\nb\n\nc\n") << abc;
    QTest::newRow("CR only") << QByteArray("a\rb\r\rc\r") << abc;
    // Read as: CR LF ends "a", LF ends "b", the CR on its own ends an empty line, and "c" runs to
    // the end of the file.
    QTest::newRow("mixed") << QByteArray("a\r\nb\n\rc") << abc;
    QTest::newRow("no final line end") << QByteArray("a\r\nb\r\n\r\nc") << abc;
    // Four line ends give four lines. A line end closes the line before it and doesn't open a new
    // one, so nothing follows the last.
    QTest::newRow("empty lines at both ends")
        << QByteArray("\r\n\r\nx\r\n\r\n")
        << QStringList{QString(), QString(), QStringLiteral("x"), QString()};
    QTest::newRow("LF CR is two line ends") << QByteArray("x\n\ry") << QStringList{"x", "", "y"};
    QTest::newRow("one empty line") << QByteArray("\r\n") << QStringList{QString()};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // The bytes 80 and 96 are the euro sign and the dash in Windows-1252 but control characters in
    // Latin-1, so decoding as Latin-1 would fail here. In such literals the character after a hex
    // escape must not be a hex digit, or it would become part of the escape.
    QTest::newRow("Windows-1252") << QByteArray("Hj\xe6lp \x80 5\r\n\xd8re \x96 \xe5\r\n")
                                  << QStringList{QStringLiteral("Hjælp € 5"),
                                                 QStringLiteral("Øre – å")};
    QTest::newRow("blanks kept") << QByteArray("  indent\t\r\n") << QStringList{"  indent\t"};
}

void TestSmallWindows::helpLineEnds() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    TestApp app;
    THelpForm& h = *app.forms().HelpForm;
    QVERIFY(writeFile(app.dir() + QStringLiteral("english.hjp"), bytes));
    app.form1().Language = 1;
    // Has to be gone after the showing. In the "empty file" row this proves that the list is
    // cleared even when there is nothing to put in it.
    h.ListBox1->addItem(QStringLiteral("old entry"));
    h.show();
    QCOMPARE(h.windowTitle(), QStringLiteral("Help"));
    QCOMPARE(entries(*h.ListBox1), lines);
    // No message may appear, not even for the empty file: empty is not the same as missing.
    QVERIFY(app.t.messages.boxes.empty());
    // Feeds the same bytes straight to the two functions, so a failure here points to the
    // splitting or decoding and not to the window.
    QCOMPARE(helpLines(fromWindows1252(bytes)), lines);
}

void TestSmallWindows::helpEntriesReplacedAtEachShowing() {
    TestApp app;
    THelpForm& h = *app.forms().HelpForm;
    QVERIFY(writeFile(app.dir() + QStringLiteral("dansk.hjp"), "Hj\xe6lp\r\nlinje to\r\n"));
    QVERIFY(
        writeFile(app.dir() + QStringLiteral("english.hjp"), "Help\r\nline two\r\nline three\r\n"));
    app.form1().Language = 0;
    h.show();
    QCOMPARE(entries(*h.ListBox1), (QStringList{QStringLiteral("Hjælp"), "linje to"}));
    // Closed first, so that the next show() is a new opening; show() on a visible window would
    // change nothing.
    h.close();
    app.form1().Language = 1;
    h.show();
    QCOMPARE(h.windowTitle(), QStringLiteral("Help"));
    QCOMPARE(entries(*h.ListBox1), (QStringList{"Help", "line two", "line three"}));
    h.close();
    // A file changed meanwhile is read again.
    QVERIFY(writeFile(app.dir() + QStringLiteral("english.hjp"), "Changed\n"));
    h.show();
    QCOMPARE(entries(*h.ListBox1), QStringList{"Changed"});
    QVERIFY(app.t.messages.boxes.empty());
}

// When the new language's file can't be found, the caption still changes and a message appears,
// but the list keeps the text it already had. The list may therefore be cleared only after the
// file is known to be readable.
void TestSmallWindows::helpEnglishMissingKeepsDanish() {
    TestApp app;
    THelpForm& h = *app.forms().HelpForm;
    QVERIFY(writeFile(app.dir() + QStringLiteral("dansk.hjp"),
                      "Start og stop\r\n\r\nOps\xe6tning\r\n"));
    const QStringList danish{QStringLiteral("Start og stop"), QString(),
                             QStringLiteral("Opsætning")};
    app.form1().Language = 0;
    h.show();
    QCOMPARE(entries(*h.ListBox1), danish);
    h.close();

    app.form1().Language = 1;
    h.show();
    QVERIFY(h.isVisible());
    QCOMPARE(h.windowTitle(), QStringLiteral("Help"));
    QCOMPARE(app.t.messages.texts(),
             QStringList{QStringLiteral("Could not find the file: \"english.hjp\"")});
    QCOMPARE(entries(*h.ListBox1), danish);
}

void TestSmallWindows::helpDirectoryIsNotAFile() {
    TestApp app;
    THelpForm& h = *app.forms().HelpForm;
    // A directory of that name passes a plain existence test, so the window has to tell files from
    // directories and report this one as not found.
    QVERIFY(QDir(app.dir()).mkdir(QStringLiteral("dansk.hjp")));
    // Placed in the list beforehand to show that the failed reading leaves its entries alone.
    h.ListBox1->addItems({QStringLiteral("one"), QStringLiteral("two")});
    app.form1().Language = 0;
    h.show();
    QVERIFY(h.isVisible());
    QCOMPARE(app.t.messages.texts(),
             QStringList{QStringLiteral("Kunne ikke finde filen: \"dansk.hjp\"")});
    QCOMPARE(entries(*h.ListBox1), (QStringList{"one", "two"}));
}

void TestSmallWindows::shippedHelpTexts_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Danish") << QStringLiteral("dansk.hjp") << QStringLiteral("TAKSIVO 1.3 - HJÆLP");
    QTest::newRow("English") << QStringLiteral("english.hjp")
                             << QStringLiteral("TAKSIVO 1.3 - HELP");
}

// The help texts that ship with the program: Windows-1252 with CR LF line ends.
void TestSmallWindows::shippedHelpTexts() {
    QFETCH(QString, file);
    QFETCH(QString, heading);
    const QString path = QFINDTESTDATA(QStringLiteral("../../meter/data/") + file);
    // QFINDTESTDATA gives an empty string when it finds nothing, so a misplaced data directory is
    // reported here and not as a failed open.
    QVERIFY(!path.isEmpty());
    QFile in(path);
    // Opened without QIODevice::Text, which would turn CR LF into LF and spoil the line end checks
    // below.
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    // Equal counts mean that each LF, and in the next check each CR, belongs to a pair. For
    // example "a\r\nb\n" has one pair but two LFs and would fail.
    QCOMPARE(bytes.count("\r\n"), bytes.count('\n'));
    QCOMPARE(bytes.count("\r\n"), bytes.count('\r'));
    const QStringList lines = helpLines(fromWindows1252(bytes));
    // first() needs a list that isn't empty; the check for a final CR LF above ensures at least
    // one line.
    QCOMPARE(lines.first(), heading);
    QVERIFY(lines.size() >= 40);
    QVERIFY(lines.join(QLatin1Char('\n')).contains(QStringLiteral("taksivo.Ini")));
    // The round trip must return the same bytes, so no character of the text is lost or replaced
    // in decoding.
    QCOMPARE(toWindows1252(fromWindows1252(bytes)), bytes);
}

// The splash window is built on its own, without TestApp, and holds its picture from construction,
// unlike the about and credits windows, which wait for their first showing.
void TestSmallWindows::splashShowsPicture() {
    TSplashForm splash;
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(splash.size(), QSize(276, 212));
    // Leaves a border of 6 on all sides: 6 + 264 + 6 = 276 across and 6 + 200 + 6 = 212 down. A
    // change to the window's size must keep this sum.
    QCOMPARE(splash.Image1->geometry(), QRect(6, 6, 264, 200));
    QVERIFY(!splash.Image1->pixmap().isNull());
    splash.showAndPaint();
    QVERIFY(splash.isVisible());
}

// QTEST_MAIN supplies main() with the QApplication that the widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file, and it must come after
// that class.
QTEST_MAIN(TestSmallWindows)
#include "tst_smallwindows.moc"
