#pragma once

namespace taksivo {

// Makes the pictures compiled into the meter's library available under ":/". They live in a
// static library, so a window that shows one calls this before loading it.
void loadPictures();

} // namespace taksivo
