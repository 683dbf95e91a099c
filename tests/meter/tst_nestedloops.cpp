// Modal windows shown by the desktop's own runner, with a nested event loop: the meter's timer
// keeps ticking inside it, and what is metered there must reach the amounts, the online time
// and the settings file like any other second.
#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/kronerialtform.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/widgets/panelrow.h"
#include "tests/support/exact.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using namespace taksivo;
using namespace taksivo::test;

namespace {

QString iniValue(TestApp& app, const QString& key) {
    IniFile file(app.iniPath());
    return file.readString(QStringLiteral("Tele"), key, QStringLiteral("<missing>"));
}

// What the main window shows after one tick: elapsed time, amount, total and program title.
struct Seen {
    QString elapsed, amount, total, title;
    bool modal = false; // the window was the one the nested loop ran for
    bool operator==(const Seen& o) const {
        return elapsed == o.elapsed && amount == o.amount && total == o.total && title == o.title &&
               modal == o.modal;
    }
};

} // namespace

namespace QTest {
template <> char* toString(const Seen& s) {
    return qstrdup(qPrintable(QStringLiteral("%1 %2 %3 \"%4\"%5")
                                  .arg(s.elapsed, s.amount, s.total, s.title,
                                       s.modal ? QString() : QStringLiteral(" (not modal)"))));
}
} // namespace QTest

namespace {

// `amount` after `seconds` one-second charges at `minutePrice`, each stored in single
// precision as the meter stores it.
float afterSeconds(float amount, float minutePrice, int seconds) {
    for (int i = 0; i < seconds; ++i)
        amount = float(double(amount) + double(minutePrice) * (1.0 / 60.0));
    return amount;
}

Seen seen(TForm1& f, TestApp& app, const QDialog& window) {
    return {f.StatusBar1->panelText(1), f.StatusBar1->panelText(2), f.StatusBar1->panelText(3),
            app.t.title.title(), QApplication::activeModalWidget() == &window};
}

// Runs the meter's own timer, fast, and watches the ticks that arrive while `window` is on
// screen: after each, `atTick(n)` (n counted from 1) may act on the program; after `ticks` of
// them the timer stops and `answer` closes the window as the user does. A window that never
// closes is rejected after a while, so that a fault cannot hang the suite.
class TicksInside : public QObject {
public:
    TicksInside(TestApp& app, QDialog& window, int ticks, std::function<void(int)> atTick,
                std::function<void()> answer)
        : m_app(app), m_window(window), m_wanted(ticks), m_atTick(std::move(atTick)),
          m_answer(std::move(answer)) {
        // The meter takes each tick from the event queue; so does this watcher, right after
        // it. Whether the window was up is decided when the timer fires: the tick that opens
        // the window is not one of those inside it.
        QTimer* timer = app.form1().Timer1;
        connect(timer, &QTimer::timeout, this,
                [this] { m_upAtTimeout.append(m_window.isVisible()); });
        connect(timer, &QTimer::timeout, this, &TicksInside::afterTick, Qt::QueuedConnection);
        m_watchdog.setSingleShot(true);
        m_watchdog.setInterval(5000);
        connect(&m_watchdog, &QTimer::timeout, this, [this] {
            if (m_window.isVisible())
                m_window.reject();
        });
    }
    void start() {
        m_watchdog.start();
        m_app.form1().Timer1->setInterval(1);
        m_app.form1().Timer1->start();
    }

    bool answered = false;
    QList<Seen> shown; // after each tick inside

private:
    void afterTick() {
        const bool up = m_upAtTimeout.takeFirst();
        if (!up || !m_window.isVisible() || answered)
            return;
        TForm1& f = m_app.form1();
        ++m_ticks;
        shown.append(seen(f, m_app, m_window));
        if (m_atTick)
            m_atTick(m_ticks);
        if (m_ticks == m_wanted) {
            f.Timer1->stop();
            answered = true;
            m_answer();
        }
    }

    TestApp& m_app;
    QDialog& m_window;
    const int m_wanted;
    const std::function<void(int)> m_atTick;
    const std::function<void()> m_answer;
    QList<bool> m_upAtTimeout;
    int m_ticks = 0;
    QTimer m_watchdog;
};

// The meter started on Tele's profile with `keys`, its main window shown, and the desktop's
// modal runner in place of the scripted one.
struct OnDesktop {
    explicit OnDesktop(const QByteArray& keys) : app(unlistedTele(keys), &runner) {
        app.start();
        f.show();
    }
    DesktopModalRunner runner;
    TestApp app;
    TForm1& f = app.form1();
};

// Automatic mode on port 1; 0.10 at the start, 0.01 a second.
const QByteArray Automatic =
    "start=0.10\r\nminute=0.60\r\ndelay=0\r\ntotal=5.00\r\nradio1=1\r\nport=1\r\n";

} // namespace

