// The main window's place on the screen, its frame's corner, as the settings file keeps it.
#include "meter/core/form1.h"

#include "platform/dialogs.h"

#include <QEvent>

namespace taksivo {

void TForm1::placeWindow() {
    m_placedAt = placeFrame(*this, m_storedPlace);
}

// The start-up sequence has given the window its layout. A size changed before the desktop
// framed the window lets the desktop place its client area where the frame belongs (the large
// display then crept up and left at each start): so it is placed once more by its frame.
void TForm1::settlePlace() {
    m_placing = true;
    if (!knownFrame(*this).isNull()) {
        m_placing = false;
        placeWindow();
    }
}

bool TForm1::event(QEvent* event) {
    const bool handled = QMainWindow::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        if (m_placing && !knownFrame(*this).isNull()) {
            m_placing = false;
            placeWindow();
        }
        break;
    default:
        break;
    }
    return handled;
}

QPoint TForm1::placeToStore() const {
    // By the frame as the desktop reports it: the widget's own copy may lag behind.
    const QMargins frame = knownFrame(*this);
    const QPoint corner = geometry().topLeft() - QPoint(frame.left(), frame.top());
    return corner == m_placedAt ? m_storedPlace : corner;
}

} // namespace taksivo
