/*
 * Drives the two small windows that show time and amount, one for the running session and one for
 * the totals, the second derived from the first. A test puts figures into the main window's status
 * bar and meter state, lets the window refresh by opening it or by calling FormActivate, and reads
 * the texts of its two status panels. The total window also prints: its button sends a heading, a
 * blank line, the time and the amount to a print job. Some tests read the result back from a PDF,
 * others use the doubles below to make the printer refuse and to see when the error box appears.
 */
#include "meter/core/form1.h"
#include "meter/ui/kronerialtform.h"
#include "meter/ui/languagetexts.h"
#include "platform/dialogs.h"
#include "platform/printing.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/pdftext.h"
#include "tests/support/testapp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// The error box of a failed print, as the recording double keeps it.
QString errorBox(const RecordingMessages& messages, int index) {
    // Kind, title and text in one string, so that one comparison covers the whole box.
    const auto& box = messages.boxes.at(std::size_t(index));
    return box.kind + QLatin1Char('|') + box.title + QLatin1Char('|') + box.text;
}

// A printer that refuses the output at line `failAt` (0 the first; -1 never), or at the end.
struct FakePrinting final : Printing {
    struct Job final : TextPrintJob {
        // Writes into its owner instead of keeping lines itself, so the lines can still be read
        // after the job is gone. The owner must outlive the job.
        explicit Job(FakePrinting& owner) : owner(owner) { owner.jobOpen = true; }
        // Only destruction marks the job as closed; finish does not. A caller that shows an error
        // while it still holds the job is therefore caught with jobOpen true.
        ~Job() override { owner.jobOpen = false; }
        bool writeLine(const QString& line) override {
            // The count of accepted lines is the index of the next one: with failAt 3, three lines
            // are kept and the fourth is refused. A refused line is not counted, and -1 never
            // equals a count.
            if (int(owner.lines.size()) == owner.failAt)
                return false;
            owner.lines << line;
            return true;
        }
        // Fails only after the lines were accepted, which is a different path for the caller than
        // a refused line.
        bool finish() override { return !owner.failAtEnd; }
        FakePrinting& owner;
    };
    // Clears the lines of the job before, so after a second print the list holds that print alone.
    // The font is kept because the caller's choice is checked too.
    std::unique_ptr<TextPrintJob> begin(QWidget*, const QFont& jobFont) override {
        font = jobFont;
        lines.clear();
        return std::make_unique<Job>(*this);
    }
    int failAt = -1;
    bool failAtEnd = false;
    bool jobOpen = false;
    QStringList lines;
    QFont font;
};

// Error boxes, each with whether a print job was still open when it came up.
struct JobWatchingMessages final : MessageBoxes {
    // Holds a reference, not a copy, since the printer's state has to be read at the moment a box
    // appears.
    explicit JobWatchingMessages(const FakePrinting& printer) : printer(printer) {}
    void information(QWidget*, const QString& text) override { boxes << text; }
    // Adds one entry to each list, so openAtBox also counts the errors. The other kinds of box add
    // bare text without a title, and so cannot pass for an error in a comparison.
    void error(QWidget*, const QString& title, const QString& text) override {
        boxes << title + QLatin1Char('|') + text;
        openAtBox << printer.jobOpen;
    }
    void generalError(const QString& text) override { boxes << text; }
    void beep() override {}
    const FakePrinting& printer;
    QStringList boxes;
    QList<bool> openAtBox;
};

} // namespace

class TestTotals : public QObject {
    Q_OBJECT
private slots:
    void sessionWindowLayout();
    void totalWindowLayout();
    void sessionWindowBeforeAnySession();
    void sessionWindowShowsTheMainWindowsFigures_data();
    void sessionWindowShowsTheMainWindowsFigures();
    void totalWindowShowsTheTotals_data();
    void totalWindowShowsTheTotals();
    void formActivateRefreshesWhileHidden();
    void closedWindowsFirstLookAsIfRefreshedEveryTick_data();
    void closedWindowsFirstLookAsIfRefreshedEveryTick();
    void okCloses();
    void printWritesTheWindowsTexts_data();
    void printWritesTheWindowsTexts();
    void cancelledPrintPrintsNothing();
    void failedPrintShowsTheErrorThenPrintWorks_data();
    void failedPrintShowsTheErrorThenPrintWorks();
    void printerFailingMidwayStopsThere_data();
    void printerFailingMidwayStopsThere();
};

