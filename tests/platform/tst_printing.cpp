/*
 * Prints small jobs through the printing service into PDF files and reads them back with
 * pdftotext, checking the order and place of lines, cancelling, dropped jobs, failures and the
 * reuse of one printer. A callback takes the place of the print dialog and either points the
 * printer at a file or refuses. A job goes from begin through writeLine to finish, and the text is
 * read back only after finish has succeeded. The test functions share one temporary folder, so
 * each keeps to file names of its own, while the rows of one function meet the files of earlier
 * rows.
 */
#include "platform/printing.h"
#include "tests/support/pdftext.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {

QFont printFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The placement test repeats this size as 8.0 in its first row, so the two have to change
    // together.
    font.setPointSize(8);
    return font;
}

// A printing service whose dialog sends the job to `path`, or is cancelled when it is empty.
struct PdfPrinting {
    // The callback captures this, so an instance has to stay where it was built. It reads the path
    // anew at each dialog, which lets a test redirect or cancel the next job just by changing the
    // path.
    PdfPrinting()
        : printing([this](QPrinter& printer, QWidget*) {
              ++dialogs;
              if (path.isEmpty())
                  return false;
              printer.setOutputFormat(QPrinter::PdfFormat);
              printer.setOutputFileName(path);
              resolution = printer.resolution();
              return true;
          }) {}
    QString path;
    int dialogs = 0;
    int resolution = 0;
    // Declared last so that the members its callback uses are initialised before it and destroyed
    // after it.
    QtPrinting printing;
};

// False covers a cancelled dialog, a refused line and a failed finish alike. Returning at a
// refused line destroys the job unfinished.
bool printLines(Printing& printing, const QFont& font, const QStringList& lines) {
    auto job = printing.begin(nullptr, font);
    if (!job)
        return false;
    for (const QString& line : lines) {
        if (!job->writeLine(line))
            return false;
    }
    return job->finish();
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void linesComeOutInOrder();
    void linesStartAtTheTopLeftOneBelowTheOther_data();
    void linesStartAtTheTopLeftOneBelowTheOther();
    void cancelPrintsNothing();
    void abortedJobLeavesNothingForTheNext_data();
    void abortedJobLeavesNothingForTheNext();
    void failingPrinterReportsAndRecovers();
    void printerMadeAtFirstPrintAsAtStart();

private:
    QTemporaryDir m_dir;
    QString file(const QString& name) const { return m_dir.filePath(name); }
};

void TestPrinting::initTestCase() {
    QVERIFY(m_dir.isValid());
    // A failure here makes Qt Test skip the test functions, so a missing tool shows as one message
    // and not as many wrong results.
    QVERIFY2(havePdfToText(), PdfToTextMissing);
}

