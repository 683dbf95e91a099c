#include "platform/widgets/panelrow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

namespace taksivo {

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
        const QRect textRect = r.adjusted(3, 0, -3, 0);
        // Shrunk text keeps a pixel clear of the frame line above and below.
        p.setFont(m_shrinkToFit ? fittingFont(m_texts[i], textRect.width(), r.height() - 4)
                                : font());
        p.drawText(textRect, int(m_panels[i].alignment | Qt::AlignVCenter), m_texts[i]);
    }
}

QFont PanelRow::fittingFont(const QString& text, int width, int height) const {
    QFont f = font();
    if (text.isEmpty() || width <= 0 || height <= 0)
        return f;
    const QFontMetrics metrics(f);
    const int wide = metrics.horizontalAdvance(text);
    // The ink, not the line: a digital face fills its whole em with the digits.
    const int tall = metrics.tightBoundingRect(text).height();
    double scale = 1.0;
    if (wide > width)
        scale = qMin(scale, double(width) / wide);
    if (tall > height)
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
