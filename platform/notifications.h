#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include <QMessageBox>

namespace taksivo {

// A short message for the user that nobody has to answer: it never waits for the user.
class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void notify(const QString& title, const QString& text) = 0;
};

// Where a notification was shown.
enum class NotificationRoute { None, Desktop, Tray, Notice };

// The desktop's notification service on the session bus first; where the bus or the service is
// missing, or it refuses, the tray icon's message; where there is no tray either, a notice box
// of the program's own that is shown without a nested loop, so that the meter keeps ticking.
// The service's answer is awaited without blocking: its refusal falls back when it comes.
class DesktopNotifications final : public QObject, public Notifications {
    Q_OBJECT
public:
    // `trayMessage` shows a message at the tray icon and tells whether there was one to show it.
    explicit DesktopNotifications(
        QDBusConnection bus = QDBusConnection::sessionBus(),
        std::function<bool(const QString&, const QString&)> trayMessage = {});
    ~DesktopNotifications() override;

    void notify(const QString& title, const QString& text) override;
    void setTrayMessage(std::function<bool(const QString&, const QString&)> trayMessage) {
        m_trayMessage = std::move(trayMessage);
    }
    // Where the last notification went; Desktop only once the service has taken it.
    NotificationRoute lastRoute() const { return m_lastRoute; }
    // The notice box while it is on the screen.
    QMessageBox* notice() const { return m_notice; }

signals:
    void shown(NotificationRoute route);

private:
    void fallBack(const QString& title, const QString& text);
    void showNotice(const QString& title, const QString& text);
    void done(NotificationRoute route);

    QDBusConnection m_bus;
    std::function<bool(const QString&, const QString&)> m_trayMessage;
    NotificationRoute m_lastRoute = NotificationRoute::None;
    QPointer<QMessageBox> m_notice;
};

} // namespace taksivo
