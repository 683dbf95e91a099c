/*
 * Gives the tray icon its menu, its tooltip and its click handling, all working on the main
 * window. The menu keeps no state of its own about the meter: texts and enabled states are read
 * afresh from the main window each time it is about to open. trayIconActions() bundles the menu
 * and the callbacks for the icon, and the clicks and the Show/Hide entry share ShowHideClick().
 */
#include "meter/ui/traymenu.h"

#include "meter/budget/budgettexts.h"
#include "meter/core/form1.h"
#include "platform/text.h"
#include "platform/widgets/mnemonics.h"

#include <QApplication>
#include <QPushButton>

namespace taksivo {

TrayMenu::TrayMenu(TForm1& form1, QWidget* parent) : QMenu(parent), m_form1(form1) {
    // The entries start without text; UpdateTexts() fills them at the end of the constructor and
    // again at each opening.
    StartStop = addAction(QString());
    ShowHide = addAction(QString());
    addSeparator();
    Exit = addAction(QString());
    MessageBoxes& boxes = form1.services().messages;
    connect(StartStop, &QAction::triggered, this,
            guarded(boxes, [this] { m_form1.Button2Click(); }));
    connect(ShowHide, &QAction::triggered, this, guarded(boxes, [this] { ShowHideClick(); }));
    connect(Exit, &QAction::triggered, this, guarded(boxes, [this] { m_form1.Exit3Click(); }));
    connect(this, &QMenu::aboutToShow, this, &TrayMenu::UpdateTexts);
    UpdateTexts();
}

void TrayMenu::UpdateTexts() {
    const bool danish = m_form1.Language == 0;
    // While one of the program's windows is shown modally, the main window's commands wait for
    // it to close; so do these.
    const bool free = QApplication::activeModalWidget() == nullptr;
    // The entry takes over caption and enabled state from the main window's button, so the two
    // cannot disagree when the menu opens.
    StartStop->setText(m_form1.Button2->text());
    StartStop->setEnabled(free && m_form1.Button2->isEnabled());
    ShowHide->setEnabled(free);
    Exit->setEnabled(free);
    if (m_form1.isVisible())
        ShowHide->setText(danish ? QStringLiteral("Skjul vindue") : QStringLiteral("Hide window"));
    else
        ShowHide->setText(danish ? QStringLiteral("Vis vindue") : QStringLiteral("Show window"));
    Exit->setText(danish ? QStringLiteral("Afslut") : QStringLiteral("Exit"));
    // Comes last because the setText() calls above replace the whole captions, including any
    // mnemonics set before.
    setMenuMnemonics(*this);
}

// A click during a modal window is dropped, not kept for later.
void TrayMenu::TrayIconClick() {
    if (QApplication::activeModalWidget())
        return;
    ShowHideClick();
}

// From a hidden window the first click shows it and this returns early; from a shown one the first
// click hides it and this shows it again.
void TrayMenu::TrayIconDoubleClick() {
    if (QApplication::activeModalWidget())
        return;
    // Its first click has shown or hidden the window; whoever double-clicks wants to see it.
    if (m_form1.isVisible() && !m_form1.isMinimized())
        return;
    ShowHideClick();
}

// While the meter runs, the first line is "Taksivo (amount currency)"; otherwise it is the given
// title.
QString TrayMenu::ToolTipText(const QString& title) const {
    const QString tip = m_form1.meter.Running
                            ? QStringLiteral("Taksivo (") + moneyText(m_form1.meter.SessionAmount) +
                                  QLatin1Char(' ') + m_form1.CurrencyText + QLatin1Char(')')
                            : title;
    // A budget of zero or less counts as none, and without a settings file the usage is not asked
    // for; both leave the tooltip at one line.
    const float budget = m_form1.ProviderBudget.budget;
    if (budget <= 0.0f || !m_form1.SettingsFile)
        return tip;
    const float spend =
        m_form1.periodUsage(m_form1.currentPeriod(m_form1.ProviderBudget.periodday)).amount;
    return tip + QLatin1Char('\n') +
           budgetTexts(m_form1.Language)
               .trayLine.arg(moneyText(spend), moneyText(budget), m_form1.CurrencyText);
}

// The callbacks capture this, so the menu must live as long as whoever holds them.
TrayIconActions TrayMenu::trayIconActions() {
    MessageBoxes& boxes = m_form1.services().messages;
    return {this, [this](const QString& title) { return ToolTipText(title); },
            guarded(boxes, [this] { TrayIconClick(); }),
            guarded(boxes, [this] { TrayIconDoubleClick(); })};
}

void TrayMenu::ShowHideClick() {
    if (m_form1.isVisible() && !m_form1.isMinimized()) {
        m_form1.hide();
        return;
    }
    // showNormal() brings back a hidden window as well as a minimized one; the next two calls put
    // it in front and ask for the focus.
    m_form1.showNormal();
    m_form1.raise();
    m_form1.activateWindow();
}

} // namespace taksivo
