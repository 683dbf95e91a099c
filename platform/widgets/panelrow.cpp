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
    while (m_texts.size() < m_panels.size())
        m_texts.append(QString());
    while (m_texts.size() > m_panels.size())
        m_texts.removeLast();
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
        QFont f = font();
        if (m_shrinkToFit) {
            const int wide = QFontMetrics(f).horizontalAdvance(m_texts[i]);
            if (wide > textRect.width() && wide > 0) {
                f.setPixelSize(qMax(6, f.pixelSize() * textRect.width() / wide));
            }
        }
        p.setFont(f);
        p.drawText(textRect, int(m_panels[i].alignment | Qt::AlignVCenter), m_texts[i]);
    }
}

void PanelRow::mouseDoubleClickEvent(QMouseEvent* event) {
    emit doubleClicked();
    event->accept();
}

} // namespace taksivo
