#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QLabel;
class QPushButton;

namespace taksivo {

// The notice that the session has reached the price limit: what has been spent so far.
class TTidBrugtForm : public FormDialog {
    Q_OBJECT
public:
    TTidBrugtForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    void Button1Click();
    void FormClose();

    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;

public slots:
    // Every way of closing ends here, so the notice may come again.
    void done(int result) override;

private:
    Forms& m_forms;
    const Services& m_services;
};

} // namespace taksivo
