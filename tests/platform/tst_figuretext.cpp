/*
 * Checks that what FigureText draws matches QPainter::drawText pixel for pixel, and that
 * desktopFontScale turns a font's pixel size into the expected factor. Qt Test fills a table from
 * each _data method and runs the test of the same name once per row. The drawing test paints one
 * text onto two equal blank images, once by each way, and compares them. A refusal by draw is
 * accepted there, so a separate test insists that figures are not refused.
 */
#include "platform/fonts.h"
#include "platform/widgets/figuretext.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace taksivo;

namespace {

QImage blank() {
    QImage image(100, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

} // namespace

class TestFigureText : public QObject {
    Q_OBJECT
private slots:
    void samePixelsAsDrawText_data();
    void samePixelsAsDrawText();
    void figuresTakeTheGlyphPath();
    void desktopFontScale_data();
    void desktopFontScale();
};

// The desktop's font against the 12 pixels the windows were laid out for.
void TestFigureText::desktopFontScale_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("scale");
    QTest::newRow("as laid out") << 12 << 1.0;
    QTest::newRow("smaller") << 9 << 1.0;
    // 13 / 12 is about 1.08 and still counts as 1.0, while 15 / 12 gives 1.25 exactly. At the far
    // end 200 / 12 is about 16.7 and is held at 4.0.
    QTest::newRow("a little larger") << 13 << 1.0;
    QTest::newRow("a quarter larger") << 15 << 1.25;
    QTest::newRow("half again") << 18 << 1.5;
    QTest::newRow("twice") << 24 << 2.0;
    QTest::newRow("far too large") << 200 << 4.0;
    QTest::newRow("none") << 0 << 1.0;
}

void TestFigureText::desktopFontScale() {
    QFETCH(int, pixels);
    QFETCH(double, scale);
    // Inside the class the bare name means the test slot, so the function under test needs its
    // namespace.
    QCOMPARE(taksivo::desktopFontScale(pixels), scale);
}

void TestFigureText::samePixelsAsDrawText_data() {
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");

    QFont serif(QStringLiteral("DejaVu Serif"));
    serif.setPixelSize(13);
    QFont points = sansFont(11);
    // Setting a point size drops the pixel size from sansFont: pixelSize() is -1 for such a font.
    points.setPointSize(8);
    const struct {
        const char* name;
        QFont font;
    } fonts[] = {{"sans 9", sansFont(9)},
                 {"sans 11", sansFont(11)},
                 {"bold 19", sansFont(19, true)},
                 {"serif 13", serif},
                 {"large display", largeDisplayFont()},
                 {"in points", points}};
    const char* texts[] = {"20:15:42", "00:12.33",    "6.03",          "190.38",
                           "-0.01",    "0.12 / 0.47", "13-01-1997",    "123:45.06",
                           ":",        ".",           "Udbyder: Tele", "Tryk på Start/Stop",
                           " 5",       "5 ",          "1  2",          ""};
    const int alignments[] = {int(Qt::AlignLeft), int(Qt::AlignHCenter), int(Qt::AlignRight),
                              int(Qt::AlignCenter)};
    // 6 fonts, 16 texts, 4 alignments and 2 rectangles make 768 rows. The rectangles have even and
    // odd sizes, 74 by 16 and 73 by 15, so centring is tried with and without half a pixel left
    // over.
    for (const auto& f : fonts)
        for (const char* text : texts)
            for (const int alignment : alignments)
                for (const QRect& rect : {QRect(3, 0, 74, 16), QRect(4, 2, 73, 15)})
                    QTest::addRow("%s, \"%s\", %d, %d", f.name, text, alignment, rect.width())
                        << f.font << rect << alignment << QString::fromUtf8(text);
    QTest::newRow("too wide: drawText clips")
        << sansFont(11) << QRect(0, 0, 20, 16) << int(Qt::AlignHCenter) << "12345678";
}

// Whatever the glyph path draws, drawText would have drawn pixel for pixel; what it leaves, it
// leaves untouched.
void TestFigureText::samePixelsAsDrawText() {
    QFETCH(QFont, font);
    QFETCH(QRect, rect);
    QFETCH(int, alignment);
    QFETCH(QString, text);
    QImage byGlyphs = blank();
    bool drawn = false;
    {
        // The inner block ends the painter before the image is compared.
        QPainter p(&byGlyphs);
        p.setFont(font);
        p.setPen(Qt::black);
        FigureText figures;
        drawn = figures.draw(p, rect, Qt::Alignment(alignment), text);
    }
    if (!drawn) {
        QCOMPARE(byGlyphs, blank());
        return;
    }
    QImage byText = blank();
    {
        QPainter p(&byText);
        p.setFont(font);
        p.setPen(Qt::black);
        // Vertical centring is added here alone, so draw has to centre by itself even when given
        // just a horizontal alignment.
        p.drawText(rect, alignment | Qt::AlignVCenter, text);
    }
    QCOMPARE(byGlyphs, byText);
}

// The figures of the meter's fonts are drawn from their glyphs, words are not.
void TestFigureText::figuresTakeTheGlyphPath() {
    QImage image = blank();
    QPainter p(&image);
    FigureText figures;
    for (const QFont& font : {sansFont(9), sansFont(11)}) {
        p.setFont(font);
        QVERIFY(figures.draw(p, QRect(0, 0, 74, 16), Qt::AlignHCenter, QStringLiteral("20:15:42")));
        QVERIFY(figures.draw(p, QRect(0, 0, 74, 16), Qt::AlignHCenter, QStringLiteral("190.38")));
        QVERIFY(!figures.draw(p, QRect(0, 0, 74, 16), Qt::AlignLeft, QStringLiteral("Tele")));
    }
}

QTEST_MAIN(TestFigureText)
#include "tst_figuretext.moc"