void TestTotals::sessionWindowLayout() {
    TestApp app;
    TKronerIaltForm& w = *app.forms().KronerIaltForm;
    QCOMPARE(w.windowTitle(), QStringLiteral("Beløb ialt denne session"));
    QCOMPARE(w.size(), QSize(243, 81));
    // Equal limits mean that the window cannot be resized.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(w.HeaderControl1->geometry(), QRect(1, 1, 240, 16));
    QCOMPARE(w.HeaderControl1->panelText(0), QStringLiteral("Tid brugt"));
    QCOMPARE(w.HeaderControl1->panelText(1), QStringLiteral("Beløb"));
    QCOMPARE(w.HeaderControl1->panelRect(0).width(), 121);
    QCOMPARE(w.HeaderControl1->panelRect(1).width(), 120);
    // The header covers the pixel rows 1 to 16 and the figures begin at row 16, so the two bars
    // share one row.
    QCOMPARE(w.StatusBar1->geometry(), QRect(1, 16, 240, 16));
    QCOMPARE(w.StatusBar1->panelRect(0).width(), 120);
    QCOMPARE(w.StatusBar1->panelRect(1).width(), 120);
    QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
    // Centred: 81 pixels to the left, 81 of button and 81 to the right make up the width of 243.
    QCOMPARE(w.Button1->geometry(), QRect(81, 47, 81, 25));
    QVERIFY(w.Button1->isDefault());
}

void TestTotals::totalWindowLayout() {
    TestApp app;
    TKronerIaltForm1& w = *app.forms().KronerIaltForm1;
    QCOMPARE(w.windowTitle(), QStringLiteral("Beløb ialt"));
    QCOMPARE(w.size(), QSize(243, 81));
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w.HeaderControl1->panelText(0), QStringLiteral("Tid brugt ialt"));
    QCOMPARE(w.HeaderControl1->panelText(1), QStringLiteral("Beløb ialt"));
    // The two buttons leave equal margins: Print begins at 10, and OK ends at 128 + 105 = 233,
    // which is 10 short of 243. Their tops differ by one pixel, 47 and 48.
    QCOMPARE(w.Button1->geometry(), QRect(128, 47, 105, 25));
    QVERIFY(w.Button1->isDefault());
    QCOMPARE(w.Button2->text(), QStringLiteral("Print"));
    QCOMPARE(w.Button2->geometry(), QRect(10, 48, 105, 25));
    // The session window has no print button.
    QCOMPARE(app.forms().KronerIaltForm->findChildren<QPushButton*>().size(), 1);
}

// Opened from the menu before anything was metered, the window shows the main window's
// start-up figures.
void TestTotals::sessionWindowBeforeAnySession() {
    TestApp app;
    app.start();
    QCOMPARE(app.form1().StatusBar1->panelText(1), QStringLiteral("00:00.00"));
    // Leaves only what the menu click opens in the list compared below.
    app.t.modals.clearShown();
    QString elapsed, amount;
    // Registered before the click, because the window is modal and its texts are read while it is
    // up.
    app.t.modals.expect<TKronerIaltForm>([&](TKronerIaltForm& w) {
        elapsed = w.StatusBar1->panelText(0);
        amount = w.StatusBar1->panelText(1);
    });
    app.form1().Kronerdennesession1Click();
    QCOMPARE(app.t.modals.shown(), QStringList{QStringLiteral("TKronerIaltForm")});
    QCOMPARE(elapsed, QStringLiteral("00:00.00"));
    QCOMPARE(amount, QStringLiteral("0.00"));
}

