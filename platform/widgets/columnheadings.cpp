/*
 * Splits one text into words and stands each word in a label over its column. The stored text and
 * columns are read afresh by a single placement step, which runs after a change of text, columns
 * or size, so the setters can be called in either order.
 */
#include "platform/widgets/columnheadings.h"

#include <QLabel>
#include <QRegularExpression>

namespace taksivo {

ColumnHeadings::ColumnHeadings(QWidget* parent) : QWidget(parent) {}

void ColumnHeadings::setText(const QString& text) {
    m_text = text;
    place();
}

void ColumnHeadings::setColumns(const QList<QPair<int, int>>& columns) {
    m_columns = columns;
    place();
}

const QLabel* ColumnHeadings::heading(int i) const {
    return i >= 0 && i < m_headings.size() ? m_headings[i] : nullptr;
}

void ColumnHeadings::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ColumnHeadings::place() {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = m_text.split(blanks, Qt::SkipEmptyParts);
    // Labels are only added: when the columns become fewer, the surplus ones are hidden below and
    // serve again later. The widget owns them as their parent.
    while (m_headings.size() < m_columns.size()) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        m_headings.append(label);
    }
    for (qsizetype i = 0; i < m_headings.size(); ++i) {
        QLabel* label = m_headings[i];
        const bool used = i < m_columns.size();
        label->setVisible(used);
        if (!used)
            continue;
        // value() gives an empty string past the last word, so a column without a word gets an
        // empty heading.
        label->setText(words.value(i));
        label->setGeometry(m_columns[i].first, 0, m_columns[i].second, height());
    }
}

} // namespace taksivo