class TestNestedLoops : public QObject {
    Q_OBJECT
private slots:
    void noticeMetersWhileOpen();
    void confirmationOfExitDuringSession_data();
    void confirmationOfExitDuringSession();
    void confirmationWhileTheLineDrops();
    void sessionWindowFollowsTheTicks();
    void setupDialogWhileTheCarrierStartsASession();
};

// The notice comes from inside a tick; the ticks inside its loop go on metering, and the
// title says that the notice is up until the next tick after it closes.
void TestNestedLoops::noticeMetersWhileOpen() {
    OnDesktop d("start=0\r\nminute=60\r\ncheck3=1\r\nbesked=3\r\ntotal=10.00\r\n");
    TestApp& app = d.app;
    TForm1& f = d.f;
    TTidBrugtForm& notice = *app.forms().TidBrugtForm;
    QString label;
    TicksInside inside(
        app, notice, 3,
        [&](int n) {
            if (n == 1)
                label = notice.Label1->text();
        },
        [&] { QTest::mouseClick(notice.Button1, Qt::LeftButton); });
    f.Button2Click(); // 1.00 at once, one currency unit a second
    inside.start();
    QTRY_VERIFY_WITH_TIMEOUT(inside.answered && !notice.isVisible(), 10000);

    const QString message = QStringLiteral("Taksivo - Besked!");
    QCOMPARE(inside.shown, (QList<Seen>{{"00:00.02", "4.00", "14.00", message, true},
                                        {"00:00.03", "5.00", "15.00", message, true},
                                        {"00:00.04", "6.00", "16.00", message, true}}));
    QCOMPARE(label, QStringLiteral("Du har nu brugt for: 3.00 Kroner"));
    QCOMPARE(app.t.messages.beeps, 1);
    QVERIFY(!f.meter.LimitNoticeShown);
    QVERIFY(!f.Timer1->isActive());
    COMPARE_EXACT(f.meter.SessionAmount, 6.0f);
    COMPARE_EXACT(f.meter.DisplayedTotal, 16.0f);
    QCOMPARE(f.meter.TotalSeconds, std::uint16_t(5));
    app.tick();
    QCOMPARE(app.t.title.title(), QStringLiteral("Taksivo (7.00)"));
    QCOMPARE(app.t.modals.shown(), QStringList()); // the scripted runner was not used
}

void TestNestedLoops::confirmationOfExitDuringSession_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Ja: the exit saves what was metered meanwhile") << true;
    QTest::newRow("Escape: the session goes on") << false;
}

// "Afslut" asks first; the session is metered while the question is open, and a yes saves
// those seconds too.
void TestNestedLoops::confirmationOfExitDuringSession() {
    QFETCH(bool, yes);
    OnDesktop d("start=0\r\nminute=0.60\r\ntotal=5.00\r\n");
    TestApp& app = d.app;
    TForm1& f = d.f;
    TInfoForm& info = *app.forms().InfoForm;
    QString question;
    TicksInside inside(
        app, info, 3, [&](int) { question = info.Label1->text(); },
        [&] {
            if (yes)
                QTest::mouseClick(info.Button1, Qt::LeftButton);
            else
                QTest::keyClick(&info, Qt::Key_Escape);
        });
    f.Button2Click(); // 0.01 at once
    const QByteArray before = app.iniBytes();
    inside.start();
    f.Exit->trigger();
    QVERIFY(inside.answered);
    QVERIFY(!info.isVisible());

    QCOMPARE(question, QStringLiteral("Vil du afslutte?"));
    const QString title = QStringLiteral("Taksivo (%1)");
    QCOMPARE(inside.shown, (QList<Seen>{{"00:00.00", "0.02", "5.02", title.arg("0.02"), true},
                                        {"00:00.01", "0.03", "5.03", title.arg("0.03"), true},
                                        {"00:00.02", "0.04", "5.04", title.arg("0.04"), true}}));
    if (yes) {
        QVERIFY(!f.isVisible());
        QCOMPARE(iniValue(app, QStringLiteral("total")), QStringLiteral("5.04"));
        QCOMPARE(iniValue(app, QStringLiteral("totalsecund")), QStringLiteral("3"));
    } else {
        QVERIFY(f.isVisible());
        QVERIFY(f.meter.Running);
        QCOMPARE(app.iniBytes(), before);
        app.tick();
        QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("0.05"));
        QCOMPARE(f.StatusBar1->panelText(1), QStringLiteral("00:00.03"));
    }
}

