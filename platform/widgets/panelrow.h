#pragma once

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
    // A text wider or taller than its panel is drawn in a smaller size of the font instead of
    // clipped.
    void setShrinkToFit(bool shrink);
    void setPanels(const QVector<Panel>& panels);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const;
    void setPanelText(int index, const QString& text);
    // The panel's place in the row, in the row's coordinates.
    QRect panelRect(int index) const;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The font, made smaller where `text` would not fit `width` by `height` in it.
    QFont fittingFont(const QString& text, int width, int height) const;

    Look m_look = Look::Sunken;
    bool m_shrinkToFit = false;
    QVector<Panel> m_panels;
    QStringList m_texts;
};

} // namespace taksivo
