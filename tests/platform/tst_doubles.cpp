// Each double of the platform layer held against the real service it stands for: where the
// tests rely on a double, it must answer as the real one does. (The failing save file is
// held against the system's own refusals in tst_savefile.)

#include "platform/carrier.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"
#include "platform/savefiledialog.h"
#include "tests/support/testservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

using namespace taksivo;
using namespace taksivo::test;

namespace {

// What a message box showed: its kind as the recording double names it, title, text, buttons.
struct Shown {
    QString kind;
    QString title;
    QString text;
    QStringList buttons;
};

// Runs `show`, which opens a message box, and reads the box from inside its own loop before
// closing it.
template <class F> Shown readBox(F&& show) {
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.kind = box->icon() == QMessageBox::Information ? QStringLiteral("information")
                     : box->icon() == QMessageBox::Critical  ? QStringLiteral("critical")
                                                             : QStringLiteral("other");
        shown.title = box->windowTitle();
        shown.text = box->text();
        for (QAbstractButton* b : box->buttons())
            shown.buttons.append(b->text());
        box->done(0);
    });
    show();
    return shown;
}

} // namespace

class TestDoubles : public QObject {
    Q_OBJECT

private slots:
    // Both give local time; the fake starts on the Monday its comment names.
    void clock() {
        const FakeClock fake;
        const SystemClock real;
        QCOMPARE(fake.now().timeSpec(), real.now().timeSpec());
        QCOMPARE(fake.now().date().dayOfWeek(), 1);
        FakeClock set;
        set.set(2001, 2, 3, 23, 59, 58);
        QCOMPARE(set.now(), QDateTime(QDate(2001, 2, 3), QTime(23, 59, 58)));
        QCOMPARE(set.now().timeSpec(), real.now().timeSpec());
    }

    // The steady clocks: the boot clock never behind the monotonic one, neither going back;
    // the fake's move only when told, a sleep moving the boot clock alone.
    void steadyClocks() {
        const SystemClock real;
        const std::int64_t monotonic = real.monotonicMs();
        const std::int64_t boot = real.bootMs();
        QVERIFY(boot >= monotonic);
        QVERIFY(real.monotonicMs() >= monotonic);
        FakeClock fake;
        const std::int64_t start = fake.monotonicMs();
        QCOMPARE(fake.bootMs(), start);
        fake.set(2001, 2, 3, 23, 59, 58); // the wall clock moves neither
        fake.pass(1500);
        fake.sleep(60000);
        QCOMPARE(fake.monotonicMs(), start + 1500);
        QCOMPARE(fake.bootMs(), start + 61500);
    }

    // Ports outside 1 to 4 never read a carrier, in the real line and in the fake whatever
    // its lines say. On 1 to 4 the real answer depends on the machine's ports, but it comes
    // at once, as the fake's does.
    void carrier_data() {
        QTest::addColumn<int>("port");
        for (int port : {-1, 0, 1, 2, 3, 4, 5, 99})
            QTest::addRow("COM%d", port) << port;
    }

    void carrier() {
        QFETCH(int, port);
        const bool serial = port >= 1 && port <= 4;
        SerialCarrierLine real;
        QElapsedTimer timer;
        timer.start();
        const bool detected = real.carrierDetected(port);
        QVERIFY(timer.elapsed() < 1000);
        if (!serial)
            QVERIFY(!detected);
        FakeCarrier on;
        for (int p = 1; p <= 4; ++p)
            on.set(p, true);
        QCOMPARE(on.carrierDetected(port), serial);
        QVERIFY(!FakeCarrier().carrierDetected(port));
    }

