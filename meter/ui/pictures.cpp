#include "meter/ui/pictures.h"

#include <QLabel>
#include <QPixmap>
#include <QtGlobal>

// Outside any namespace, as the resource macro requires.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace taksivo {

void loadPictures() {
    initResources(); // registering again does nothing
}

void showPicture(QLabel& label, const QString& resource) {
    if (label.pixmap().isNull())
        label.setPixmap(QPixmap(resource));
}

} // namespace taksivo
