/*
 * Shows a changing title in the window's icon text, in the tray icon's tooltip and, while the
 * window is hidden or minimized, in its caption. attach() binds the window and the tray actions,
 * and setTitle() then brings each place up to date. An event filter on the window swaps the
 * caption as the window goes and comes back, and keeps track of the program's own caption in
 * m_caption. The alert level changes only the icons.
 */
#include "platform/programtitle.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPainter>
#include <QPixmap>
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
        // Read before setTitle() below, which may replace the caption of a hidden window.
        m_caption = m_window->windowTitle();
        m_window->installEventFilter(this);
    }
    // Made once and kept for later calls; without a tray now, the next attach() tries again. The
    // handler looks up m_actions at each click, so new actions work without another connect.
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
    // A window or tray icon that has just been added does not have the current title yet.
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
    // An empty title never replaces the caption: with the window away it leads to the second
    // branch, which restores the program's own caption if the title was standing there.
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
    // setWindowTitle() sends WindowTitleChange to eventFilter() before it returns. Without the
    // flag, the running title would be stored as the program's own caption.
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
            // If the caption changes from A to B while the window is minimized, B is remembered
            // and the title is put back; B appears once the window is restored.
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
    // The filter only watches; the window still gets each event.
    return false;
}

void DesktopProgramTitle::setAlertLevel(int percent) {
    if (percent == m_alertLevel)
        return;
    m_alertLevel = percent;
    // Drawn afresh from the application's icon each time, so marks do not pile up when the level
    // goes from 80 to 100.
    const QIcon icon = alertIcon(QApplication::windowIcon(), percent);
    if (m_tray)
        m_tray->setIcon(icon);
    if (m_window)
        m_window->setWindowIcon(icon);
}

bool DesktopProgramTitle::showTrayMessage(const QString& title, const QString& text) {
    // False lets the caller choose another way to show the message.
    if (!m_tray || !m_tray->isVisible() || !QSystemTrayIcon::supportsMessages())
        return false;
    m_tray->showMessage(title, text, alertIcon(QApplication::windowIcon(), m_alertLevel));
    return true;
}

QIcon alertIcon(const QIcon& icon, int percent) {
    if (percent <= 0)
        return icon;
    constexpr int Size = 64;
    QPixmap pixmap = icon.pixmap(Size, Size);
    if (pixmap.isNull()) {
        pixmap = QPixmap(Size, Size);
        pixmap.fill(Qt::transparent);
    }
    // An icon may give a smaller pixmap than asked for, such as 32 by 32. It is scaled up because
    // the dot is measured on 64 pixels.
    pixmap = pixmap.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Levels from 1 to 99 give an amber mark, 100 and above a red one.
    const QColor mark = percent >= 100 ? QColor(0xd0, 0x10, 0x10) : QColor(0xf0, 0xa0, 0x00);
    // A dot in the lower right corner, ringed in white so that it shows on any panel.
    const QRectF dot(Size * 0.45, Size * 0.45, Size * 0.52, Size * 0.52);
    // The ring is 64 / 16 = 4 pixels wide, half of it outside the dot. The dot ends at 0.97 * 64 =
    // 62.08, so the ring just reaches the edge.
    painter.setPen(QPen(Qt::white, Size / 16.0));
    painter.setBrush(mark);
    painter.drawEllipse(dot);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(int(Size * 0.4));
    painter.setFont(font);
    painter.drawText(dot, Qt::AlignCenter, QStringLiteral("!"));
    painter.end();
    return QIcon(pixmap);
}

// Comparing the visible text with the old one tells whether the open tooltip is this one; a
// tooltip with other text is left alone.
void refreshShownToolTip(const QString& before, const QString& after) {
    // A tooltip on the screen keeps the text it was opened with.
    if (before != after && QToolTip::isVisible() && QToolTip::text() == before)
        QToolTip::showText(QCursor::pos(), after);
}

} // namespace taksivo
