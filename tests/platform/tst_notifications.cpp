// The notification service and its fallbacks: the desktop's service on a session bus of the
// test's own, the tray's message where the service is missing or refuses, and the notice box
// where there is no tray either; and the icon marked for an alert level.
#include "platform/notifications.h"
#include "platform/programtitle.h"
#include "tests/support/notificationserver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDBusConnection>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// Stands in for the tray: it records each message as "title|text" and returns whether it took it,
// and false sends the notification on to the notice box. The function from message() keeps a
// pointer to this object, so the object must outlive the DesktopNotifications that holds it; the
// tests declare it first for that reason.
struct TrayDouble {
    bool present = false;
    QStringList shown;
    std::function<bool(const QString&, const QString&)> message() {
        return [this](const QString& title, const QString& text) {
            if (present)
                shown.append(title + QLatin1Char('|') + text);
            return present;
        };
    }
};

// Samples a point in the lower right quarter, where the alert mark is expected. For a 64 by 64
// image that is x = 48 and y = 48 + 8 = 56.
QColor cornerColour(const QIcon& icon) {
    const QImage image = icon.pixmap(64, 64).toImage();
    return image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4 + 8);
}
} // namespace

class TestNotifications : public QObject {
    Q_OBJECT
private slots:
    void theDesktopsService();
    void fallbacks_data();
    void fallbacks();
    void oneNoticeBox();
    void alertIcon_data();
    void alertIcon();

private:
    // Inside this class the name hides QObject::connect.
    QDBusConnection connect(const QString& name) { return m_bus.connect(name); }
    PrivateSessionBus m_bus;
    // Must stay below m_bus: members are initialised in the order of their declaration, and this
    // one asks the bus for its address. An empty address means there is no bus, and the tests that
    // need one skip.
    const QString m_address = m_bus.address();
};

void TestNotifications::theDesktopsService() {
    if (m_address.isEmpty())
        QSKIP("no dbus-daemon to run a session bus of the test's own");
    QDBusConnection server = connect(QStringLiteral("server"));
    QVERIFY(server.isConnected());
    NotificationServer fake;
    QVERIFY(fake.serve(server));

    // The tray is present here, so its empty list at the end shows that it was passed over and not
    // merely missing.
    TrayDouble tray;
    tray.present = true;
    DesktopNotifications notifications(connect(QStringLiteral("client")), tray.message());
    // The spy has to exist before notify, or an early signal would be lost.
    QSignalSpy shown(&notifications, &DesktopNotifications::shown);
    notifications.notify(QStringLiteral("Taksivo"), QStringLiteral("80 % <b>brugt</b>"));
    // The service answers over the bus, so the event loop must run before the outcome is known.
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(notifications.lastRoute(), NotificationRoute::Desktop);
    QCOMPARE(fake.apps, QStringList{"Taksivo"});
    QCOMPARE(fake.summaries, QStringList{"Taksivo"});
    // The body reaches the service with its tags exactly as given.
    QCOMPARE(fake.bodies, QStringList{"80 % <b>brugt</b>"});
    // In the desktop notification protocol 0 means never expire and -1 leaves the time to the
    // server, so a positive value sets a real limit.
    QVERIFY(fake.timeout > 0);
    QVERIFY(tray.shown.isEmpty());
    QVERIFY(!notifications.notice());
    // The bus is shared by the whole class, so the name is given back; otherwise the "no service"
    // rows of fallbacks would find this one.
    server.unregisterService(NotificationServer::service());
}

// Each of the three ways the desktop's service can fail is paired with a tray and without one. The
// tray alone decides the route that is expected.
void TestNotifications::fallbacks_data() {
    QTest::addColumn<QString>("bus"); // "none", "no service" or "refusing"
    QTest::addColumn<bool>("tray");
    QTest::addColumn<NotificationRoute>("route");
    QTest::newRow("no bus, tray") << "none" << true << NotificationRoute::Tray;
    QTest::newRow("no bus, no tray") << "none" << false << NotificationRoute::Notice;
    QTest::newRow("no service, tray") << "no service" << true << NotificationRoute::Tray;
    QTest::newRow("no service, no tray") << "no service" << false << NotificationRoute::Notice;
    QTest::newRow("refused, tray") << "refusing" << true << NotificationRoute::Tray;
    QTest::newRow("refused, no tray") << "refusing" << false << NotificationRoute::Notice;
}