void TestTotals::sessionWindowShowsTheMainWindowsFigures_data() {
    QTest::addColumn<QString>("elapsed");
    QTest::addColumn<float>("amount");
    QTest::addColumn<QString>("elapsedShown");
    QTest::addColumn<QString>("amountShown");
    QTest::newRow("running") << QStringLiteral("01:02.03") << 3.5f << QStringLiteral("01:02.03")
                             << QStringLiteral("3.50");
    // 65535 is the largest 16-bit number, so the hours take five digits here. The amount is
    // rounded to two decimals.
    QTest::newRow("long hours") << QStringLiteral("65535:59.59") << 1234.567f
                                << QStringLiteral("65535:59.59") << QStringLiteral("1234.57");
    // The float nearest to 1e20 is 100000002004087734272, which has 21 digits. The cut keeps the
    // first 20 characters, so the last digit and the decimals are dropped without rounding.
    QTest::newRow("cut to 20") << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << 1e20f
                               << QStringLiteral("abcdefghijklmnopqrst")
                               << QStringLiteral("10000000200408773427");
}

void TestTotals::sessionWindowShowsTheMainWindowsFigures() {
    QFETCH(QString, elapsed);
    QFETCH(float, amount);
    QFETCH(QString, elapsedShown);
    QFETCH(QString, amountShown);
    // Makes sure that the long amount really is too long before the window gets it; otherwise the
    // last row would prove nothing about the cut.
    QVERIFY(moneyText(1e20f).size() > 20);
    TestApp app;
    app.start();
    // The two figures come by different ways: the time is taken as text from the main window's
    // panel, the amount as a number from the meter.
    app.form1().StatusBar1->setPanelText(1, elapsed);
    app.form1().meter.SessionAmount = amount;
    TKronerIaltForm& w = *app.forms().KronerIaltForm;
    app.t.modals.showModal(w);
    QCOMPARE(w.StatusBar1->panelText(0), elapsedShown);
    QCOMPARE(w.StatusBar1->panelText(1), amountShown);
}

void TestTotals::totalWindowShowsTheTotals_data() {
    QTest::addColumn<int>("hours");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<float>("total");
    QTest::addColumn<QString>("timeShown");
    QTest::addColumn<QString>("totalShown");
    // 21.125 is exact as a float and lies halfway between two results. It must become 21.13, where
    // rounding to the even digit would give 21.12.
    QTest::newRow("09:05.03") << 9 << 5 << 3 << 21.125f << QStringLiteral("09:05.03")
                              << QStringLiteral("21.13");
    // Hours are padded to two digits but not limited to them; minutes and seconds always take two.
    QTest::newRow("100:10.00") << 100 << 10 << 0 << 0.0f << QStringLiteral("100:10.00")
                               << QStringLiteral("0.00");
    QTest::newRow("123:00.30") << 123 << 0 << 30 << 98765.43f << QStringLiteral("123:00.30")
                               << QStringLiteral("98765.43");
    // The largest time that the 16-bit fields can hold, together with a negative total, which must
    // keep its sign.
    QTest::newRow("largest") << 65535 << 59 << 59 << -7.5f << QStringLiteral("65535:59.59")
                             << QStringLiteral("-7.50");
    QTest::newRow("amount cut to 20") << 0 << 0 << 0 << 1e20f << QStringLiteral("00:00.00")
                                      << QStringLiteral("10000000200408773427");
}

