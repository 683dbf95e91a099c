// Renders the main windows to PNG files for the README: the normal layout during a session,
// the large display, the price-limit notice, the totals window and each tab of the setup
// dialog.
//   taksivo_screenshots <output directory>
#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/ui/kronerialtform.h"
#include "tests/support/testapp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

using namespace taksivo;
using namespace taksivo::test;

namespace {
const QByteArray Profile = "[Boss]\r\nboss=Tele\r\n[Tele]\r\nstart=0.12\r\nminute=0.47\r\n"
                           "total=184.35\r\ntotalhour=41\r\ntotalminute=12\r\ntotalsecund=7\r\n"
                           "check3=1\r\nbesked=2\r\nprcheck3=0\r\n";

bool save(QWidget& window, const QString& path) {
    window.show();
    QCoreApplication::processEvents();
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication qapp(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: taksivo_screenshots <output directory>\n");
        return 2;
    }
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
    const char* pages[] = {"provider", "events", "language", "modem", "start"};
    setup.show();
    for (int tab = 0; tab < 5; ++tab) {
        setup.selectTab(tab);
        setup.focusFirstField();
        ok = save(setup, out + "setup-" + pages[tab] + ".png") && ok;
    }
    setup.close();
    return ok ? 0 : 1;
}
