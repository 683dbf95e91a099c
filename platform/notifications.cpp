/*
 * Sends a message over D-Bus and passes it on to the tray callback, then to a message box, when
 * that fails. With a connected bus, notify() returns before the outcome is known: the reply
 * handler settles it, and lastRoute() keeps its earlier value until then. Every route ends in
 * done().
 */
#include "platform/notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMessageBox>
#include <QVariantMap>

namespace taksivo {

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
// Long enough for a service that is started on demand, short enough that the fallback is
// still news when it comes.
constexpr int ServiceTimeoutMs = 5000;
// How long the desktop shows it, in milliseconds.
constexpr int ShownMs = 10000;
} // namespace

DesktopNotifications::DesktopNotifications(
    QDBusConnection bus, std::function<bool(const QString&, const QString&)> trayMessage)
    : m_bus(std::move(bus)), m_trayMessage(std::move(trayMessage)) {}

DesktopNotifications::~DesktopNotifications() {
    // The box has no parent that would delete it. If it was closed before, the pointer is already
    // null and this does nothing.
    delete m_notice;
}

void DesktopNotifications::notify(const QString& title, const QString& text) {
    if (!m_bus.isConnected()) {
        fallBack(title, text);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Service, QStringLiteral("Notify"));
    // Notify fixes the order and types: name, id to replace (0 for a new message), icon, title,
    // body, actions, hints, display time. A plain 0 would go out as a signed number.
    call << QStringLiteral("Taksivo") << 0u << QStringLiteral("taksivo") << title << text
         << QStringList() << QVariantMap() << ShownMs;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, ServiceTimeoutMs), this);
    // The texts are captured by value, since the caller's strings may be gone when the reply
    // comes.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, text](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (w->isError())
                    fallBack(title, text);
                else
                    done(NotificationRoute::Desktop);
            });
}

void DesktopNotifications::fallBack(const QString& title, const QString& text) {
    if (m_trayMessage && m_trayMessage(title, text)) {
        done(NotificationRoute::Tray);
        return;
    }
    showNotice(title, text);
    done(NotificationRoute::Notice);
}

void DesktopNotifications::showNotice(const QString& title, const QString& text) {
    // One box: a newer message replaces the one not yet read.
    if (!m_notice) {
        m_notice = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok);
        m_notice->setTextFormat(Qt::PlainText);
        // Closing the box deletes it and clears m_notice, so the next message builds a new one.
        m_notice->setAttribute(Qt::WA_DeleteOnClose);
        m_notice->setModal(false);
    }
    m_notice->setWindowTitle(title);
    m_notice->setText(text);
    m_notice->show();
    m_notice->raise();
}

void DesktopNotifications::done(NotificationRoute route) {
    // Stored before the signal, so a slot that asks lastRoute() gets the new route.
    m_lastRoute = route;
    emit shown(route);
}

} // namespace taksivo
