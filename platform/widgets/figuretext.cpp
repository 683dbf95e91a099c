/*
 * Draws short figures by setting the font's glyphs side by side at their stored advances. The
 * glyph data is worked out when a painter brings a font other than the last one, and that step
 * also tests whether such drawing matches Qt's own text layout. Each draw checks painter,
 * alignment, characters and size before it paints, so a false return leaves the rectangle
 * untouched for drawText.
 */
#include "platform/widgets/figuretext.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace taksivo {

namespace {
// The order is shared: a character's position here is its index in Glyphs::indexes and
// Glyphs::advances.
const QString& figureCharacters() {
    static const QString characters = QStringLiteral("0123456789:./- ");
    return characters;
}
} // namespace

// Leaves usable false at the first step that fails; only the comparison at the end can set it. The
// font is stored first, so that draw() recognises a rejected font and does not test it again on
// every call.
FigureText::Glyphs FigureText::glyphsOf(const QFont& font) {
    Glyphs g;
    g.font = font;
    g.raw = QRawFont::fromFont(font);
    if (!g.raw.isValid())
        return g;
    const QString& characters = figureCharacters();
    g.indexes = g.raw.glyphIndexesForString(characters);
    // Glyph index 0 stands for a character the font lacks, which a text layout would fetch from
    // another font.
    if (g.indexes.size() != characters.size() || g.indexes.contains(0u))
        return g;
    for (const QPointF& advance : g.raw.advancesForGlyphIndexes(g.indexes))
        g.advances.append(advance.x());
    const QFontMetricsF metrics(font);
    g.ascent = metrics.ascent();
    g.height = metrics.ascent() + metrics.descent();

    // Every pair of figure characters, laid out as drawText lays text out, must come out as
    // the two glyphs side by side: no kerning, no joined forms.
    QString pairs;
    QList<quint32> indexes;
    QList<qreal> positions;
    qreal x = 0;
    for (qsizetype a = 0; a < characters.size(); ++a) {
        for (qsizetype b = 0; b < characters.size(); ++b) {
            // The 15 characters make 225 pairs, laid end to end as one line of 450 characters. x
            // runs on across them, so the joints between pairs are tested too.
            for (const qsizetype c : {a, b}) {
                pairs += characters[c];
                indexes.append(g.indexes[c]);
                positions.append(x);
                x += g.advances[c];
            }
        }
    }
    QTextLayout layout(pairs, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return g;
    QList<quint32> laidIndexes;
    QList<qreal> laidPositions;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        // A run in another raw font means that the layout replaced the font for some characters,
        // so these glyphs would not match.
        if (run.rawFont() != g.raw)
            return g;
        laidIndexes += run.glyphIndexes();
        for (const QPointF& position : run.positions())
            laidPositions.append(position.x());
    }
    // Compared exactly, without a tolerance: the slightest shift in a position rejects the font.
    g.usable = laidIndexes == indexes && laidPositions == positions;
    return g;
}

bool FigureText::draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment,
                      const QString& text) {
    // A trailing or leading blank does not count for drawText's alignment; a painter that
    // scales, a right-to-left row or a font in points would need its own rules.
    if (text.isEmpty() || text.front() == QLatin1Char(' ') || text.back() == QLatin1Char(' ') ||
        !painter.transform().isIdentity() || painter.device()->devicePixelRatio() != 1.0 ||
        painter.layoutDirection() == Qt::RightToLeft || painter.font().pixelSize() <= 0)
        return false;
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignHCenter &&
        horizontal != Qt::AlignRight)
        return false;
    const QString& characters = figureCharacters();
    QList<quint32> indexes;
    QList<QPointF> positions;
    indexes.reserve(text.size());
    positions.reserve(text.size());
    // The font alone would not do as a test: a painter's font can equal the default one in
    // m_glyphs before any glyphs have been made.
    if (!m_made || m_glyphs.font != painter.font()) {
        m_glyphs = glyphsOf(painter.font());
        m_made = true;
    }
    if (!m_glyphs.usable)
        return false;
    qreal width = 0;
    for (const QChar c : text) {
        const qsizetype i = characters.indexOf(c);
        if (i < 0)
            return false;
        indexes.append(m_glyphs.indexes[i]);
        positions.append(QPointF(width, 0));
        width += m_glyphs.advances[i];
    }
    // drawText clips a text that does not fit; that is left to it.
    if (width > rect.width() || m_glyphs.height > rect.height())
        return false;
    // With a rectangle 100 wide and a text of 40, x is 0 at the left, 30 centred and 60 at the
    // right.
    qreal x = 0;
    if (horizontal == Qt::AlignHCenter)
        x = (rect.width() - width) / 2;
    else if (horizontal == Qt::AlignRight)
        x = rect.width() - width;
    // Glyphs are placed by their baseline: half the spare height, then the ascent. A rectangle 30
    // high, a line of 20 and an ascent of 16 give 21.
    const qreal y = (rect.height() - m_glyphs.height) / 2 + m_glyphs.ascent;
    QGlyphRun run;
    run.setRawFont(m_glyphs.raw);
    run.setGlyphIndexes(indexes);
    run.setPositions(positions);
    painter.drawGlyphRun(QPointF(rect.x() + x, rect.y() + y), run);
    return true;
}

} // namespace taksivo
