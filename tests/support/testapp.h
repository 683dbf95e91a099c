#pragma once

#include "meter/core/form1.h"
#include "meter/meterapp.h"
#include "tests/support/testservices.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <memory>

namespace taksivo::test {

// A profile for the provider Tele, made current and listed among all providers; the program
// selection at start is off. `keys` are added at the end, in Tele's section unless they open
// another.
QByteArray tele(const QByteArray& keys = {});
// The same profile without the list of all providers.
QByteArray unlistedTele(const QByteArray& keys = {});

// Every window of the meter, created in a temporary program directory with the platform
// doubles. The timer is stopped: tests drive the ticks themselves.
class TestApp {
public:
    // `ini` is written as taksivo.Ini before the windows are created (nothing is written when
    // it is empty). `modals` replaces the scripted modal windows, e.g. by the desktop's.
    // `programDir` (ending in "/") puts the program there instead of a temporary directory,
    // e.g. on a small file system that fills up.
    explicit TestApp(const QByteArray& ini = {}, ModalRunner* modals = nullptr,
                     const QString& programDir = {});
    ~TestApp();

    TestServices t;
    Services services;
    Forms& forms() { return m_app->forms(); }
    TForm1& form1() { return m_app->form1(); }
    QString dir() const { return m_programDir; }
    QString iniPath() const { return dir() + QStringLiteral("taksivo.Ini"); }
    QByteArray iniBytes() const;
    void writeIni(const QByteArray& bytes) const;
    // Runs the start-up sequence, as the first activation does.
    void start();
    // Runs `count` ticks.
    void tick(int count = 1);

private:
    QTemporaryDir m_dir;
    QString m_programDir;
    std::unique_ptr<MeterApp> m_app;
};

} // namespace taksivo::test