// The total window shows the totals, not the session figures its base class puts there first.
void TestTotals::totalWindowShowsTheTotals() {
    QFETCH(int, hours);
    QFETCH(int, minutes);
    QFETCH(int, seconds);
    QFETCH(float, total);
    QFETCH(QString, timeShown);
    QFETCH(QString, totalShown);
    TestApp app;
    app.start();
    MeterState& meter = app.form1().meter;
    // The meter keeps these in 16 bits, while the test columns are plain int; the rows stay within
    // 65535.
    meter.TotalHours = std::uint16_t(hours);
    meter.TotalMinutes = std::uint16_t(minutes);
    meter.TotalSeconds = std::uint16_t(seconds);
    meter.DisplayedTotal = total;
    // This amount and the 00:11.22 below differ from every expected total, so a window left with
    // the session's figures fails in each row.
    meter.SessionAmount = 4.25f;
    app.form1().StatusBar1->setPanelText(1, QStringLiteral("00:11.22"));
    app.t.modals.clearShown();
    QString timeText, totalText;
    app.t.modals.expect<TKronerIaltForm1>([&](TKronerIaltForm1& w) {
        timeText = w.StatusBar1->panelText(0);
        totalText = w.StatusBar1->panelText(1);
    });
    app.form1().Kronerialt1Click();
    QCOMPARE(app.t.modals.shown(), QStringList{QStringLiteral("TKronerIaltForm1")});
    QCOMPARE(timeText, timeShown);
    QCOMPARE(totalText, totalShown);
    // The session window is another window with its own figures.
    app.forms().KronerIaltForm->FormActivate();
    // Opening the total window must not have touched these panels: the base window still reads the
    // session's sources.
    QCOMPARE(app.forms().KronerIaltForm->StatusBar1->panelText(0), QStringLiteral("00:11.22"));
    QCOMPARE(app.forms().KronerIaltForm->StatusBar1->panelText(1), QStringLiteral("4.25"));
}

// The main window refreshes both windows every running second, shown or not.
void TestTotals::formActivateRefreshesWhileHidden() {
    TestApp app;
    app.start();
    TKronerIaltForm& session = *app.forms().KronerIaltForm;
    TKronerIaltForm1& total = *app.forms().KronerIaltForm1;
    // Both windows are opened and closed once first, so what follows is a refresh of windows that
    // have already been shown.
    app.t.modals.showModal(session);
    app.t.modals.showModal(total);
    QVERIFY(!session.isVisible());
    QVERIFY(!total.isVisible());

    // These values are set after both windows closed, so only the direct calls of FormActivate
    // below can bring them into the panels.
    app.form1().StatusBar1->setPanelText(1, QStringLiteral("00:00.07"));
    app.form1().meter.SessionAmount = 0.5f;
    app.form1().meter.TotalMinutes = 3;
    app.form1().meter.TotalSeconds = 7;
    app.form1().meter.DisplayedTotal = 10.5f;
    session.FormActivate();
    total.FormActivate();
    QVERIFY(!session.isVisible());
    QCOMPARE(session.StatusBar1->panelText(0), QStringLiteral("00:00.07"));
    QCOMPARE(session.StatusBar1->panelText(1), QStringLiteral("0.50"));
    QCOMPARE(total.StatusBar1->panelText(0), QStringLiteral("00:03.07"));
    QCOMPARE(total.StatusBar1->panelText(1), QStringLiteral("10.50"));
}

// 61 ticks pass a minute and 3601 pass an hour. The second row also changes the language, so
// captions and headings have to follow as well as figures.
void TestTotals::closedWindowsFirstLookAsIfRefreshedEveryTick_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("english");
    QTest::newRow("after a minute") << 61 << false;
    QTest::newRow("after an hour, in English") << 3601 << true;
}

