/*
 * Sets the application's names and icon, then builds the meter's windows one after another and
 * shares raw pointers to them through one table, m_forms. Each window after the splash gets a
 * reference to that table when it is constructed, while later entries are still to be filled in,
 * so a constructor must not use windows that come after its own. The splash is painted first, the
 * main window follows and is passed to the caller's callback, and the rest are built behind it.
 * The unique_ptr members own their windows; the splash deletes itself on closing.
 */
#include "meter/meterapp.h"

#include "meter/core/form1.h"
#include "meter/core/tidbrugtform.h"
#include "meter/settings/beregningform.h"
#include "meter/settings/bossselectionform.h"
#include "meter/ui/creditform.h"
#include "meter/ui/datoform.h"
#include "meter/ui/helpform.h"
#include "meter/ui/infoform.h"
#include "meter/ui/kronerialtform.h"
#include "meter/ui/navneform.h"
#include "meter/ui/omform.h"
#include "meter/ui/pictures.h"
#include "meter/ui/splashform.h"
#include "meter/ui/startform.h"
#include "platform/programtitle.h"
#include "platform/widgets/mnemonics.h"

#include <QApplication>
#include <QIcon>

namespace taksivo {

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("taksivo"));
    // Ties the windows to the desktop entry, for its icon and name in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("dk.quorvel.taksivo"));
    loadPictures();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/taksivo.png")));
}

namespace {
// The slot keeps the ownership; the raw pointer returned goes into m_forms and is valid as long as
// the slot holds the window.
template <class Window>
Window* create(std::unique_ptr<Window>& slot, Forms& forms, const Services& services) {
    slot = std::make_unique<Window>(forms, services);
    return slot.get();
}
} // namespace

MeterApp::MeterApp(const Services& services, const QString& programPath)
    : MeterApp(services, fileLocations(programPath)) {}

MeterApp::MeterApp(const Services& services, const FileLocations& locations,
                   const MainWindowBuilt& mainWindowBuilt)
    : m_altKeys(std::make_unique<AltKeysFilter>()) {
    // Installed on the application object, the filter sees the events of all windows, so a
    // QApplication must exist by now.
    QApplication::instance()->installEventFilter(m_altKeys.get());
    // The splash comes first, before anything else is built, and paints at once.
    auto* splash = new TSplashForm;
    splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash = splash;
    m_forms.SplashForm = splash;
    splash->showAndPaint();

    services.title.setTitle(QStringLiteral("Taksivo"));

    m_form1 = std::make_unique<TForm1>(m_forms, services, locations);
    m_forms.Form1 = m_form1.get();
    if (mainWindowBuilt)
        mainWindowBuilt(*m_form1);
    m_forms.KronerIaltForm = create(m_kronerIaltForm, m_forms, services);
    m_forms.KronerIaltForm1 = create(m_kronerIaltForm1, m_forms, services);
    m_forms.BeregningForm = create(m_beregningForm, m_forms, services);
    m_forms.BossSelectionForm = create(m_bossSelectionForm, m_forms, services);
    m_forms.InfoForm = create(m_infoForm, m_forms, services);
    m_forms.DatoForm = create(m_datoForm, m_forms, services);
    m_forms.TidBrugtForm = create(m_tidBrugtForm, m_forms, services);
    m_forms.HelpForm = create(m_helpForm, m_forms, services);
    m_forms.OmForm = create(m_omForm, m_forms, services);
    m_forms.StartForm = create(m_startForm, m_forms, services);
    m_forms.CreditForm = create(m_creditForm, m_forms, services);
    m_forms.NavneForm = create(m_navneForm, m_forms, services);
}

MeterApp::~MeterApp() {
    // m_splash is null once the splash has closed and deleted itself, and deleting null does
    // nothing.
    delete m_splash.data();
    // The other windows go in the reverse order of their creation; the main window last.
}

} // namespace taksivo
