/*
 * Declares a dialog that holds its widgets as public pointers and reaches the other forms through
 * a shared Forms reference.
 */
#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace taksivo {

// The about window; "Credits" opens the credits window over it.
class TOmForm : public FormDialog {
    Q_OBJECT
public:
    TOmForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void Button1Click();
    void Button2Click();

    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // Both are kept by reference, so they must outlive the window.
    Forms& m_forms;
    const Services& m_services;
};

} // namespace taksivo
