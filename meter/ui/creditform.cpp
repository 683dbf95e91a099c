/*
 * Builds the fixed-size credits window, in which a picture fills the panel and a button closes the
 * dialog. The constructor places the widgets; the picture is put in when FormActivate runs.
 */
#include "meter/ui/creditform.h"

#include "meter/ui/pictures.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace taksivo {

TCreditForm::TCreditForm(Forms&, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_services(services) {
    loadPictures();
    // CustomizeWindowHint drops the default title bar buttons, and no close button is asked for
    // here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Credits"));
    setFixedSize(319, 199);
    setFont(sansFont(11));

    Panel1 = new QFrame(this);
    Panel1->setGeometry(0, 0, 319, 199);

    Image1 = new QLabel(Panel1);
    Image1->setGeometry(0, 0, 319, 199);
    Image1->setScaledContents(true);

    // Made after Image1 in the same panel, so it lies above the picture.
    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setGeometry(232, 168, 75, 25);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TCreditForm::FormActivate() {
    showPicture(*Image1, QStringLiteral(":/credits.png"));
}

void TCreditForm::Button1Click() {
    close();
}

} // namespace taksivo
