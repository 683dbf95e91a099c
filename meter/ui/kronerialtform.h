#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

class QFrame;
class QPushButton;

namespace taksivo {

class PanelRow;

// The amount of the running session with its elapsed time; stays on top of other windows.
class TKronerIaltForm : public FormDialog {
    Q_OBJECT
public:
    TKronerIaltForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    // Refreshes the figures from the main window. Runs at every showing, and every running
    // second from the main window's tick, shown or not.
    void FormActivate() override;
    void Button1Click();

    QFrame* Panel1 = nullptr;
    PanelRow* HeaderControl1 = nullptr;
    PanelRow* StatusBar1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    Forms& m_forms;
    const Services& m_services;
};

// The total amount and time of the current provider, with a print-out of both.
class TKronerIaltForm1 : public TKronerIaltForm {
    Q_OBJECT
public:
    TKronerIaltForm1(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void FormActivate() override;
    // Prints the caption with the working date and both figures with their headings.
    void Button2Click();

    QPushButton* Button2 = nullptr;
};

} // namespace taksivo
