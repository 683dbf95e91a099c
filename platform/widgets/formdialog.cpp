#include "platform/widgets/formdialog.h"

#include "platform/dialogs.h"

#include <QShowEvent>

namespace taksivo {

FormDialog::FormDialog(MessageBoxes& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {}

void FormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    centreOnScreen(*this);
    guarded(m_messages, [this] { FormActivate(); })();
}

} // namespace taksivo
