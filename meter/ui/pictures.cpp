#include "meter/ui/pictures.h"

#include <QtGlobal>

// Outside any namespace, as the resource macro requires.
static void initResources() {
    Q_INIT_RESOURCE(resources);
}

namespace taksivo {

void loadPictures() {
    initResources(); // registering again does nothing
}

} // namespace taksivo