    // The same result for the same command line: started above 32, failed at 32 or less.
    void programs_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<bool>("fails"); // the fake is told which programs are missing
        QTest::newRow("a program") << "true" << false;
        QTest::newRow("with arguments") << "true --an \"argument with blanks\"" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks only") << "   " << false;
        QTest::newRow("missing program") << "/no/such/program --x" << true;
    }

    void programs() {
        QFETCH(QString, commandLine);
        QFETCH(bool, fails);
        DetachedProgramStarter real;
        FakePrograms fake;
        if (fails)
            fake.failing.append(commandLine);
        const int started = real.start(commandLine);
        QCOMPARE(fake.start(commandLine), started);
        QVERIFY(started == ProgramStarted || started == ProgramNotFound);
        QCOMPARE(fake.started, QStringList{commandLine});
    }

    // Each kind the recording double names is the box the real service shows, with the same
    // text; the title it records for an error box is the one shown.
    void messageBoxes_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::newRow("information") << "information"
                                     << "information"
                                     << "Taksivo" << QStringList{"OK"};
        QTest::newRow("error") << "error"
                               << "critical"
                               << "Error" << QStringList{"Cancel"};
        QTest::newRow("general") << "general"
                                 << "critical"
                                 << "Taksivo" << QStringList{"OK"};
    }

    void messageBoxes() {
        QFETCH(QString, kind);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        const QString text = QStringLiteral("Kan ikke finde: C:\\Program Files\\x.exe");
        const auto show = [&](MessageBoxes& boxes) {
            if (kind == QLatin1String("information"))
                boxes.information(nullptr, text);
            else if (kind == QLatin1String("error"))
                boxes.error(nullptr, QStringLiteral("Error"), text);
            else
                boxes.generalError(text);
        };
        DesktopMessageBoxes real;
        const Shown shown = readBox([&] { show(real); });
        RecordingMessages recording;
        if (kind == QLatin1String("general"))
            recording.expectGeneralError(text);
        show(recording);
        QCOMPARE(int(recording.boxes.size()), 1);
        QCOMPARE(recording.boxes[0].kind, kind);
        QCOMPARE(shown.kind, icon);
        QCOMPARE(shown.text, recording.boxes[0].text);
        QCOMPARE(shown.buttons, buttons);
        QCOMPARE(shown.title, title);
        if (kind == QLatin1String("error"))
            QCOMPARE(recording.boxes[0].title, shown.title);
    }

    // Both show the window while it runs and return once it is closed, hidden; a window that
    // closes itself ends the showing in both.
    void modalRunner_data() {
        QTest::addColumn<bool>("scripted");
        QTest::newRow("desktop") << false;
        QTest::newRow("scripted") << true;
    }

    void modalRunner() {
        QFETCH(bool, scripted);
        QDialog dialog;
        bool visibleInside = false;
        int runs = 0;
        const auto inside = [&](QDialog& d) {
            ++runs;
            visibleInside = d.isVisible();
            d.accept();
        };
        DesktopModalRunner desktop;
        ScriptedModals script;
        if (scripted) {
            script.expect<QDialog>(inside);
            script.showModal(dialog);
        } else {
            QTimer::singleShot(0, &dialog, [&] { inside(dialog); });
            desktop.showModal(dialog);
        }
        QCOMPARE(runs, 1);
        QVERIFY(visibleInside);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Both hand back the title last set; the real one also shows it as the window's icon text.
    void programTitle() {
        QWidget window;
        DesktopProgramTitle real;
        real.attach(&window);
        RecordingTitle recording;
        for (const QString& title : {QStringLiteral("Taksivo (0.13)"),
                                     QStringLiteral("Taksivo - Aut (com 2)"), QString()}) {
            real.setTitle(title);
            recording.setTitle(title);
            QCOMPARE(recording.title(), real.title());
            QCOMPARE(window.windowIconText(), title);
        }
    }

    // While the window is minimised or hidden, the title stands in its caption, where Linux
    // panels show it; the window's own caption comes back when it is shown, also one the
    // program set meanwhile.
    void programTitleInTheCaptionWhileAway() {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Taksivo v1.3"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        DesktopProgramTitle real;
        real.attach(&window);
        real.setTitle(QStringLiteral("Taksivo (0.13)"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo v1.3"));
        window.showMinimized();
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo (0.13)"));
        real.setTitle(QStringLiteral("Taksivo (0.14)"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo (0.14)"));
        window.setWindowTitle(QStringLiteral("Taksivo v1.3 (en)"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo (0.14)"));
        window.showNormal();
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo v1.3 (en)"));
        window.hide();
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo (0.14)"));
        window.show();
        QCOMPARE(window.windowTitle(), QStringLiteral("Taksivo v1.3 (en)"));
        QCOMPARE(window.windowIconText(), QStringLiteral("Taksivo (0.14)"));
    }

    // A tooltip on the screen follows the title; one that shows something else is left alone.
    void shownToolTipFollows() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QToolTip::showText(window.mapToGlobal(QPoint(5, 5)),
                           QStringLiteral("Taksivo (0.13 Kroner)"), &window);
        QTRY_VERIFY(QToolTip::isVisible());
        refreshShownToolTip(QStringLiteral("Taksivo (0.13 Kroner)"),
                            QStringLiteral("Taksivo (0.14 Kroner)"));
        QCOMPARE(QToolTip::text(), QStringLiteral("Taksivo (0.14 Kroner)"));
        refreshShownToolTip(QStringLiteral("Taksivo (0.13 Kroner)"), QStringLiteral("other"));
        QCOMPARE(QToolTip::text(), QStringLiteral("Taksivo (0.14 Kroner)"));
        QToolTip::hideText();
    }

    // Both answer a chosen file with its path and a cancel with an empty text; the real one
    // offers the suggested name under the given title.
    void saveFileDialog_data() {
        QTest::addColumn<bool>("accept");
        QTest::newRow("chosen") << true;
        QTest::newRow("cancelled") << false;
    }

    void saveFileDialog() {
        QFETCH(bool, accept);
        QTemporaryDir dir;
        const QString chosen = dir.filePath(QStringLiteral("out.csv"));
        QString title, offered;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            offered = dialog->selectedFiles().value(0);
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->selectFile(chosen);
            QMetaObject::invokeMethod(dialog, "accept"); // the slot is protected
        });
        DesktopSaveFileDialog real;
        const QString suggested = dir.filePath(QStringLiteral("taksivo-sessions.csv"));
        const QString answer = real.chooseSaveFile(nullptr, QStringLiteral("Eksporter sessioner"),
                                                   suggested, QStringLiteral("CSV (*.csv)"));
        QCOMPARE(title, QStringLiteral("Eksporter sessioner"));
        QCOMPARE(offered, suggested);
        ScriptedSaveFile scripted;
        scripted.path = accept ? chosen : QString();
        QCOMPARE(answer, accept ? chosen : QString());
        QCOMPARE(scripted.chooseSaveFile(nullptr, title, suggested, QStringLiteral("CSV (*.csv)")),
                 answer);
    }
};

QTEST_MAIN(TestDoubles)
#include "tst_doubles.moc"
