// Renders the main windows to PNG files for the README: the normal layout during a session,
// the large display, the price-limit notice, the totals window, each tab of the setup dialog
// the session log, by months and by billing periods, the budget window and a budget alert as
// the notice box shows it where the desktop has no notification service.
//   taksivo_screenshots <output directory>
#include "meter/budget/budgetform.h"
#include "meter/core/tidbrugtform.h"
#include "meter/log/sessionerform.h"
#include "meter/log/sessionlog.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/kronerialtform.h"
#include "platform/notifications.h"
#include "platform/text.h"
#include "tests/support/testapp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

using namespace taksivo;
using namespace taksivo::test;

namespace {
// [Tele] is the last section and the text ends with a line break, so callers add keys to it by
// plain appending, as with "radio7=1\r\n". A section placed after it would take those keys
// instead.
const QByteArray Profile = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nstart=0.12\r\nminute=0.47\r\n"
                           "total=184.35\r\ntotalhour=41\r\ntotalminute=12\r\ntotalsecund=7\r\n"
                           "check3=1\r\nbesked=2\r\nprcheck3=0\r\n"
                           "prcheck=1\r\nprogram=thunderbird\r\nnavn1=Thunderbird\r\n"
                           "prcheck1=1\r\nprogram1=firefox\r\nnavn2=Firefox\r\n";

// Pending events are handled between show() and grab(), so that layout is settled before the
// window is copied. QPixmap picks the image format from the file suffix, which is why the paths
// end in .png. The window is left open.
bool save(QWidget& window, const QString& path) {
    window.show();
    QCoreApplication::processEvents();
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

// A month of two providers in the session log, shown in its window; by billing periods
// starting on the 15th, with the data volume of the sessions on a network interface.
bool saveSessions(const QString& path, bool periods = false) {
    TestApp app(periods ? Profile + "periodday=15\r\n" : Profile);
    {
        // The block destroys this log before app.start(), so the records are in the file by the
        // time the program runs.
        SessionLog log;
        if (!log.open(app.dir() + "taksivo.sessions.sqlite"))
            return false;
        for (int day = 1; day <= 22; ++day) {
            // The count cycles with the day: two sessions on day 1, three on day 2, one on day 3.
            for (int n = 0; n < 1 + (day * 7) % 3; ++n) {
                const bool tele = (day + n) % 4 != 0;
                SessionRecord r;
                r.provider = tele ? QStringLiteral("Tele") : QStringLiteral("Net");
                // Sessions of a day start five hours apart and last at most 3639 seconds, so they
                // cannot overlap. The latest start is 22:33 on day 11 with n = 2; a larger step
                // would give an invalid QTime.
                r.start = QDateTime(QDate(2026, 12, day), QTime(9 + 5 * n + day % 4, 3 * day % 60));
                r.seconds = 240 + (day * 613 + n * 977) % 3400;
                r.end = r.start.addSecs(r.seconds);
                r.startPrice = tele ? 0.12f : 0.25f;
                r.minutePrice = tele ? 0.47f : 0.32f;
                // For day 1 and n = 0, 853 seconds from 10:03 cost 0.12 + 0.47 * 854 / 60, about
                // 6.81.
                r.amount = toSingle(r.startPrice + r.minutePrice * (r.seconds + 1) / 60.0);
                r.currency = QStringLiteral("Kroner");
                r.startedBy = n % 2 ? StartedBy::Manual : StartedBy::Carrier;
                r.endedBy = n % 2 ? EndedBy::Manual : EndedBy::Carrier;
                // Sessions with an odd n are manual and keep the record's default volume. Day 1
                // with n = 0 receives 853 * 42300 = 36081900 bytes.
                if (periods && r.startedBy == StartedBy::Carrier) {
                    r.receivedBytes = r.seconds * (41000 + day * 1300);
                    r.sentBytes = r.seconds * (6000 + day * 170);
                }
                if (!log.append(r))
                    return false;
            }
        }
    }
    // The last session ends at 16:24:23 on the 22nd, so no record lies after the program's clock.
    app.t.clock.set(2026, 12, 22, 20, 15, 42);
    app.start();
    bool ok = false;
    // The handler must be registered before trigger() opens the window. If it never runs, ok stays
    // false and the picture counts as failed.
    app.t.modals.expect<TSessionerForm>([&](TSessionerForm& w) {
        if (periods)
            w.CheckBox2->click();
        ok = save(w, path);
    });
    app.form1().Sessioner->trigger();
    return ok;
}

// A budget from the 15th, part spent, in its window; then the session that takes it past 80 %,
// with the alert in the notice box.
bool saveBudget(const QString& windowPath, const QString& alertPath) {
    TestApp app(Profile + "periodday=15\r\nbudget=100.00\r\nbudgetalerts=80,100\r\n"
                          "gbprice=10.00\r\nallowance=5000\r\n"
                          "budgetcommand=\"/usr/bin/poff -a\"\r\n");
    {
        SessionLog log;
        if (!log.open(app.dir() + "taksivo.sessions.sqlite"))
            return false;
        for (int day = 15; day <= 22; ++day) {
            SessionRecord r;
            r.provider = QStringLiteral("Tele");
            r.start = QDateTime(QDate(2026, 12, day), QTime(19, 10));
            // Lengths run from 1000 seconds on the 15th to 1140 on the 22nd. The first costs about
            // 7.95 and all eight about 68.01, which keeps the budget of 100.00 below its 80 %
            // alert until the live session below.
            r.seconds = 700 + day * 20;
            r.end = r.start.addSecs(r.seconds);
            r.startPrice = 0.12f;
            r.minutePrice = 0.47f;
            r.amount = toSingle(r.startPrice + r.minutePrice * r.seconds / 60.0);
            r.currency = QStringLiteral("Kroner");
            r.startedBy = StartedBy::Carrier;
            r.endedBy = EndedBy::Carrier;
            if (!log.append(r))
                return false;
        }
    }
    app.t.clock.set(2026, 12, 22, 20, 15, 42);
    app.start();
    bool ok = false;
    app.t.modals.expect<TBudgetForm>([&](TBudgetForm& w) { ok = save(w, windowPath); });
    app.form1().Budgetkonf->trigger();

    app.form1().Button2Click();
    // About 11.99 is left before 80.00, a little over 25 minutes at these prices. The bound ends
    // the loop if no alert comes, and the check after it then returns false.
    for (int i = 0; i < 20000 && app.t.notifications.shown.empty(); ++i)
        app.tick();
    app.form1().Button2Click();
    if (app.t.notifications.shown.empty())
        return false;
    // Nothing answers at this address, so the alert goes to the notice box and not to the real
    // desktop.
    DesktopNotifications notice(QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("no bus")));
    notice.notify(app.t.notifications.shown[0].title, app.t.notifications.shown[0].text);
    // The box is tested for null before it is used. ok comes last, so the alert is still pictured
    // when the budget window could not be saved.
    return notice.notice() && save(*notice.notice(), alertPath) && ok;
}

} // namespace

