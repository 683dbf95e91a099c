#pragma once

#include <QObject>

#include <vector>

class QSocketNotifier;

namespace taksivo {

// Turns system signals into a Qt signal on the user-interface thread: the handler only writes
// the signal's number into a pipe, which is read here. One object per system signal at a
// time; while it lives, the signals are caught, afterwards they act as by default again.
// Elsewhere than Unix it does nothing.
class SystemSignals : public QObject {
    Q_OBJECT
public:
    explicit SystemSignals(std::vector<int> numbers);
    ~SystemSignals() override;
    // False when the signals could not be taken (another object has one of them).
    bool isActive() const { return m_notifier != nullptr; }

signals:
    void received(int number);

private:
    std::vector<int> m_numbers;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

// Turns the system's requests to end the program (SIGTERM, SIGINT, SIGHUP: a logout, a
// shutdown, a kill) into a signal on the user-interface thread, so that the program can close
// as its user would close it, saving what it must, instead of dying on the spot.
class TerminationRequests : public QObject {
    Q_OBJECT
public:
    TerminationRequests();

signals:
    void requested();

private:
    SystemSignals m_signals;
};

// Past a file-size limit (RLIMIT_FSIZE) the system ends a process with SIGXFSZ. After this
// call the write fails with EFBIG instead, and takes the path of any refused write. The signal
// is caught, not ignored, so that the programs this one starts get it as by default.
void refuseWritesPastFileSizeLimit();

} // namespace taksivo
