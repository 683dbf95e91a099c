/*
 * Shows a small fixed-size notice with the session amount and the currency. FormActivate fills the
 * label from the main window's state and beeps; the button closes the window, and done clears the
 * flag that keeps the message title in place of the amount.
 */
#include "meter/core/tidbrugtform.h"

#include "meter/core/form1.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/text.h"

#include <QLabel>
#include <QPushButton>

namespace taksivo {

TTidBrugtForm::TTidBrugtForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    // With CustomizeWindowHint only the hints named here apply, so no close button is asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Information"));
    setFixedSize(209, 93);
    setFont(sansFont(11));

    // One line, cut at the label's edge rather than wrapped or widened.
    Label1 = new QLabel(this);
    Label1->setGeometry(13, 16, 183, 21);
    Label1->setWordWrap(false);
    // The currency is the user's text.
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(64, 56, 81, 25);
    Button1->setDefault(true);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

void TTidBrugtForm::FormActivate() {
    const TForm1& form1 = *m_forms.Form1;
    const QString lead = form1.Language == 0 ? QStringLiteral("Du har nu brugt for: ")
                                             : QStringLiteral("You have now used: ");
    Label1->setText(lead + moneyText(form1.meter.SessionAmount) + QLatin1Char(' ') +
                    form1.CurrencyText);
    m_services.messages.beep();
}

void TTidBrugtForm::Button1Click() {
    // QDialog answers a close with reject(), which ends in done().
    close();
}

void TTidBrugtForm::FormClose() {
    // The next running tick puts the amount back in the title. LimitNoticeArmed stays as it is;
    // clearSession sets it again.
    m_forms.Form1->meter.LimitNoticeShown = false;
}

void TTidBrugtForm::done(int result) {
    FormClose();
    QDialog::done(result);
}

} // namespace taksivo
