/*
 * Shows elapsed time and amount in two small windows, one for the session and one for the total,
 * the latter with a print button. The total window lets its base build the panels and then changes
 * captions, positions and figures. FormActivate copies the figures from the main window, and
 * printing reads them back from the panels, so paper and screen agree.
 */
#include "meter/ui/kronerialtform.h"

#include "meter/core/form1.h"
#include "platform/dialogs.h"
#include "platform/fonts.h"
#include "platform/printing.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"

#include <QFrame>
#include <QPushButton>

namespace taksivo {

namespace {
// The figures are cut to what the old panels held.
constexpr int FigureLength = 20;

} // namespace

TKronerIaltForm::TKronerIaltForm(Forms& forms, const Services& services, QWidget* parent)
    : FormDialog(services.messages, parent), m_forms(forms), m_services(services) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Beløb ialt denne session"));
    setFixedSize(243, 81);
    setFont(sansFont(11));

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 0, 243, 81);

    HeaderControl1 = new PanelRow(Panel1);
    HeaderControl1->setLook(PanelRow::Look::Heading);
    HeaderControl1->setGeometry(1, 1, 240, 16);
    HeaderControl1->setPanels({{121, Qt::AlignCenter}, {120, Qt::AlignCenter}});
    HeaderControl1->setPanelText(0, QStringLiteral("Tid brugt"));
    HeaderControl1->setPanelText(1, QStringLiteral("Beløb"));

    StatusBar1 = new PanelRow(Panel1);
    StatusBar1->setLook(PanelRow::Look::Raised);
    StatusBar1->setGeometry(1, 16, 240, 16);
    StatusBar1->setPanels({{120, Qt::AlignCenter}, {-1, Qt::AlignCenter}});

    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setGeometry(81, 47, 81, 25);
    Button1->setDefault(true);

    on(Button1, &QPushButton::clicked, [this] { Button1Click(); });
}

// The time is taken as text from the main window's row, so it is as fresh as the last
// showMeterFigures; the amount is formatted from the meter itself. Longer figures lose their end
// after 20 characters.
void TKronerIaltForm::FormActivate() {
    const TForm1& main = *m_forms.Form1;
    StatusBar1->setPanelText(0, main.StatusBar1->panelText(1).left(FigureLength));
    StatusBar1->setPanelText(1, moneyText(main.meter.SessionAmount).left(FigureLength));
}

void TKronerIaltForm::Button1Click() {
    close();
}

// The base has already placed Button1 in the middle; it is moved and widened to make room for
// Button2. They span 10 to 115 and 128 to 233, which leaves 10 pixels on either side of the 243
// wide window.
TKronerIaltForm1::TKronerIaltForm1(Forms& forms, const Services& services, QWidget* parent)
    : TKronerIaltForm(forms, services, parent) {
    setWindowTitle(QStringLiteral("Beløb ialt"));
    HeaderControl1->setPanelText(0, QStringLiteral("Tid brugt ialt"));
    HeaderControl1->setPanelText(1, QStringLiteral("Beløb ialt"));
    Button1->setGeometry(128, 47, 105, 25);

    Button2 = new QPushButton(QStringLiteral("Print"), Panel1);
    Button2->setGeometry(10, 48, 105, 25);
    on(Button2, &QPushButton::clicked, [this] { Button2Click(); });
}

// The base first writes the session's figures into the same two panels; both are then overwritten
// with the totals, so the base call has to stay first. DisplayedTotal is also what the main window
// shows as its total.
void TKronerIaltForm1::FormActivate() {
    TKronerIaltForm::FormActivate();
    const MeterState& meter = m_forms.Form1->meter;
    StatusBar1->setPanelText(
        0,
        elapsedText(meter.TotalHours, meter.TotalMinutes, meter.TotalSeconds).left(FigureLength));
    StatusBar1->setPanelText(1, moneyText(meter.DisplayedTotal).left(FigureLength));
}

// Writes four lines, the second holding a single space. When begin() gives no job, the function
// ends without a message. The first line that fails stops the writing, and a failure is reported
// once, after the job has been released.
void TKronerIaltForm1::Button2Click() {
    // The old "MS Sans Serif" at 8 points.
    QFont font = sansFont(11);
    font.setPointSize(8);
    std::unique_ptr<TextPrintJob> job = m_services.printing.begin(this, font);
    if (!job)
        return;
    // The caption and headings are read from the window as ApplyLanguage left them, so no text
    // here depends on the language. The date is the one Calendar1Change put into the status line.
    const QStringList lines = {
        windowTitle() + QLatin1Char(' ') + m_forms.Form1->StatusBar2->panelText(1),
        QStringLiteral(" "),
        HeaderControl1->panelText(0) + QStringLiteral(": ") + StatusBar1->panelText(0),
        HeaderControl1->panelText(1) + QStringLiteral(": ") + StatusBar1->panelText(1),
    };
    bool printed = true;
    for (const QString& line : lines) {
        if (!job->writeLine(line)) {
            printed = false;
            break;
        }
    }
    // finish() is called only when every line was written, and its own failure counts as a failed
    // print too.
    if (printed)
        printed = job->finish();
    // A failed job is ended before the message, so that the printer is free again meanwhile
    // and the next print starts on an empty page.
    job.reset();
    if (!printed)
        m_services.messages.error(this, QStringLiteral("Error"),
                                  m_forms.Form1->Language == 0
                                      ? QStringLiteral("Udskrivningen mislykkedes")
                                      : QStringLiteral("Printing failed"));
}

} // namespace taksivo
