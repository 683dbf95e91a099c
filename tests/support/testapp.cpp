#include "tests/support/testapp.h"

#include <QFile>
#include <QTimer>

namespace taksivo::test {

TestApp::TestApp(const QByteArray& ini, ModalRunner* modals)
    : services{t.clock, t.carrier, t.programs, t.messages, modals ? *modals : t.modals,
               t.title, t.printing} {
    if (!ini.isEmpty())
        writeIni(ini);
    m_app = std::make_unique<MeterApp>(services, dir() + QStringLiteral("taksivo"));
    form1().Timer1->stop();
}

TestApp::~TestApp() = default;

QByteArray TestApp::iniBytes() const {
    QFile file(iniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestApp::writeIni(const QByteArray& bytes) const {
    QFile file(iniPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

void TestApp::start() {
    form1().FormActivate();
    form1().Timer1->stop();
}

void TestApp::tick(int count) {
    for (int i = 0; i < count; ++i)
        form1().Timer1Timer();
}

} // namespace taksivo::test