// The printer is set up at the first print, as it would have been at the program's start, and
// the same printer, with the user's choices, serves every later print.
void TestPrinting::printerMadeAtFirstPrintAsAtStart() {
    const QPrinter atStart(QPrinter::HighResolution);
    // The order of this list matters: the copy count is entry 6, counted from 0, and is looked up
    // by that number below.
    const auto settings = [](const QPrinter& p) {
        return QStringList{p.printerName(),
                           QString::number(p.resolution()),
                           QString::number(int(p.outputFormat())),
                           p.outputFileName(),
                           QString::number(int(p.colorMode())),
                           QString::number(p.fullPage()),
                           QString::number(p.copyCount()),
                           QString::number(int(p.duplex())),
                           p.pageLayout().pageSize().name(),
                           QString::number(int(p.pageLayout().orientation())),
                           QString::number(p.pageLayout().margins().left())};
    };
    QList<QPrinter*> printers;
    QList<QStringList> seen;
    const QString pdf = file(QStringLiteral("first.pdf"));
    QtPrinting printing([&](QPrinter& printer, QWidget*) {
        printers << &printer;
        // The snapshot comes before the changes below, so it shows what the service handed over:
        // fresh settings the first time, the choices of the first print the second time.
        seen << settings(printer);
        // The size already includes this call, so the first dialog sets 2 copies, which the second
        // must find before it sets 3.
        printer.setCopyCount(printers.size() + 1); // a choice made in the dialog
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    QVERIFY(printers.isEmpty());
    QVERIFY(printLines(printing, printFont(), {QStringLiteral("Beløb ialt 21-12-1996")}));
    QCOMPARE(seen.value(0), settings(atStart));
    QCOMPARE(pdfLines(pdf, BlankLines::Drop), QStringList{QStringLiteral("Beløb ialt 21-12-1996")});
    QVERIFY(printLines(printing, printFont(), {QStringLiteral("Total Amount 21-12-1996")}));
    QCOMPARE(printers.size(), 2);
    QCOMPARE(printers[1], printers[0]);
    QCOMPARE(seen[1].at(6), QStringLiteral("2"));
    QCOMPARE(pdfLines(pdf, BlankLines::Drop),
             QStringList{QStringLiteral("Total Amount 21-12-1996")});
}

void TestPrinting::linesComeOutInOrder() {
    PdfPrinting p;
    p.path = file(QStringLiteral("order.pdf"));
    const QStringList lines = {QStringLiteral("Beløb ialt 21-12-1996"), QStringLiteral(" "),
                               QStringLiteral("Tid brugt ialt: 09:05.03"),
                               QStringLiteral("Beløb ialt: 123.45 æøå ÆØÅ")};
    QVERIFY(printLines(p.printing, printFont(), lines));
    QCOMPARE(p.dialogs, 1);
    // Reading drops blank lines, so the single blank in lines[1] is written but not expected back.
    QCOMPARE(pdfLines(p.path, BlankLines::Drop), (QStringList{lines[0], lines[2], lines[3]}));
}

// The word boxes: every line at the left edge of the printable area, the first with its top at
// the area's top, each next one a line of the font lower.
void TestPrinting::linesStartAtTheTopLeftOneBelowTheOther_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<double>("points");
    QTest::newRow("8 points") << printFont() << 8.0;
    QFont large = printFont();
    large.setPointSize(20);
    QTest::newRow("20 points") << large << 20.0;
    // A font in pixels is taken in screen pixels, 96 to the inch.
    QFont pixels = printFont();
    pixels.setPixelSize(16);
    // 16 pixels at 96 to the inch are 16 * 72 / 96 = 12 points.
    QTest::newRow("16 pixels") << pixels << 12.0;
}

void TestPrinting::linesStartAtTheTopLeftOneBelowTheOther() {
    QFETCH(QFont, font);
    QFETCH(double, points);
    PdfPrinting p;
    p.path = file(QStringLiteral("place.pdf"));
    QVERIFY(printLines(p.printing, font,
                       {QStringLiteral("AAAA"), QStringLiteral("BBBB"), QStringLiteral("CCCC")}));
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-bbox"), p.path, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    QList<double> xMin, yMin;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        xMin.append(m.captured(1).toDouble());
        yMin.append(m.captured(2).toDouble());
    }
    QCOMPARE(xMin.size(), 3);
    // Where the service's printer puts the printable area, and the line of its font, in points.
    QPrinter reference(QPrinter::HighResolution);
    reference.setOutputFormat(QPrinter::PdfFormat);
    const QRectF area = reference.pageLayout().paintRectPoints();
    QFont inPoints = printFont();
    inPoints.setPointSizeF(points);
    // Line spacing comes in the printer's own dots; times 72 over the resolution makes points. At
    // 1200 dots to the inch, 200 dots would be 200 * 72 / 1200 = 12 points.
    const double line =
        QFontMetricsF(inPoints, &reference).lineSpacing() * 72.0 / reference.resolution();
    const QString where = QStringLiteral("x %1 y %2 %3 %4, area %5,%6, line %7")
                              .arg(xMin[0])
                              .arg(yMin[0])
                              .arg(yMin[1])
                              .arg(yMin[2])
                              .arg(area.left())
                              .arg(area.top())
                              .arg(line);
    for (int i = 0; i < 3; ++i) {
        QVERIFY2(qAbs(xMin[i] - area.left()) < 1.5, qPrintable(where));
        // The offset is taken from the area's top and not from the line before, so a wrong spacing
        // adds up: 0.6 points too much a line stays within the limit at the second line but is 1.2
        // off at the third.
        QVERIFY2(qAbs(yMin[i] - (area.top() + i * line)) < 1.0, qPrintable(where));
    }
}

