#pragma once

#include <QFont>
#include <QList>
#include <QRawFont>
#include <QString>

class QPainter;
class QRect;

namespace taksivo {

// Draws a figure (digits and the few signs between them: ":", ".", "/", "-" and inner blanks)
// straight from the font's glyphs, in exactly the pixels of QPainter::drawText with the same
// alignment, centred vertically, but without laying the text out anew: the status rows
// rewrite their figures every second. Only a font whose figures neither kern nor join is
// drawn so; everything else is left to drawText.
class FigureText {
public:
    // Draws `text` in the painter's font and pen and returns true, or draws nothing and
    // returns false when the text, the font or the painter needs drawText.
    bool draw(QPainter& painter, const QRect& rect, Qt::Alignment alignment, const QString& text);

private:
    struct Glyphs {
        QFont font;
        bool usable = false;
        QRawFont raw;
        QList<quint32> indexes; // of the figure characters, in their order
        QList<qreal> advances;
        qreal ascent = 0;
        qreal height = 0;
    };
    static Glyphs glyphsOf(const QFont& font);

    Glyphs m_glyphs;
    bool m_made = false;
};

} // namespace taksivo