// The carrier goes while the exit question is open: the session stops and is saved inside the
// loop, and the exit then folds its amount into the total.
void TestNestedLoops::confirmationWhileTheLineDrops() {
    OnDesktop d(Automatic);
    TestApp& app = d.app;
    TForm1& f = d.f;
    TInfoForm& info = *app.forms().InfoForm;
    app.t.carrier.set(1, true);
    app.tick(); // 0.10 and the first second
    QVERIFY(f.meter.Running);
    QString stoppedSaved;
    TicksInside inside(
        app, info, 3,
        [&](int n) {
            if (n == 2)
                app.t.carrier.set(1, false);
            if (n == 3)
                stoppedSaved = iniValue(app, QStringLiteral("totalsecund"));
        },
        [&] { QTest::mouseClick(info.Button1, Qt::LeftButton); });
    inside.start();
    f.Exit1->trigger();
    QVERIFY(inside.answered);

    const QString title = QStringLiteral("Taksivo (%1)");
    // The stop shows the three seconds counted.
    QCOMPARE(inside.shown, (QList<Seen>{{"00:00.01", "0.12", "5.12", title.arg("0.12"), true},
                                        {"00:00.02", "0.13", "5.13", title.arg("0.13"), true},
                                        {"00:00.03", "0.13", "5.13", title.arg("0.13"), true}}));
    QCOMPARE(stoppedSaved, QStringLiteral("3")); // the stop inside saved the online time
    QVERIFY(!f.isVisible());
    QCOMPARE(iniValue(app, QStringLiteral("total")), QStringLiteral("5.13"));
    QCOMPARE(iniValue(app, QStringLiteral("totalsecund")), QStringLiteral("3"));
}

// The session amount window stays open over a running session and shows every second, one
// tick behind the main window, as it reads the figures before the tick writes them.
void TestNestedLoops::sessionWindowFollowsTheTicks() {
    OnDesktop d("start=0.12\r\nminute=0.60\r\n");
    TKronerIaltForm& w = *d.app.forms().KronerIaltForm;
    QStringList figures;
    TicksInside inside(
        d.app, w, 3,
        [&](int) { figures << w.StatusBar1->panelText(0) + " " + w.StatusBar1->panelText(1); },
        [&] { QTest::mouseClick(w.Button1, Qt::LeftButton); });
    d.f.Button2Click(); // 0.13 at once
    inside.start();
    d.f.Belbdennesession->trigger();
    QVERIFY(inside.answered);
    QVERIFY(!w.isVisible());
    QCOMPARE(figures, (QStringList{"00:00.00 0.14", "00:00.00 0.15", "00:00.01 0.16"}));
    const QString title = QStringLiteral("Taksivo (%1)");
    QCOMPARE(inside.shown, (QList<Seen>{{"00:00.00", "0.14", "0.14", title.arg("0.14"), true},
                                        {"00:00.01", "0.15", "0.15", title.arg("0.15"), true},
                                        {"00:00.02", "0.16", "0.16", title.arg("0.16"), true}}));
    COMPARE_EXACT(d.f.meter.SessionAmount, afterSeconds(0.12f, 0.60f, 4));
}

// Opened from the popup menu the setup dialog leaves the timer running. In automatic mode the
// modem may dial meanwhile: the session starts inside the dialog's loop and is metered, and
// closing the dialog loses none of its money or online time.
void TestNestedLoops::setupDialogWhileTheCarrierStartsASession() {
    OnDesktop d(Automatic);
    TestApp& app = d.app;
    TForm1& f = d.f;
    TBeregningForm& setup = *app.forms().BeregningForm;
    int tab = -1;
    TicksInside inside(
        app, setup, 3,
        [&](int n) {
            if (n == 1) {
                tab = setup.TabControl1->currentIndex();
                app.t.carrier.set(1, true);
            }
        },
        [&] { QTest::mouseClick(setup.Button4, Qt::LeftButton); }); // "Fortryd"
    inside.start();
    f.Modem1->trigger();
    QVERIFY(inside.answered);
    QVERIFY(!setup.isVisible());
    QCOMPARE(tab, 3);

    const QString title = QStringLiteral("Taksivo (%1)");
    const QString automatic = QStringLiteral("Taksivo - Aut (com 1)");
    QCOMPARE(inside.shown, (QList<Seen>{{"00:00.00", "0.00", "5.00", automatic, true},
                                        {"00:00.00", "0.11", "5.11", title.arg("0.11"), true},
                                        {"00:00.01", "0.12", "5.12", title.arg("0.12"), true}}));
    QVERIFY(f.meter.Running);
    app.tick(2);
    app.t.carrier.set(1, false);
    app.tick(); // stops and saves
    QVERIFY(!f.meter.Running);
    QCOMPARE(iniValue(app, QStringLiteral("totalsecund")), QStringLiteral("4"));
    f.close();
    QCOMPARE(iniValue(app, QStringLiteral("total")), QStringLiteral("5.14"));
    QCOMPARE(iniValue(app, QStringLiteral("totalsecund")), QStringLiteral("4"));
}

QTEST_MAIN(TestNestedLoops)
#include "tst_nestedloops.moc"
