#pragma once

#include "platform/carrier.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filechooser.h"
#include "platform/modules.h"
#include "platform/notifications.h"
#include "platform/printing.h"
#include "platform/programstart.h"
#include "platform/programtitle.h"
#include "platform/savefiledialog.h"
#include "platform/services.h"

#include <QCoreApplication>

namespace taksivo {

// The real platform services of the desktop, owned in one place for the program's lifetime.
// Made once the application object exists.
class DesktopServices {
public:
    const Services& services() const { return m_services; }
    DesktopProgramTitle& title() { return m_title; }
    DesktopNotifications& notifications() { return m_notifications; }

private:
    SystemClock m_clock;
    SerialCarrierLine m_carrier;
    DetachedProgramStarter m_programs;
    DesktopMessageBoxes m_messages;
    DesktopModalRunner m_modals;
    DesktopProgramTitle m_title;
    QtPrinting m_printing;
    DesktopFileChooser m_files;
    DesktopSaveFileDialog m_saveFiles;
    FolderModules m_modules{FolderModules::forProgramIn(QCoreApplication::applicationDirPath())};
    // Falls back to the message of the tray icon that the program title shows.
    DesktopNotifications m_notifications{QDBusConnection::sessionBus(),
                                         [this](const QString& title, const QString& text) {
                                             return m_title.showTrayMessage(title, text);
                                         }};
    const Services m_services{m_clock,     m_carrier, m_programs,     m_messages,
                              m_modals,    m_title,   m_printing,     m_files,
                              m_saveFiles, m_modules, m_notifications};
};

} // namespace taksivo
