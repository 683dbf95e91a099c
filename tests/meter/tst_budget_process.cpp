// The budget's alerts from the real program, on a session bus of the test's own with a
// notification service of the test's: each level once, and not again after a restart.
#include "tests/support/files.h"
#include "tests/support/inivalues.h"
#include "tests/support/notificationserver.h"
#include "tests/support/programcopy.h"

#include <QDate>
#include <QFile>
#include <QProcessEnvironment>
#include <QTest>

using namespace taksivo::test;

class TestBudgetProcess : public QObject {
    Q_OBJECT
private slots:
    void alertsOnceAcrossARestart();
};

namespace {
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

void TestBudgetProcess::alertsOnceAcrossARestart() {
    PrivateSessionBus bus;
    if (bus.address().isEmpty())
        QSKIP("no dbus-daemon to run a session bus of the test's own");
    QDBusConnection connection = bus.connect(QStringLiteral("server"));
    NotificationServer server;
    QVERIFY(server.serve(connection));

    // The loopback interface is up, so the carrier is there from the first tick; a second
    // costs 0.10, so 80 % of 1.00 comes after about eight seconds.
    ProgramCopy copy;
    QVERIFY(copy.ok());
    QVERIFY(writeFile(copy.iniPath(), "[Boss]\r\nboss=Tele\r\n[Tele]\r\nprcheck3=0\r\nstart=0\r\n"
                                      "minute=6\r\nradio1=1\r\nport=1\r\nbudget=1.00\r\n"
                                      "[Ports]\r\ncom1=net:lo\r\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    copy.process().setProcessEnvironment(environment);

    QVERIFY(copy.startHolding());
    QTRY_COMPARE_WITH_TIMEOUT(server.bodies.size(), 2, 30000);
    QTest::qWait(3000);
    QCOMPARE(copy.endWith(SIGTERM), 0);
    QCOMPARE(server.bodies,
             (QStringList{"80 % af budgettet for Tele er brugt: 0.80 af 1.00 Kroner",
                          "100 % af budgettet for Tele er brugt: 1.00 af 1.00 Kroner"}));
    QCOMPARE(server.apps, (QStringList{"Taksivo", "Taksivo"}));
    const QString period = QDate::currentDate().toString(QStringLiteral("yyyy-MM-01"));
    compareFile(fileBytes(copy.iniPath()), {"Tele/budgetstate=" + period + " 80 100"});

    // Started again, it meters on past the budget and shows neither level a second time.
    QVERIFY(copy.startHolding());
    QTest::qWait(5000);
    QCOMPARE(copy.endWith(SIGTERM), 0);
    QCOMPARE(server.bodies.size(), 2);
    connection.unregisterService(NotificationServer::service());
}

QTEST_MAIN(TestBudgetProcess)
#include "tst_budget_process.moc"
