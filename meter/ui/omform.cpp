/*
 * Lays out the about window once in its constructor and leaves the picture, the title's language
 * and the focus to FormActivate(). OK closes the window, while Credits shows another form through
 * the modal service.
 */
#include "meter/ui/omform.h"

#include "meter/core/form1.h"
#include "meter/ui/creditform.h"
#include "meter/ui/pictures.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace taksivo {

TOmForm::TOmForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    // Has to come before FormActivate() asks for ":/about.png", which is found only once the
    // resources are registered.
    loadPictures();
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Om"));
    setFixedSize(392, 226);
    setFont(sansFont(11));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Panel1->setLineWidth(3);
    Panel1->setGeometry(0, 0, 392, 226);

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(6, 6, 376, 210);
    Image1->setScaledContents(true);

    Button2 = new QPushButton(QStringLiteral("Credits"), Panel1);
    Button2->setGeometry(16, 144, 81, 25);
    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setGeometry(289, 183, 81, 25);
    // Enter closes the window; "Credits" is for the mouse or Tab.
    Button1->setDefault(true);
    setTabOrder(Button1, Button2);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

// The title is chosen here, not in the constructor, so it follows a language changed after the
// window was built. The picture, once loaded, is kept by later activations.
void TOmForm::FormActivate() {
    showPicture(*Image1, QStringLiteral(":/about.png"));
    setWindowTitle(m_forms.Form1->Language == 0 ? QStringLiteral("Om") : QStringLiteral("About"));
    Button1->setFocus(Qt::OtherFocusReason);
}

void TOmForm::Button1Click() {
    close();
}

void TOmForm::Button2Click() {
    // The form is looked up at the click: CreditForm may still be unset when this window is built,
    // but must exist by now.
    m_services.modals.showModal(*m_forms.CreditForm);
}

} // namespace taksivo
