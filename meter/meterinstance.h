#pragma once

class QWidget;

namespace taksivo {

class InstanceLock;
class MessageBoxes;

// Takes the settings file for this meter. When another meter holds it, that one is asked to
// come to the front and the user is told so in the language the file names; this meter must
// then end without saving anything, and false is returned. Where no lock file can be made,
// the meter runs without one.
bool claimSettingsFile(InstanceLock& lock, MessageBoxes& messages);

// Brings `window` to the front, as far as the desktop allows, whenever a second meter on
// the same settings file asks for it, from now on.
void comeForwardOnRequest(InstanceLock& lock, QWidget& window);

} // namespace taksivo
