#include "platform/programtitle.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWidget>

namespace taksivo {

DesktopProgramTitle::DesktopProgramTitle() = default;

DesktopProgramTitle::~DesktopProgramTitle() {
    if (m_window)
        m_window->removeEventFilter(this);
}

void DesktopProgramTitle::attach(QWidget* window, TrayIconActions tray) {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_actions = std::move(tray);
    if (m_window) {
        m_caption = m_window->windowTitle();
        m_window->installEventFilter(this);
    }
    if (!m_tray && QSystemTrayIcon::isSystemTrayAvailable()) {
        m_tray = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
        connect(m_tray.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // A double click reports its first click alone, then itself.
                    if (reason == QSystemTrayIcon::Trigger && m_actions.clicked)
                        m_actions.clicked();
                    if (reason == QSystemTrayIcon::DoubleClick && m_actions.doubleClicked)
                        m_actions.doubleClicked();
                });
        m_tray->show();
    }
    if (m_tray && m_actions.menu)
        m_tray->setContextMenu(m_actions.menu);
    setTitle(m_title);
}

void DesktopProgramTitle::setTitle(const QString& title) {
    m_title = title;
    const QString before = m_toolTip;
    m_toolTip = m_actions.toolTip ? m_actions.toolTip(title) : title;
    if (m_window)
        m_window->setWindowIconText(title);
    showInCaption();
    if (m_tray) {
        m_tray->setToolTip(m_toolTip);
        refreshShownToolTip(before, m_toolTip);
    }
}

void DesktopProgramTitle::showInCaption() {
    if (!m_window)
        return;
    const bool away = m_window->isHidden() || m_window->isMinimized();
    if (away && !m_title.isEmpty()) {
        m_titleInCaption = true;
        setCaption(m_title);
    } else if (m_titleInCaption) {
        m_titleInCaption = false;
        setCaption(m_caption);
    }
}

void DesktopProgramTitle::setCaption(const QString& caption) {
    m_settingCaption = true;
    m_window->setWindowTitle(caption);
    m_settingCaption = false;
}

bool DesktopProgramTitle::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::WindowTitleChange:
        // The program set a caption of its own: it is the one to come back.
        if (!m_settingCaption) {
            m_caption = m_window->windowTitle();
            if (m_titleInCaption)
                setCaption(m_title);
        }
        break;
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        showInCaption();
        break;
    default:
        break;
    }
    return false;
}

void refreshShownToolTip(const QString& before, const QString& after) {
    // A tooltip on the screen keeps the text it was opened with.
    if (before != after && QToolTip::isVisible() && QToolTip::text() == before)
        QToolTip::showText(QCursor::pos(), after);
}

} // namespace taksivo
