#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QLineEdit;
class QPushButton;

namespace taksivo {

// The display names of the three programs a provider starts. The fields are the only place
// where the names live between a load and a save of the settings.
class TNavneForm : public FormDialog {
    Q_OBJECT
public:
    TNavneForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void Button1Click(); // "OK"

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QPushButton* Button1 = nullptr;

private:
    const Services& m_services;
};

} // namespace taksivo
