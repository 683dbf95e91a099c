#pragma once

#include "platform/programtitle.h"

#include <QMenu>

namespace taksivo {

class TForm1;

// The menu of the tray icon: Start/Stop, Show/Hide the main window and Exit, each through the
// main window's own handlers. Its texts follow the language and the Start button when it opens;
// like the window's commands, it waits while a window is shown modally. A left click on the
// icon shows or hides the window, a double click always ends with it shown; the icon's tooltip
// names the running amount with its currency.
class TrayMenu : public QMenu {
    Q_OBJECT
public:
    explicit TrayMenu(TForm1& form1, QWidget* parent = nullptr);

    void UpdateTexts();
    void ShowHideClick();
    void TrayIconClick();
    void TrayIconDoubleClick();
    QString ToolTipText(const QString& title) const;
    // The menu, the tooltip and the click, for the tray icon.
    TrayIconActions trayIconActions();

    QAction* StartStop = nullptr;
    QAction* ShowHide = nullptr;
    QAction* Exit = nullptr;

private:
    TForm1& m_form1;
};

} // namespace taksivo
