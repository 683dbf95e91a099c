#pragma once

#include "meter/forms.h"
#include "platform/services.h"
#include "platform/widgets/formdialog.h"

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;

namespace taksivo {

// The yes/no question. It has no caption buttons and is left only through "Ja" or "Nej";
// Escape answers no. The answer goes to the main window's ConfirmAnswer.
class TInfoForm : public FormDialog {
    Q_OBJECT
public:
    TInfoForm(Forms& forms, const Services& services, QWidget* parent = nullptr);

    void Button1Click();
    void Button2Click();
    // Asks `question` modally; true when it was answered "Ja".
    bool Ask(const QString& question);

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

public slots:
    // Escape and every other way of rejecting the dialog answer no.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void closeWithAnswer(std::uint8_t answer);

    Forms& m_forms;
    const Services& m_services;
    bool m_buttonClosing = false;
    // The button that had the focus when the window last closed gets it back.
    QPushButton* m_lastFocus = nullptr;
};

} // namespace taksivo
