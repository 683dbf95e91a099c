/*
 * Builds ini profiles and runs the meter's windows on the test doubles. The constructor writes the
 * ini before it creates the windows, then stops Timer1, so that the test decides when time moves.
 * start() runs the activation and stops the timer again. A tick is one second of the steady
 * clocks, whether it comes from tick() or from a timer the test has started itself.
 */
#include "tests/support/testapp.h"

#include "tests/support/files.h"

#include <QFile>
#include <QTimer>

namespace taksivo::test {

QByteArray tele(const QByteArray& keys) {
    return "[Boss]\r\nboss=Tele\r\nalle=1\r\n[AlleBoss]\r\n1=Tele\r\n[Tele]\r\nprcheck3=0\r\n" +
           keys;
}

QByteArray unlistedTele(const QByteArray& keys) {
    return "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\n" + keys;
}

TestApp::TestApp(const QByteArray& ini, ModalRunner* modals, const QString& programDir)
    : services{t.clock,        t.carrier,  t.programs, t.messages,  modals ? *modals : t.modals,
               t.title,        t.printing, t.files,    t.saveFiles, t.modules,
               t.notifications},
      m_programDir(programDir.isEmpty() ? m_dir.path() + QLatin1Char('/') : programDir) {
    if (!ini.isEmpty())
        writeIni(ini);
    m_app = std::make_unique<MeterApp>(services, dir() + QStringLiteral("taksivo"));
    form1().Timer1->stop();
    // A test that runs the timer itself gets one second of the steady clocks per tick.
    QObject::connect(form1().Timer1, &QTimer::timeout, [this] { t.clock.pass(1000); });
}

TestApp::~TestApp() = default;

QByteArray TestApp::iniBytes() const {
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestApp::writeIni(const QByteArray& bytes) const {
    // The windows would start on a file other than the test's.
    if (!writeFile(iniPath(), bytes))
        qFatal("cannot write %s", qPrintable(iniPath()));
}

void TestApp::start() {
    form1().FormActivate();
    // Stopped again after the activation, so that no timeout adds ticks to those the test asks
    // for.
    form1().Timer1->stop();
}

void TestApp::tick(int count) {
    for (int i = 0; i < count; ++i) {
        // The second passes before the handler runs, so tick(3) runs it at +1000, +2000 and +3000
        // ms.
        t.clock.pass(1000);
        form1().Timer1Timer();
    }
}

} // namespace taksivo::test
