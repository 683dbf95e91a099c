#pragma once

class QLabel;
class QString;

namespace taksivo {

// Makes the pictures compiled into the meter's library available under ":/". They live in a
// static library, so a window that shows one calls this before loading it.
void loadPictures();

// Puts the picture `resource` into `label` unless it holds one already: a window that is
// not yet open does not decode its picture.
void showPicture(QLabel& label, const QString& resource);

} // namespace taksivo
