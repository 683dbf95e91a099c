#pragma once

#include <QFont>

namespace taksivo {

// The desktop's sans-serif face at the given pixel size, in place of the old "MS Sans Serif".
QFont sansFont(int pixelSize, bool bold = false);

// The face of the large display: a bold digital face where one is installed, else a bold
// sans serif, 60 pixels high.
QFont largeDisplayFont();

// How many times larger than the one the windows were laid out for (12 pixels, a 9-point font
// at 96 dots per inch) the desktop's font is, `pixels` high: 1 for that size or a smaller one,
// else in steps of a quarter, at most 4. 18 pixels give 1.5, 24 give 2.
double desktopFontScale(int pixels);

// Makes every window follow the desktop's font size, its layout in proportion: where the
// desktop's font is larger than the one the windows were laid out for, the program is started
// again in place of itself, drawn that much larger throughout, with the desktop's font at its
// own size. Run right after the application object is made, before any window. In the
// program started again it only sets the font and returns; it returns too where there is
// nothing to do or the program cannot be started again.
void followDesktopFont(char* argv[]);

} // namespace taksivo
