#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace taksivo {

// A heading line over columns: the words of its text, each standing over its own column from
// that column's left edge, whatever the font. A text written for one font with blanks between
// its words ("   Start      Slut      Pris") thus stays over the right columns in every font.
class ColumnHeadings final : public QWidget {
    Q_OBJECT
public:
    explicit ColumnHeadings(QWidget* parent = nullptr);

    // The text as given; its words are the headings, in the order of the columns.
    void setText(const QString& text);
    QString text() const { return m_text; }
    // The columns, as left edge and width in this widget's coordinates.
    void setColumns(const QList<QPair<int, int>>& columns);
    // The heading of column `i`, for finding it where it is drawn.
    const QLabel* heading(int i) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QString m_text;
    QList<QPair<int, int>> m_columns;
    QList<QLabel*> m_headings;
};

} // namespace taksivo
