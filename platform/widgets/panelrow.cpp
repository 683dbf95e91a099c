#include "platform/widgets/panelrow.h"

#include <QMouseEvent>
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

PanelRow::PanelRow(QWidget* parent) : QWidget(parent) {}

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

void PanelRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (int i = 0; i < m_panels.size(); ++i) {
        const QRect r = panelRect(i);
        if (r.isEmpty())
            continue;
        if (m_look == Look::Heading) {
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = r;
            opt.state = QStyle::State_Raised | QStyle::State_Enabled;
            opt.orientation = Qt::Horizontal;
            style()->drawControl(QStyle::CE_HeaderSection, &opt, &p, this);
        } else {
            qDrawShadePanel(&p, r, palette(), m_look == Look::Sunken, 1);
        }
        // Figures stay black when the row is disabled: disabled only means not clickable.
        p.setPen(palette().color(QPalette::Active, QPalette::WindowText));
        if (m_shrinkToFit) {
            drawFitted(p, r.adjusted(FitMarginX, FitMarginY, -FitMarginX, -FitMarginY), i);
            continue;
        }
        const QRect textRect = r.adjusted(3, 0, -3, 0);
        const QFont f = panelFont(i);
        p.setFont(f);
        // Whole where the smallest size still fits; cut with an ellipsis only beyond that.
        p.drawText(textRect, int(m_panels[i].alignment | Qt::AlignVCenter),
                   QFontMetrics(f).elidedText(m_texts[i], Qt::ElideRight, textRect.width()));
    }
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
