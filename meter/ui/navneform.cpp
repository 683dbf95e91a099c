/*
 * Builds a small fixed-size dialog with three line edits above an OK button. Other windows read
 * the names straight from those edits, as TStartForm does on activation, so closing has nothing to
 * copy.
 */
#include "meter/ui/navneform.h"

#include "platform/dialogs.h"
#include "platform/fonts.h"

#include <QLineEdit>
#include <QPushButton>

namespace taksivo {

TNavneForm::TNavneForm(Forms&, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("Program navne"));
    setFixedSize(325, 121);
    setFont(sansFont(11));

    QLineEdit** fields[] = {&Edit1, &Edit2, &Edit3};
    // The step of 24 puts the 21-pixel fields at 8, 32 and 56; the last ends at 77, clear of the
    // button at 88.
    int y = 8;
    for (QLineEdit** field : fields) {
        *field = new QLineEdit(this);
        (*field)->setGeometry(10, y, 305, 21);
        y += 24;
    }
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(125, 88, 75, 25);
    Button1->setDefault(true);
    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TNavneForm::Button1Click() {
    close();
}

} // namespace taksivo
