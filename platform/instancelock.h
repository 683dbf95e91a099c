#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace taksivo {

class SystemSignals;

// One running program per settings file, however the file is named: the lock file stands
// beside the file itself, links followed. A lock whose process has gone is taken over, and so
// is one that names no process (empty, cut, a directory) unless it was made a moment ago, by
// a program that may still be writing it. Once its window is up, the holder catches SIGUSR1,
// which a second program of the same user sends to the process the lock file names to ask it
// to come to the front. On Windows nobody listens and the request does nothing.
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
    // (yet). A process that does not catch the request is never sent it: it would end it.
    bool raiseHolder();
    QString settingsFile() const { return m_settingsFile; }
    QString lockFile() const { return m_lockPath; }

signals:
    // Another program on the same settings file asked this one to come to the front.
    void raiseRequested();

private:
    // How long a lock that names no process may be one that is still being written.
    static constexpr int StartingSeconds = 5;

    void removeLockNamingNoProcess();

    QString m_settingsFile;
    QString m_lockPath;
    // Outlives the lock: once the lock file is gone, nobody sends a request any more.
    std::unique_ptr<SystemSignals> m_requests;
    QLockFile m_lock;
};

} // namespace taksivo