// The tick refreshes a totals window only while it is open; one that opens after a session
// has run while it was closed shows what it would have shown had every tick refreshed it.
void TestTotals::closedWindowsFirstLookAsIfRefreshedEveryTick() {
    QFETCH(int, ticks);
    QFETCH(bool, english);
    // The stored total begins at 59 minutes and 58 seconds, two seconds short of an hour, so even
    // the shorter run carries into the hours.
    const QByteArray ini =
        tele("start=0.12\r\nminute=0.47\r\ntotal=10.00\r\ntotalminute=59\r\ntotalsecund=58\r\n");
    // What each window shows when it opens (caption, headings and figures), then the main
    // window's figures of that moment.
    const auto firstLooks = [&](bool openDuringTicks) {
        // A new program for each call: the run with open windows and the run with closed ones
        // begin from the same settings and share nothing.
        TestApp app(ini);
        app.start();
        TForm1& f = app.form1();
        TKronerIaltForm& session = *app.forms().KronerIaltForm;
        TKronerIaltForm1& total = *app.forms().KronerIaltForm1;
        if (openDuringTicks) { // refreshed by every tick, as a window on screen is
            session.show();
            total.show();
        }
        f.Button2Click();
        app.tick(ticks);
        // Both runs have their windows closed from here on, so the menu opens them in the same
        // way. Where they were never shown, this changes nothing.
        session.hide();
        total.hide();
        // Done while the windows are hidden and after the last tick, so no tick can carry the new
        // texts into them.
        if (english) {
            f.Language = 1;
            f.ApplyLanguage();
        }
        QStringList looks;
        // Adds five texts for each window: the session window fills 0 to 4 and the total window 5
        // to 9, in the order in which the menu items are clicked. The index arithmetic at the end
        // of the test relies on this.
        const auto look = [&looks](TKronerIaltForm& w) {
            looks << w.windowTitle() << w.HeaderControl1->panelText(0)
                  << w.HeaderControl1->panelText(1) << w.StatusBar1->panelText(0)
                  << w.StatusBar1->panelText(1);
        };
        app.t.modals.expect<TKronerIaltForm>(look);
        app.t.modals.expect<TKronerIaltForm1>([&](TKronerIaltForm1& w) { look(w); });
        f.Kronerdennesession1Click();
        f.Kronerialt1Click();
        // Read after both windows were shown, but with no tick in between, so these are the
        // figures of the moment of opening.
        const MeterState& m = f.meter;
        return std::make_pair(looks,
                              QStringList{f.StatusBar1->panelText(1), moneyText(m.SessionAmount),
                                          elapsedText(m.TotalHours, m.TotalMinutes, m.TotalSeconds),
                                          moneyText(m.DisplayedTotal)});
    };
    const auto [closed, now] = firstLooks(false);
    // Compares all ten texts of the two runs. Equality alone could hide an error common to both,
    // hence the checks against the main window and the language texts that follow.
    QCOMPARE(closed, firstLooks(true).first);
    // The figures of the moment of opening, not those of the tick before.
    QCOMPARE(closed.mid(3, 2), now.mid(0, 2));
    // Places 8 and 9 are the total window's time and amount; in the second list these are at 2 and
    // 3, after the two of the session.
    QCOMPARE(closed.mid(8, 2), now.mid(2, 2));
    const LanguageTexts& texts = english ? englishTexts() : danishTexts();
    QCOMPARE(closed.at(0), texts.KronerIaltForm);
    QCOMPARE(closed.at(5), texts.KronerIaltForm1);
}

void TestTotals::okCloses() {
    TestApp app;
    app.start();
    for (TKronerIaltForm* w :
         {app.forms().KronerIaltForm, static_cast<TKronerIaltForm*>(app.forms().KronerIaltForm1)}) {
        // Shown without a modal loop, so the click can be sent from here. It goes to the button
        // itself and thus also covers the connection to the closing code.
        w->show();
        QVERIFY(w->isVisible());
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!w->isVisible());
    }
}

void TestTotals::printWritesTheWindowsTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("expected");
    // The empty string is the line between heading and figures; it is compared because the PDF is
    // read with its blank lines kept.
    QTest::newRow("Danish") << 0
                            << QStringList{QStringLiteral("Beløb ialt 21-12-1996"), QString(),
                                           QStringLiteral("Tid brugt ialt: 09:05.03"),
                                           QStringLiteral("Beløb ialt: 123.45")};
    QTest::newRow("English") << 1
                             << QStringList{QStringLiteral("Total Amount 21-12-1996"), QString(),
                                            QStringLiteral("Total time elapsed: 09:05.03"),
                                            QStringLiteral("Total Amount: 123.45")};
}

