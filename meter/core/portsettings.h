#pragma once

#include "platform/carrier.h"

namespace taksivo {

class IniFile;

// The devices that the port numbers 1 to 4 of the setup dialog and the stored `port` stand
// for, from the section "Ports" of the settings file ("com1=/dev/ttyACM0", "com2=net:ppp0").
// The user writes that section; the meter only reads it, so files without it stay as they are.
PortMap readPortMap(IniFile& file, int storedPort);

} // namespace taksivo
