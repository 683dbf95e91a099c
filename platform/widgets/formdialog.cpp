#include "platform/widgets/formdialog.h"

#include "platform/dialogs.h"

#include <QEvent>
#include <QShowEvent>

namespace taksivo {

FormDialog::FormDialog(MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {}

void FormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnScreen(*this);
    m_centring = true;
    guarded(m_messages, [this] { FormActivate(); })();
}

bool FormDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::WindowActivate:
        // The desktop frames a window only once it is on the screen; when that frame differs
        // from the one the centring went by, centre once more.
        if (m_centring && !knownFrame(*this).isNull()) {
            m_centring = false;
            centreOnScreen(*this);
        }
        break;
    case QEvent::Hide:
        m_centring = false;
        break;
    default:
        break;
    }
    return handled;
}

} // namespace taksivo
