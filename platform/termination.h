#pragma once

#include <QObject>

class QSocketNotifier;

namespace taksivo {

// Turns the system's requests to end the program (SIGTERM, SIGINT, SIGHUP: a logout, a
// shutdown, a kill) into a signal on the user-interface thread, so that the program can close
// as its user would close it, saving what it must, instead of dying on the spot. One object at
// a time; elsewhere than Unix it does nothing.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    TerminationRequests();
    ~TerminationRequests() override;

signals:
    void requested();

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace taksivo
