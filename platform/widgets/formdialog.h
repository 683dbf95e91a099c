#pragma once

#include "platform/dialogs.h"

#include <QDialog>

namespace taksivo {

// A secondary window: each time the program shows it, it places itself in the middle of the
// screen and runs FormActivate, behind the general error box. A show by the desktop (a
// restore, say) leaves it where the user put it and runs nothing.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormDialog(MessageBoxes& messages, QWidget* parent = nullptr);

    virtual void FormActivate() {}

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    // Connects a handler to a signal behind the general error box.
    template <class Sender, class Signal, class Handler>
    void on(Sender* sender, Signal signal, Handler handler) {
        connect(sender, signal, this, guarded(m_messages, std::move(handler)));
    }

private:
    MessageBoxes& m_messages;
    // Shown by the program and not yet centred with its real frame.
    bool m_centring = false;
};

} // namespace taksivo
