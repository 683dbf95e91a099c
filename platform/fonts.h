#pragma once

#include <QFont>

namespace taksivo {

// The desktop's sans-serif face at the given pixel size, in place of the old "MS Sans Serif".
QFont sansFont(int pixelSize, bool bold = false);

// The face of the large display: a bold digital face where one is installed, else a bold
// sans serif, 60 pixels high.
QFont largeDisplayFont();

} // namespace taksivo
