#pragma once

namespace taksivo {

// Sends the requests queued for the window system, such as showing a window, now rather than
// when the message loop next waits, so that the desktop can act on them while the program
// goes on working. Does nothing where no X server is used.
void flushWindowSystem();

} // namespace taksivo
