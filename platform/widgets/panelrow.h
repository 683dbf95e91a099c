#pragma once

#include "platform/widgets/figuretext.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

namespace taksivo {

// A row of fixed-width text panels: the status lines and column headings of the windows.
// A panel of width -1 fills the rest of the row.
class PanelRow : public QWidget {
    Q_OBJECT
public:
    enum class Look { Sunken, Raised, Heading };
    struct Panel {
        int width = -1;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    explicit PanelRow(QWidget* parent = nullptr);

    void setLook(Look look);
    // A text taller than its panel is drawn in a smaller size of the font, clear of the
    // panel's frame and on the figures' baseline. (A text wider than its panel is drawn
    // smaller in every row.)
    void setShrinkToFit(bool shrink);
    void setPanels(const QVector<Panel>& panels);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // The panel's place in the row, in the row's coordinates.
    QRect panelRect(int index) const;
    // The font a panel's text is drawn in: the row's, or a smaller size where the text would
    // not fit the panel in it.
    QFont panelFont(int index) const;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Draws a panel's text in `area`, in the fitting size, on the figures' baseline.
    void drawFitted(QPainter& p, const QRect& area, int index) const;
    void drawFrame(QPainter& p, const QRect& r) const;
    // The font, made smaller where `text` would not fit `width` by `height` in it.
    QFont fittingFont(const QString& text, int width, int height) const;

    Look m_look = Look::Sunken;
    bool m_shrinkToFit = false;
    QVector<Panel> m_panels;
    QStringList m_texts;
    FigureText m_figures;
};

} // namespace taksivo
