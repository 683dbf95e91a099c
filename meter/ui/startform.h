#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QCheckBox;
class QPushButton;

namespace taksivo {

// The choice, at start-up, of which of the provider's three programs to start this time.
// A choice the user changed here is also stored as the provider's new default.
class TStartForm : public FormDialog {
    Q_OBJECT
public:
    TStartForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void FormClose();
    void CheckBox1Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void Button1Click(); // "OK"

    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QPushButton* Button1 = nullptr;

    // The user clicked one of the check boxes since the window was last activated.
    bool Changed = false;

public slots:
    // Every way of closing ends here; the close handling runs first.
    void done(int result) override;

private:
    Forms& m_forms;
    const Services& m_services;
};

} // namespace taksivo
