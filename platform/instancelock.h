#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace taksivo {

// One running program per settings file. The lock file stands beside the settings file; a
// lock whose process has gone is taken over. Once its window is up, the holder listens on a
// local socket named after the file, over which a second program asks it to come to the front.
class InstanceLock : public QObject {
    Q_OBJECT
public:
    explicit InstanceLock(const QString& settingsFile);
    ~InstanceLock() override;

    enum class Claim {
        Held,        // this program holds the lock now
        Busy,        // another running program holds it, however long it has been running
        Unavailable, // no lock file can be made there (a read-only directory)
    };
    // Takes the lock, creating the settings file's directory when it is missing.
    Claim acquire();
    // While this program holds the lock: takes requests to come to the front from now on.
    void listen();
    // Asks the program that holds the lock to come to the front; false when none listens
    // (yet).
    bool raiseHolder();
    QString settingsFile() const { return m_settingsFile; }
    QString lockFile() const { return m_lockPath; }

signals:
    // Another program on the same settings file asked this one to come to the front.
    void raiseRequested();

private:
    void readRequest();

    QString m_settingsFile;
    QString m_lockPath;
    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace taksivo
