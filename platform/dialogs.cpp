#include "platform/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace taksivo {

namespace {
QString boxTitle() {
    return QStringLiteral("Taksivo");
}

// Texts of the boxes carry command lines, file and provider names: never markup.
void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButton button) {
    QMessageBox box(icon, title, text, button, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
} // namespace

void DesktopMessageBoxes::information(QWidget* parent, const QString& text) {
    showBox(QMessageBox::Information, parent, boxTitle(), text, QMessageBox::Ok);
}

void DesktopMessageBoxes::error(QWidget* parent, const QString& title, const QString& text) {
    showBox(QMessageBox::Critical, parent, title, text, QMessageBox::Cancel);
}

void DesktopMessageBoxes::generalError(const QString& text) {
    showBox(QMessageBox::Critical, QApplication::activeWindow(), boxTitle(), text, QMessageBox::Ok);
}

void DesktopMessageBoxes::beep() {
    QApplication::beep();
}

void DesktopModalRunner::showModal(QDialog& dialog) {
    dialog.exec();
}

QMargins usableFrame(const QMargins& frame) {
    if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
        return {};
    return frame;
}

QMargins knownFrame(const QWidget& window) {
    // The native window learns of its frame first; the widget's copy follows only at its next
    // move or resize, which may never come when the desktop frames it where it stands.
    if (const QWindow* native = window.windowHandle(); native && window.isVisible())
        return usableFrame(native->frameMargins());
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return usableFrame({inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom()});
}

namespace {
// The frame a window will get: its own when the desktop has framed it before, else that of
// another framed window of the program, since the desktop frames them all alike.
QMargins expectedFrame(const QWidget& window) {
    const QMargins own = knownFrame(window);
    if (!own.isNull() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return own;
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() ||
            other->windowFlags().testFlag(Qt::FramelessWindowHint))
            continue;
        const QMargins frame = knownFrame(*other);
        if (!frame.isNull())
            return frame;
    }
    return {};
}
} // namespace

QRect frameInside(const QRect& frame, const QRect& area) {
    QRect placed = frame;
    if (placed.right() > area.right())
        placed.moveRight(area.right());
    if (placed.bottom() > area.bottom())
        placed.moveBottom(area.bottom());
    if (placed.left() < area.left())
        placed.moveLeft(area.left());
    if (placed.top() < area.top())
        placed.moveTop(area.top());
    return placed;
}

namespace {
// Puts the frame's corner at `corner`. Once the desktop has framed the window, by its known
// frame: the widget's own copy of the frame may lag behind. Before that, a move places the
// frame, whatever it will be.
void putFrameAt(QWidget& window, const QPoint& corner, const QMargins& frame) {
    if (knownFrame(window).isNull())
        window.move(corner);
    else
        window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
}
} // namespace

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame counts: the whole window, frame included, stands in the middle.
    const QMargins frame = expectedFrame(window);
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    const QSize outer = window.size().grownBy(frame);
    const QPoint frameCorner(area.left() + (area.width() - outer.width()) / 2,
                             area.top() + (area.height() - outer.height()) / 2);
    window.setGeometry(QRect(frameInside(QRect(frameCorner, outer), area).topLeft() +
                                 QPoint(frame.left(), frame.top()),
                             window.size()));
}

QPoint placeFrame(QWidget& window, const QPoint& corner) {
    const QScreen* screen = QGuiApplication::screenAt(corner);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return corner;
    const QMargins frame = expectedFrame(window);
    const QRect area = screen->availableGeometry();
    // A stored corner can be any number: brought near the area first, so that adding the
    // frame's size cannot overflow. The frame ends up in the same place.
    const QPoint near(std::clamp(corner.x(), area.left(), area.right()),
                      std::clamp(corner.y(), area.top(), area.bottom()));
    const QRect outer(near, window.size().grownBy(frame));
    const QPoint placed = frameInside(outer, area).topLeft();
    putFrameAt(window, placed, frame);
    return placed;
}

} // namespace taksivo
