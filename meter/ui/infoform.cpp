/*
 * Asks a yes/no question in a modal window and hands the answer back through the main window's
 * ConfirmAnswer, 1 for yes and 0 for no. Both buttons, and rejecting, go through closeWithAnswer,
 * which stores the answer and marks the close as its own. closeEvent refuses a close without that
 * mark, so the window manager cannot shut the window unanswered.
 */
#include "meter/ui/infoform.h"

#include "meter/core/form1.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace taksivo {

TInfoForm::TInfoForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(213, 118);
    setFont(sansFont(11));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 213, 118);

    Label1 = new QLabel(QStringLiteral("Er du sikker?"), Panel1);
    Label1->setGeometry(13, 13, 188, 60);
    Label1->setWordWrap(true);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button1 = new QPushButton(QStringLiteral("Ja"), Panel1);
    Button1->setGeometry(21, 79, 81, 25);
    Button2 = new QPushButton(QStringLiteral("Nej"), Panel1);
    Button2->setGeometry(117, 79, 81, 25);
    Button2->setDefault(true);
    setTabOrder(Button1, Button2);
    m_lastFocus = Button1;

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

void TInfoForm::Button1Click() {
    closeWithAnswer(1);
}

void TInfoForm::Button2Click() {
    closeWithAnswer(0);
}

// ConfirmAnswer needs no reset beforehand: closeWithAnswer writes it before the window closes, and
// it is read only after that.
bool TInfoForm::Ask(const QString& question) {
    Label1->setText(question);
    m_services.modals.showModal(*this);
    return m_forms.Form1->ConfirmAnswer == 1;
}

void TInfoForm::reject() {
    Button2Click();
}

// The answer is stored before close(), because closeEvent runs inside that call and derives the
// dialog's result from it. The mark covers this one call only.
void TInfoForm::closeWithAnswer(std::uint8_t answer) {
    m_forms.Form1->ConfirmAnswer = answer;
    m_buttonClosing = true;
    close();
    m_buttonClosing = false;
}

void TInfoForm::showEvent(QShowEvent* event) {
    FormDialog::showEvent(event);
    m_lastFocus->setFocus(Qt::OtherFocusReason);
}

void TInfoForm::closeEvent(QCloseEvent* event) {
    if (!m_buttonClosing) {
        event->ignore();
        return;
    }
    // The focus is noted while the window is still open, for showEvent to restore. If neither
    // button has it, the earlier choice stays.
    if (focusWidget() == Button1 || focusWidget() == Button2)
        m_lastFocus = static_cast<QPushButton*>(focusWidget());
    event->accept();
    // Not QDialog::closeEvent: it would reject, and rejecting answers no.
    QDialog::done(m_forms.Form1->ConfirmAnswer == 1 ? Accepted : Rejected);
}

} // namespace taksivo
