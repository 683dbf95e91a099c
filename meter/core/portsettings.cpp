#include "meter/core/portsettings.h"

#include "platform/inifile.h"

namespace taksivo {

PortMap readPortMap(IniFile& file) {
    // Every number the stored port can hold.
    constexpr int LastPort = 255;
    PortMap ports;
    const QString section = QStringLiteral("Ports");
    for (int port = 0; port <= LastPort; ++port) {
        const QString device = file.readString(section, QStringLiteral("com%1").arg(port), {});
        if (!device.isEmpty())
            ports.mapped[port] = device;
    }
    return ports;
}

} // namespace taksivo