void TestTotals::printWritesTheWindowsTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, expected);
    // The printed text can only be read back with this tool. Where it is missing the test fails
    // with a message instead of being skipped.
    QVERIFY2(havePdfToText(), PdfToTextMissing);
    TestApp app;
    app.start();
    TKronerIaltForm1& w = *app.forms().KronerIaltForm1;
    app.form1().Language = language;
    app.form1().ApplyLanguage();
    // The date in the heading is the text of the main window's panel, so setting it here makes the
    // printed line independent of the day the test runs.
    app.form1().StatusBar2->setPanelText(1, QStringLiteral("21-12-1996"));
    MeterState& meter = app.form1().meter;
    meter.TotalHours = 9;
    meter.TotalMinutes = 5;
    meter.TotalSeconds = 3;
    meter.DisplayedTotal = 123.45f;

    QTemporaryDir dir;
    app.t.pdfPath = dir.filePath(QStringLiteral("total.pdf"));
    app.t.messages.boxes.clear();
    bool openAfterPrint = false;
    app.t.modals.expect<TKronerIaltForm1>([&](TKronerIaltForm1& shown) {
        QTest::mouseClick(shown.Button2, Qt::LeftButton);
        // Has to be read inside the callback: it tells whether printing closed the window, which
        // can no longer be seen once the modal call has returned.
        openAfterPrint = shown.isVisible();
    });
    app.t.modals.showModal(w);
    QVERIFY(openAfterPrint);
    QVERIFY(app.t.messages.boxes.empty());
    QCOMPARE(pdfLines(app.t.pdfPath, BlankLines::Keep), expected);
}

// A cancelled dialog must not send the page to the printer chosen the time before.
void TestTotals::cancelledPrintPrintsNothing() {
    TestApp app;
    app.start();
    app.t.messages.boxes.clear();
    QTemporaryDir dir;
    const QString earlier = dir.filePath(QStringLiteral("earlier.pdf"));
    // The path stands for the printer chosen in the dialog, and an empty path for a cancelled
    // dialog.
    app.t.pdfPath = earlier;
    TKronerIaltForm1& w = *app.forms().KronerIaltForm1;
    // The window is never opened here, so its figures are filled in by hand before the print
    // button's handler is called.
    w.FormActivate();
    w.Button2Click();
    // Serves two ends: it fails if the first print wrote nothing, and it clears the way, so that a
    // file found later can only come from the second print.
    QVERIFY(QFile::remove(earlier));

    app.t.pdfPath.clear();
    w.Button2Click();
    QVERIFY(app.t.messages.boxes.empty());
    QVERIFY(!QFileInfo::exists(earlier));
    // Also catches a page written under some other name in the same directory.
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestTotals::failedPrintShowsTheErrorThenPrintWorks_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("Danish") << 0 << QStringLiteral("Udskrivningen mislykkedes")
                            << QStringLiteral("Beløb ialt 02-03-1998")
                            << QStringLiteral("Beløb ialt: 7.00");
    QTest::newRow("English") << 1 << QStringLiteral("Printing failed")
                             << QStringLiteral("Total Amount 02-03-1998")
                             << QStringLiteral("Total Amount: 7.00");
}

void TestTotals::failedPrintShowsTheErrorThenPrintWorks() {
    QFETCH(int, language);
    QFETCH(QString, message);
    QFETCH(QString, firstLine);
    QFETCH(QString, lastLine);
    QVERIFY2(havePdfToText(), PdfToTextMissing);
    // The language comes from the settings here, so the program starts in it; the test above
    // switches it while the program runs.
    TestApp app("[Sprog]\r\nsprog=" + QByteArray::number(language) + "\r\n");
    app.start();
    app.form1().StatusBar2->setPanelText(1, QStringLiteral("02-03-1998"));
    app.form1().meter.DisplayedTotal = 7.0f;
    TKronerIaltForm1& w = *app.forms().KronerIaltForm1;
    w.show();
    w.FormActivate();
    app.t.messages.boxes.clear();

    QTemporaryDir dir;
    // The directory "missing" is never created, so the file cannot be opened and the painter fails
    // to begin.
    app.t.pdfPath = dir.filePath(QStringLiteral("missing/total.pdf"));
    // Must come before the print. Qt Test also fails the test if the announced warning never
    // arrives, so this confirms that the failure happened in the painter.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    w.Button2Click();
    QCOMPARE(int(app.t.messages.boxes.size()), 1);
    // The title is "Error" in both languages; only the message is translated.
    QCOMPARE(errorBox(app.t.messages, 0), QStringLiteral("error|Error|") + message);
    QVERIFY(w.isVisible());
    QVERIFY(!QFileInfo::exists(app.t.pdfPath));

    app.t.pdfPath = dir.filePath(QStringLiteral("total.pdf"));
    w.Button2Click();
    // Still one box, the one from the failed print: the second print added none.
    QCOMPARE(int(app.t.messages.boxes.size()), 1);
    const QStringList lines = pdfLines(app.t.pdfPath, BlankLines::Keep);
    // Heading, blank line, time and amount. The first and last are compared as text, the two
    // between them only by this count.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines.first(), firstLine);
    QCOMPARE(lines.last(), lastLine);
    w.close();
}

