#include "platform/widgets/groupbox.h"

#include <QPainter>
#include <qdrawutil.h>

namespace taksivo {

namespace {
constexpr int CaptionIndent = 8;
} // namespace

GroupBox::GroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {}

int GroupBox::frameTop() const {
    return fontMetrics().height() / 2;
}

void GroupBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An etched line: a dark line with a light one inside it.
    qDrawShadeRect(&p, rect().adjusted(0, frameTop(), 0, 0), palette(), true, 1);
    const QString caption = title();
    if (caption.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    const QRect captionRect(CaptionIndent, 0,
                            qMin(metrics.horizontalAdvance(caption), width() - 2 * CaptionIndent),
                            metrics.height());
    // The caption's blanks keep the line clear of its text.
    p.fillRect(captionRect, palette().brush(backgroundRole()));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(captionRect, int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine), caption);
}

} // namespace taksivo
