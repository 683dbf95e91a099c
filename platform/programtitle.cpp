#include "platform/programtitle.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QWidget>

namespace taksivo {

DesktopProgramTitle::DesktopProgramTitle() = default;

DesktopProgramTitle::~DesktopProgramTitle() = default;

void DesktopProgramTitle::attach(QWidget* window, QMenu* trayMenu) {
    m_window = window;
    if (!m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        m_tray->show();
    }
    if (m_tray && trayMenu)
        m_tray->setContextMenu(trayMenu);
    setTitle(m_title);
}

void DesktopProgramTitle::setTitle(const QString& title) {
    m_title = title;
    if (m_window)
        m_window->setWindowIconText(title);
    if (m_tray)
        m_tray->setToolTip(title);
}

} // namespace taksivo
