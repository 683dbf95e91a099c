#pragma once

#include "meter/core/filelocations.h"
#include "meter/forms.h"
#include "platform/services.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace taksivo {

// The application's name and icon, set once before the meter is built. No display name: the
// desktop would append it to every window caption.
void setUpApplication();

// Creates every window of the meter once, in the order the start-up requires, and owns them
// until the program ends.
class MeterApp {
public:
    // Runs once the main window is built, before the other windows are: the program shows the
    // main window there, so that the desktop maps it while the rest are built. Nothing reaches
    // a window before the message loop runs, and by then every window exists.
    using MainWindowBuilt = std::function<void(TForm1&)>;

    // The files are looked for as fileLocations() finds them for `programPath`.
    MeterApp(const Services& services, const QString& programPath);
    MeterApp(const Services& services, const FileLocations& locations,
             const MainWindowBuilt& mainWindowBuilt = {});
    ~MeterApp();
    MeterApp(const MeterApp&) = delete;
    MeterApp& operator=(const MeterApp&) = delete;

    Forms& forms() { return m_forms; }
    TForm1& form1() { return *m_forms.Form1; }

private:
    // Alt and a letter never type into a field of any window.
    std::unique_ptr<QObject> m_altKeys;
    Forms m_forms;
    QPointer<QWidget> m_splash;
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TKronerIaltForm> m_kronerIaltForm;
    std::unique_ptr<TKronerIaltForm1> m_kronerIaltForm1;
    std::unique_ptr<TBeregningForm> m_beregningForm;
    std::unique_ptr<TBossSelectionForm> m_bossSelectionForm;
    std::unique_ptr<TInfoForm> m_infoForm;
    std::unique_ptr<TDatoForm> m_datoForm;
    std::unique_ptr<TTidBrugtForm> m_tidBrugtForm;
    std::unique_ptr<THelpForm> m_helpForm;
    std::unique_ptr<TOmForm> m_omForm;
    std::unique_ptr<TStartForm> m_startForm;
    std::unique_ptr<TCreditForm> m_creditForm;
    std::unique_ptr<TNavneForm> m_navneForm;
};

} // namespace taksivo