void TestPrinting::cancelPrintsNothing() {
    PdfPrinting p;
    QVERIFY(!p.printing.begin(nullptr, printFont()));
    QCOMPARE(p.dialogs, 1);
    QVERIFY(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("cancel")).isEmpty());

    // Cancelled after an accepted print: the earlier file stays as it was.
    p.path = file(QStringLiteral("cancel.pdf"));
    QVERIFY(printLines(p.printing, printFont(), {QStringLiteral("first")}));
    const QByteArray before = [&] {
        QFile f(p.path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    p.path.clear();
    QVERIFY(!p.printing.begin(nullptr, printFont()));
    QFile after(file(QStringLiteral("cancel.pdf")));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestPrinting::abortedJobLeavesNothingForTheNext_data() {
    QTest::addColumn<bool>("samePath");
    QTest::newRow("same file") << true;
    QTest::newRow("other file") << false;
}

void TestPrinting::abortedJobLeavesNothingForTheNext() {
    QFETCH(bool, samePath);
    PdfPrinting p;
    const QString aborted = file(QStringLiteral("aborted.pdf"));
    p.path = aborted;
    {
        auto job = p.printing.begin(nullptr, printFont());
        QVERIFY(job);
        QVERIFY(job->writeLine(QStringLiteral("half")));
        QVERIFY(job->writeLine(QStringLiteral("way")));
    } // dropped without finish()
    // When both rows run, the second finds the PDF printed by the first at this path, so dropping
    // a job must leave no file even where one stood before.
    QVERIFY(!QFileInfo::exists(aborted));

    p.path = samePath ? aborted : file(QStringLiteral("next.pdf"));
    QVERIFY(printLines(p.printing, printFont(),
                       {QStringLiteral("new one"), QStringLiteral("new two")}));
    QCOMPARE(pdfLines(p.path, BlankLines::Drop),
             (QStringList{QStringLiteral("new one"), QStringLiteral("new two")}));
    // The value was recorded at the second dialog, so it shows that the dropped job did not change
    // the printer's resolution.
    QCOMPARE(p.resolution, QPrinter(QPrinter::HighResolution).resolution());
}

void TestPrinting::failingPrinterReportsAndRecovers() {
    PdfPrinting p;
    p.path = file(QStringLiteral("no-such-dir/out.pdf"));
    {
        // The expected warning has to be announced before the call that causes it, and the test
        // fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        // The accepted dialog yields a job even though the file cannot be opened; the failure
        // shows only in writeLine and finish.
        auto job = p.printing.begin(nullptr, printFont());
        QVERIFY(job);
        QVERIFY(!job->writeLine(QStringLiteral("lost")));
        QVERIFY(!job->writeLine(QStringLiteral("lost too")));
        QVERIFY(!job->finish());
    }
    {
        // A failed job may also just be dropped.
        QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
        auto job = p.printing.begin(nullptr, printFont());
        QVERIFY(job);
        QVERIFY(!job->finish());
    }
    QVERIFY(!QFileInfo::exists(p.path));

    p.path = file(QStringLiteral("recovered.pdf"));
    // The same service prints here after two failed jobs, so no failed state may stay behind in
    // it.
    QVERIFY(printLines(p.printing, printFont(), {QStringLiteral("after the failure")}));
    QCOMPARE(pdfLines(p.path, BlankLines::Drop), QStringList{QStringLiteral("after the failure")});
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
