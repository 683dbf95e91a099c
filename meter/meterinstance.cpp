#include "meter/meterinstance.h"

#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/instancelock.h"

#include <QDir>
#include <QWidget>

namespace taksivo {

bool claimSettingsFile(InstanceLock& lock, MessageBoxes& messages) {
    // Where no lock can be made, nothing can be saved either; the meter runs all the same.
    if (lock.acquire() != InstanceLock::Claim::Busy)
        return true;
    lock.raiseHolder();
    // Only read: the file belongs to the running meter.
    IniFile file(lock.settingsFile());
    const bool danish = file.readInteger(QStringLiteral("Sprog"), QStringLiteral("sprog"), 0) == 0;
    const QString path = QDir::toNativeSeparators(lock.settingsFile());
    messages.information(
        nullptr,
        danish ? QStringLiteral("Taksivo kører allerede med indstillingerne i %1.").arg(path)
               : QStringLiteral("Taksivo is already running with the settings in %1.").arg(path));
    return false;
}

void comeForwardOnRequest(InstanceLock& lock, QWidget& window) {
    QObject::connect(&lock, &InstanceLock::raiseRequested, &window, [&window] {
        window.showNormal();
        window.raise();
        window.activateWindow();
    });
    lock.listen();
}

} // namespace taksivo
