/*
 * Gives a test its own D-Bus session bus and a notification service on it, so that alerts can be
 * checked without the real desktop. The test starts the bus, opens connections to its address and
 * has the server serve() on one of them; calls to Notify then land in the public lists. The bus
 * object must outlive the connections, since its destructor kills the daemon.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantMap>

namespace taksivo::test {

// A session bus of the test's own, from the system's dbus-daemon; no address where there is
// none to run.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        // Without forking the daemon stays this object's child, which the destructor can kill. Its
        // first output line is the address.
        m_daemon.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(5000))
            return;
        // Waits up to about 5 seconds for a whole line; if none comes, the address stays empty.
        for (int i = 0; i < 50 && !m_daemon.canReadLine(); ++i)
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromLatin1(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    QString address() const { return m_address; }
    QDBusConnection connect(const QString& name) const {
        // Each peer needs its own name, as Qt returns the existing connection for a name already
        // in use.
        return QDBusConnection::connectToBus(m_address, name);
    }

private:
    QProcess m_daemon;
    QString m_address;
};

// The desktop's notification service as a test stands it up: it keeps what it is sent, or
// refuses it.
class NotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    static QString service() { return QStringLiteral("org.freedesktop.Notifications"); }
    // Serves on `bus` under the service's name.
    bool serve(QDBusConnection bus) {
        // The object is registered before the name, so a client that sees the service can already
        // call it.
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                  QDBusConnection::ExportAllSlots) &&
               bus.registerService(service());
    }

    bool refuse = false;
    QStringList apps;
    QStringList summaries;
    QStringList bodies;
    int timeout = 0;

public slots:
    uint Notify(const QString& app, uint, const QString&, const QString& summary,
                const QString& body, const QStringList&, const QVariantMap&, int expire) {
        if (refuse) {
            // The error goes out as the reply, so the 0 returned next is not sent.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("refused"));
            return 0;
        }
        apps.append(app);
        summaries.append(summary);
        bodies.append(body);
        timeout = expire;
        // Ids count from 1, since the body has already been appended.
        return uint(bodies.size());
    }
};

} // namespace taksivo::test