void TestNotifications::fallbacks() {
    QFETCH(QString, bus);
    QFETCH(bool, tray);
    QFETCH(NotificationRoute, route);
    // Rows without a bus still run where no dbus-daemon is installed.
    if (bus != QStringLiteral("none") && m_address.isEmpty())
        QSKIP("no dbus-daemon to run a session bus of the test's own");
    NotificationServer fake;
    fake.refuse = true;
    QDBusConnection server = connect(QStringLiteral("refusing server"));
    // The fake exists in every row but is put on the bus only here, which is what sets "refusing"
    // apart from "no service".
    if (bus == QStringLiteral("refusing"))
        QVERIFY(fake.serve(server));
    // No socket exists at this path, so the connection object is there but not connected, as the
    // check below confirms.
    const QDBusConnection connection =
        bus == QStringLiteral("none")
            ? QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                            QStringLiteral("nowhere"))
            : connect(QStringLiteral("client ") + bus);
    QCOMPARE(connection.isConnected(), bus != QStringLiteral("none"));

    TrayDouble trayDouble;
    trayDouble.present = tray;
    DesktopNotifications notifications(connection, trayDouble.message());
    QSignalSpy shown(&notifications, &DesktopNotifications::shown);
    notifications.notify(QStringLiteral("Taksivo"), QStringLiteral("100 % used"));
    // A refusal arrives as a reply on the bus, so the fallback may come only after notify has
    // returned.
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(notifications.lastRoute(), route);
    // One message in the tray when it is present, and none recorded when it turned the message
    // down.
    QCOMPARE(trayDouble.shown,
             tray ? QStringList{QStringLiteral("Taksivo|100 % used")} : QStringList{});
    if (route == NotificationRoute::Notice) {
        // Shown without a loop of its own: the caller went on while it is up.
        QMessageBox* box = notifications.notice();
        QVERIFY(box && box->isVisible());
        QVERIFY(!box->isModal());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(box->text(), QStringLiteral("100 % used"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Taksivo"));
        // With Qt's default of guessing the format, tags in a text could be drawn as markup
        // instead of shown.
        QCOMPARE(box->textFormat(), Qt::PlainText);
    } else {
        QVERIFY(!notifications.notice());
    }
    if (bus == QStringLiteral("refusing"))
        server.unregisterService(NotificationServer::service());
}

// No tray function is given and the bus cannot be reached, so each notification ends in the notice
// box, which is there as soon as notify returns.
void TestNotifications::oneNoticeBox() {
    DesktopNotifications notifications(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere again")));
    notifications.notify(QStringLiteral("Taksivo"), QStringLiteral("80 %"));
    QMessageBox* box = notifications.notice();
    QVERIFY(box);
    notifications.notify(QStringLiteral("Taksivo"), QStringLiteral("100 %"));
    // A second notification while the box is open replaces its text, so boxes do not pile up on
    // the screen.
    QCOMPARE(notifications.notice(), box);
    QCOMPARE(box->text(), QStringLiteral("100 %"));
    // Once read and closed, the next one comes in a box of its own.
    box->button(QMessageBox::Ok)->click();
    // The box may go only after events have run, hence the wait. The pointer box must not be used
    // from here on.
    QTRY_VERIFY(!notifications.notice());
    notifications.notify(QStringLiteral("Taksivo"), QStringLiteral("new period"));
    QVERIFY(notifications.notice() && notifications.notice()->isVisible());
}

// The mark changes at 80 and at 100: 99 still has the colour of 80, and 150 keeps that of 100. At
// 0 the corner shows the blue of the plain icon.
void TestNotifications::alertIcon_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<QColor>("corner");
    QTest::newRow("none") << 0 << QColor(0, 0, 255);
    QTest::newRow("80") << 80 << QColor(0xf0, 0xa0, 0x00);
    QTest::newRow("99") << 99 << QColor(0xf0, 0xa0, 0x00);
    QTest::newRow("100") << 100 << QColor(0xd0, 0x10, 0x10);
    QTest::newRow("150") << 150 << QColor(0xd0, 0x10, 0x10);
}

void TestNotifications::alertIcon() {
    QFETCH(int, percent);
    QFETCH(QColor, corner);
    // Drawn at the size that is read back, so no scaling blends the colours and they can be
    // compared exactly.
    QPixmap blue(64, 64);
    blue.fill(Qt::blue);
    const QIcon icon(blue);
    QCOMPARE(cornerColour(taksivo::alertIcon(icon, percent)), corner);
    // The top left corner stays the program's own.
    const QImage image = taksivo::alertIcon(icon, percent).pixmap(64, 64).toImage();
    QCOMPARE(image.pixelColor(4, 4), QColor(Qt::blue));
}

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
