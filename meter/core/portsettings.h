#pragma once

#include "platform/carrier.h"

namespace taksivo {

class IniFile;

// The devices the port numbers stand for, from the section "Ports" of the settings file
// ("com1=/dev/ttyACM0", "com2=net:ppp0"). The user writes that section; the meter only reads
// it, so files without it stay as they are.
PortMap readPortMap(IniFile& file);

} // namespace taksivo
