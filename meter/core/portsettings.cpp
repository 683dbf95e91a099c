/*
 * Collects the device names of section Ports into a PortMap, leaving out ports whose entry is
 * empty.
 */
#include "meter/core/portsettings.h"

#include "platform/inifile.h"

namespace taksivo {

PortMap readPortMap(IniFile& file, int storedPort) {
    PortMap ports;
    const auto read = [&](int port) {
        const QString device =
            file.readString(QStringLiteral("Ports"), QStringLiteral("com%1").arg(port), {});
        if (!device.isEmpty())
            ports.mapped[port] = device;
    };
    for (int port = 1; port <= 4; ++port)
        read(port);
    // A stored 7 gets com7 looked up as well; 1 to 4 are already read.
    if (storedPort < 1 || storedPort > 4)
        read(storedPort);
    return ports;
}

} // namespace taksivo