void TestTotals::printerFailingMidwayStopsThere_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<bool>("failAtEnd");
    QTest::addColumn<int>("written");
    // The number written equals failAt, because the lines before the refused one are kept.
    QTest::newRow("first line") << 0 << false << 0;
    QTest::newRow("blank line") << 1 << false << 1;
    QTest::newRow("last line") << 3 << false << 3;
    // All four lines are accepted here and only finish refuses, so the error has to come from its
    // result.
    QTest::newRow("closing the job") << -1 << true << 4;
}

// A refused line ends the print there; the job is closed before the error box comes up, the
// window stays open and the next print writes all four lines.
void TestTotals::printerFailingMidwayStopsThere() {
    QFETCH(int, failAt);
    QFETCH(bool, failAtEnd);
    QFETCH(int, written);
    TestApp app;
    app.start();
    app.form1().StatusBar2->setPanelText(1, QStringLiteral("02-03-1998"));
    app.form1().meter.DisplayedTotal = 7.0f;
    // Declared before the message double and the window, since the one refers to it and the other
    // prints through it. Destruction runs in reverse, so the printer goes last.
    FakePrinting printer;
    JobWatchingMessages messages(printer);
    // The program's own test services, with only the message boxes and the printer replaced. The
    // values are matched by position, so their order must follow the fields of Services.
    const Services services{
        app.t.clock, app.t.carrier, app.t.programs,  messages,      app.t.modals,       app.t.title,
        printer,     app.t.files,   app.t.saveFiles, app.t.modules, app.t.notifications};
    // A window of its own beside the program's. It gets the same forms, and so shows the main
    // window's figures, but reports and prints through the two doubles.
    TKronerIaltForm1 w(app.forms(), services);
    w.show();
    w.FormActivate();
    // The blank line reaches the job as a single space, while the text read back from a PDF has it
    // empty.
    const QStringList all{QStringLiteral("Beløb ialt 02-03-1998"), QStringLiteral(" "),
                          QStringLiteral("Tid brugt ialt: 00:00.00"),
                          QStringLiteral("Beløb ialt: 7.00")};

    printer.failAt = failAt;
    printer.failAtEnd = failAtEnd;
    w.Button2Click();
    // The lines before the refusal and nothing after it: an empty list for 0, the whole list for
    // 4.
    QCOMPARE(printer.lines, all.mid(0, written));
    QCOMPARE(messages.boxes, QStringList{QStringLiteral("Error|Udskrivningen mislykkedes")});
    // One entry, so one error box, and false, so the job had been destroyed by the time it
    // appeared.
    QCOMPARE(messages.openAtBox, QList<bool>{false});
    QVERIFY(w.isVisible());
    QCOMPARE(printer.font.pointSize(), 8);

    // The same window prints again with the printer working, which shows that the failure left
    // nothing behind that blocks it.
    printer.failAt = -1;
    printer.failAtEnd = false;
    w.Button2Click();
    QCOMPARE(printer.lines, all);
    QCOMPARE(messages.boxes.size(), 1);
    // The job must also be released after a print that succeeds, where no error box records its
    // state.
    QVERIFY(!printer.jobOpen);
}

QTEST_MAIN(TestTotals)
#include "tst_totals.moc"
