#pragma once

#include "platform/instancelock.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace taksivo::test {

// A copy of the program in a directory of its own, so that its settings file stays there.
class ProgramCopy {
public:
    explicit ProgramCopy(const QString& original) {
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
    QString iniPath() const { return m_dir.path() + QStringLiteral("/taksivo.Ini"); }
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
    int endWith(int signal) {
        ::kill(pid_t(m_process.processId()), signal);
        if (!m_process.waitForFinished(20000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : 128 + signal;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_ok = false;
};
} // namespace taksivo::test
