/*
 * Declares a dialog of one picture and one button, built by its constructor and given its picture
 * on activation.
 */
#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace taksivo {

// The credits, opened from the about window.
class TCreditForm : public FormDialog {
    Q_OBJECT
public:
    TCreditForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void Button1Click();

    // Qt deletes these with the window; the pointers own nothing.
    QFrame* Panel1 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    // Kept by reference, so the services must outlive the window.
    const Services& m_services;
};

} // namespace taksivo