// Returns 0 when all pictures were written, 1 when one failed and 2 when no directory was given.
int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: taksivo_screenshots <output directory>\n");
        return 2;
    }
    // File names are appended directly, so the slash is needed: "shots" in /tmp becomes
    // "/tmp/shots/".
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    bool ok = true;

    for (const bool large : {false, true}) {
        TestApp app(large ? Profile + "radio7=1\r\n" : Profile);
        // The picture is read at start-up from the program's directory.
        QFile::copy(QStringLiteral(TAKSIVO_DATA_DIR "/front.bmp"), app.dir() + "front.bmp");
        app.t.clock.set(1997, 1, 13, 20, 15, 42);
        app.start();
        TForm1& f = app.form1();
        f.Button2Click();
        app.tick(754);
        // save() stands before && ok, so one failed picture does not stop the later ones from
        // being written.
        ok = save(f, out + (large ? "large-display.png" : "main-window.png")) && ok;
    }

    TestApp app(Profile);
    app.t.clock.set(1997, 1, 13, 20, 15, 42);
    app.start();
    TForm1& f = app.form1();
    app.t.modals.expect<TTidBrugtForm>(
        [&](TTidBrugtForm& notice) { ok = save(notice, out + "notice.png") && ok; });
    f.Button2Click();
    app.tick(300);
    f.Button2Click();
    TKronerIaltForm1& totals = *app.forms().KronerIaltForm1;
    totals.FormActivate();
    ok = save(totals, out + "totals.png") && ok;

    TBeregningForm& setup = *app.forms().BeregningForm;
    // File names in tab order, so tab 0 gives setup-provider.png. The loop's bound must match the
    // number of names.
    const char* pages[] = {"provider", "events", "language", "modem", "start"};
    setup.show();
    for (int tab = 0; tab < 5; ++tab) {
        setup.selectTab(tab);
        setup.focusFirstField();
        ok = save(setup, out + "setup-" + pages[tab] + ".png") && ok;
    }
    setup.close();
    ok = saveSessions(out + "sessions.png") && ok;
    ok = saveBudget(out + "budget.png", out + "budget-alert.png") && ok;
    ok = saveSessions(out + "sessions-period.png", true) && ok;
    return ok ? 0 : 1;
}
