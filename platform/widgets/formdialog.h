#pragma once

#include <QDialog>

namespace taksivo {

class MessageBoxes;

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

private:
    MessageBoxes& m_messages;
};

} // namespace taksivo
