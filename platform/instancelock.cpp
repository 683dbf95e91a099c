#include "platform/instancelock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace taksivo {

namespace {
const QByteArray RaiseRequest = QByteArrayLiteral("raise\n");
constexpr int AnswerMs = 1000;

// Local socket names are global to the user's session: the name stands for the file's
// absolute path.
QString serverName(const QString& lockPath) {
    const QByteArray hash = QCryptographicHash::hash(
        QFileInfo(lockPath).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("taksivo-") + QString::fromLatin1(hash.toHex().left(32));
}
} // namespace

InstanceLock::InstanceLock(const QString& settingsFile)
    : m_settingsFile(settingsFile), m_lockPath(settingsFile + QStringLiteral(".lock")),
      m_serverName(serverName(m_lockPath)), m_lock(m_lockPath) {
    // Only a lock whose process is gone is stale; a meter runs for days.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() = default;

InstanceLock::Claim InstanceLock::acquire() {
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    if (!m_lock.tryLock(0))
        return m_lock.error() == QLockFile::LockFailedError ? Claim::Busy : Claim::Unavailable;
    return Claim::Held;
}

void InstanceLock::listen() {
    if (!m_lock.isLocked() || m_server)
        return;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a holder that died; the lock says it is ours now.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        return;
    connect(m_server.get(), &QLocalServer::newConnection, this, &InstanceLock::readRequest);
}

void InstanceLock::readRequest() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == RaiseRequest)
                emit raiseRequested();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // The request may have arrived with the connection.
        read();
    }
}

bool InstanceLock::raiseHolder() {
    // The request is only handed over: the holder may be this very thread, busy until we return.
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(AnswerMs))
        return false;
    socket.write(RaiseRequest);
    const bool sent = socket.waitForBytesWritten(AnswerMs);
    socket.disconnectFromServer();
    return sent;
}

} // namespace taksivo
