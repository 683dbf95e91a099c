#pragma once

#include "platform/error.h"

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>

#include <exception>
#include <utility>

class QDialog;
class QWidget;

namespace taksivo {

// Message boxes, the program's general error box and the standard beep.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Information box with an OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // Error box: error icon, the given title, one button "Cancel".
    virtual void error(QWidget* parent, const QString& title, const QString& text) = 0;
    // The program's general error box, for an error that stopped a handler.
    virtual void generalError(const QString& text) = 0;
    virtual void beep() = 0;
};

class DesktopMessageBoxes final : public MessageBoxes {
public:
    void information(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& title, const QString& text) override;
    void generalError(const QString& text) override;
    void beep() override;
};

// Shows a window modally, in a nested message loop, and returns when it has closed.
// The meter's timer keeps ticking inside the loop.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual void showModal(QDialog& dialog) = 0;
};

class DesktopModalRunner final : public ModalRunner {
public:
    void showModal(QDialog& dialog) override;
};

// Places a window, its frame included, in the middle of its screen's free area; a sizeable
// window too large for the area is made smaller first. Before the desktop has framed the
// window, the frame of the program's other windows stands in for its.
void centreOnScreen(QWidget& window);
// Places a window's frame at `corner`, moved as little as needed to lie wholly inside the free
// area of the screen there (of the primary screen when no screen holds that point). Returns
// the corner it was given.
QPoint placeFrame(QWidget& window, const QPoint& corner);
// A frame moved as little as needed to lie inside `area`; one larger than the area keeps its
// top left corner inside it, so that its caption and close box stay in reach.
QRect frameInside(const QRect& frame, const QRect& area);
// The frame the desktop has drawn round a window, as far as it is known yet; none offscreen.
QMargins knownFrame(const QWidget& window);
// A frame as read from the desktop, or none when it cannot be one: while the desktop frames a
// window again, its frame reads for a moment smaller than the window itself.
QMargins usableFrame(const QMargins& frame);

// Wraps a handler for a signal connection: an Error raised inside it stops the handler and
// is shown in the general error box; it never reaches the event loop.
template <class Handler> auto guarded(MessageBoxes& boxes, Handler handler) {
    return [&boxes, handler = std::move(handler)]() mutable {
        try {
            handler();
        } catch (const Error& e) {
            boxes.generalError(e.message());
        } catch (const std::exception& e) {
            boxes.generalError(QString::fromLocal8Bit(e.what()));
        }
    };
}

} // namespace taksivo
