#include "platform/widgets/panelrow.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

namespace taksivo {

namespace {
// Shrunk text keeps this much clear of the panel's frame on every side.
constexpr int FitMarginX = 3;
constexpr int FitMarginY = 4;
// The ink that stands for a line of figures: all of them share one baseline.
const QString Figures = QStringLiteral("0123456789");
} // namespace

PanelRow::PanelRow(QWidget* parent) : QWidget(parent) {
    // The row paints all of itself, like the status bar it stands for, so that a changed panel
    // repaints that panel alone and nothing of what lies under the row.
    setAutoFillBackground(true);
}

void PanelRow::setLook(Look look) {
    m_look = look;
    update();
}

void PanelRow::setShrinkToFit(bool shrink) {
    m_shrinkToFit = shrink;
    update();
}

void PanelRow::setPanels(const QVector<Panel>& panels) {
    m_panels = panels;
    m_texts.resize(m_panels.size());
    update();
}

QString PanelRow::panelText(int index) const {
    return m_texts.value(index);
}

void PanelRow::setPanelText(int index, const QString& text) {
    if (index < 0 || index >= m_texts.size() || m_texts[index] == text)
        return;
    m_texts[index] = text;
    update(panelRect(index));
}

QRect PanelRow::panelRect(int index) const {
    int x = 0;
    for (int i = 0; i < m_panels.size(); ++i) {
        const int w = m_panels[i].width < 0 ? qMax(0, width() - x) : m_panels[i].width;
        if (i == index)
            return QRect(x, 0, w, height());
        x += w;
    }
    return {};
}

void PanelRow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    // Only the panels that need it: a new text asks for its own panel alone.
    const QRegion& dirty = event->region();
    bool rowFont = true; // the painter starts in the row's font
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect r = panelRect(i);
        if (r.isEmpty() || !dirty.intersects(r))
            continue;
        if (m_look == Look::Heading) {
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = r;
            opt.state = QStyle::State_Raised | QStyle::State_Enabled;
            opt.orientation = Qt::Horizontal;
            style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        } else {
            drawFrame(p, r);
        }
        // Figures stay black when the row is disabled: disabled only means not clickable.
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        if (m_shrinkToFit) {
            drawFitted(p, r.adjusted(FitMarginX, FitMarginY, -FitMarginX, -FitMarginY), i);
            continue;
        }
        const QRect textRect = r.adjusted(3, 0, -3, 0);
        // A figure that fits the panel needs neither a smaller size nor an ellipsis; it is
        // drawn straight from the glyphs of the row's font.
        if (!rowFont) {
            p.setFont(font());
            rowFont = true;
        }
        if (m_figures.draw(p, textRect, m_panels[i].alignment, m_texts[i]))
            continue;
        const QFont f = panelFont(i);
        p.setFont(f);
        rowFont = f == font();
        // Whole where the smallest size still fits; cut with an ellipsis only beyond that.
        p.drawText(textRect, int(m_panels[i].alignment | Qt::AlignVCenter),
                   QFontMetrics(f).elidedText(m_texts[i], Qt::ElideRight, textRect.width()));
    }
}

void PanelRow::drawFrame(QPainter& p, const QRect& r) const {
    // The one-pixel shade of a panel, as qDrawShadePanel draws it, in filled rectangles: the
    // raster engine fills them far faster than it draws lines.
    if (r.width() < 2 || r.height() < 2) {
        qDrawShadePanel(&p, r, palette(), m_look == Look::Sunken, 1);
        return;
    }
    const QColor dark = palette().dark().color();
    const QColor light = palette().light().color();
    const QColor& first = m_look == Look::Sunken ? dark : light;
    const QColor& second = m_look == Look::Sunken ? light : dark;
    const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    p.fillRect(x, y, w - 1, 1, first);          // top
    p.fillRect(x, y + 1, 1, h - 2, first);      // left
    p.fillRect(x, y + h - 1, w, 1, second);     // bottom
    p.fillRect(x + w - 1, y, 1, h - 1, second); // right
}

QFont PanelRow::panelFont(int index) const {
    const QRect r = panelRect(index);
    if (m_shrinkToFit)
        return fittingFont(m_texts.value(index), r.width() - 2 * FitMarginX,
                           r.height() - 2 * FitMarginY);
    // Only the width: a long name gets a smaller size rather than losing its end.
    return fittingFont(m_texts.value(index), r.width() - 6, 0);
}

void PanelRow::drawFitted(QPainter& p, const QRect& area, int index) const {
    const QString& text = m_texts[index];
    const QFont f = panelFont(index);
    p.setFont(f);
    const QFontMetrics metrics(f);
    // Placed by the figures' ink, not by the line: a point or a colon then stands where it
    // belongs among the figures, and nothing reaches the frame.
    const QRect figures = metrics.tightBoundingRect(Figures);
    const int baseline = area.top() + (area.height() - figures.height()) / 2 - figures.top();
    const int wide = metrics.horizontalAdvance(text);
    int x = area.left();
    if (m_panels[index].alignment & Qt::AlignRight)
        x = area.right() + 1 - wide;
    else if (m_panels[index].alignment & Qt::AlignHCenter)
        x = area.left() + (area.width() - wide) / 2;
    p.drawText(QPoint(x, baseline), text);
}

QFont PanelRow::fittingFont(const QString& text, int width, int height) const {
    QFont f = font();
    if (text.isEmpty() || width <= 0)
        return f;
    const QFontMetrics metrics(f);
    const int wide = metrics.horizontalAdvance(text);
    // The ink, not the line: a digital face fills its whole em with the digits.
    const int tall =
        metrics.tightBoundingRect(text).united(metrics.tightBoundingRect(Figures)).height();
    double scale = 1.0;
    if (wide > width)
        scale = qMin(scale, double(width) / wide);
    if (height > 0 && tall > height)
        scale = qMin(scale, double(height) / tall);
    if (scale >= 1.0)
        return f;
    if (f.pixelSize() > 0)
        f.setPixelSize(qMax(6, int(f.pixelSize() * scale)));
    else
        f.setPointSizeF(qMax(4.5, f.pointSizeF() * scale));
    return f;
}

void PanelRow::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    event->accept();
}

} // namespace taksivo
