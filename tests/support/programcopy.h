#pragma once

#include "platform/instancelock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace taksivo::test {

// A copy of the program in a directory of its own, so that its settings file stays there. The
// test's target defines TAKSIVO_PROGRAM, the built meter.
class ProgramCopy {
public:
    explicit ProgramCopy(const QString& original = QStringLiteral(TAKSIVO_PROGRAM)) {
        const QString program = m_dir.path() + QLatin1Char('/') + QFileInfo(original).fileName();
        m_ok = QFile::copy(original, program);
        m_process.setProgram(program);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~ProgramCopy() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool ok() const { return m_ok; }
    QString dir() const { return m_dir.path(); }
    QString programPath() const { return m_process.program(); }
    QString iniPath() const { return m_dir.path() + QStringLiteral("/taksivo.Ini"); }
    // Every name in the program's folder, hidden ones too.
    QStringList entries() const {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }
    // Starts the program with files limited to `bytes`, as after `ulimit -f` in a shell: the
    // signal of the limit acts as by default, whatever this test process does with it.
    void limitFileSize(rlim_t bytes) {
        m_process.setChildProcessModifier([bytes] {
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QProcess& process() { return m_process; }
    // Starts the program and waits until it holds its settings file and its window is up.
    bool startHolding() {
        m_process.start();
        if (!m_process.waitForStarted())
            return false;
        InstanceLock probe(iniPath());
        for (int i = 0; i < 500 && !probe.raiseHolder(); ++i)
            QTest::qWait(20);
        return QFileInfo::exists(iniPath() + QStringLiteral(".lock")) && probe.raiseHolder();
    }
    // The exit code, or 128 + the signal that ended it; -1 when it did not end.
    int endWith(int signal) {
        signalProgram(signal);
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(20000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode()
                                                              : 128 + m_process.exitCode();
    }
    // Asks the program to end while its save is refused: it shows the refusal in its error box
    // and stays up until a second request ends it. False when it ended at the first, or died.
    bool endsAfterShowingRefusal() {
        signalProgram(SIGTERM);
        if (m_process.waitForFinished(1500)) {
            qWarning() << "ended at once:" << m_process.exitStatus() << m_process.exitCode();
            return false;
        }
        return endWith(SIGTERM) == 0;
    }

private:
    // Only to a program still running: a process id of 0 would signal this test's own group.
    void signalProgram(int signal) {
        const auto pid = pid_t(m_process.processId());
        if (pid > 0 && m_process.state() == QProcess::Running)
            ::kill(pid, signal);
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ok = false;
};
} // namespace taksivo::test
