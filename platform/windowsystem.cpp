/*
 * Flushes the xcb connection Qt itself holds, looked up on each call, so nothing is cached across
 * the application's lifetime.
 */
#include "platform/windowsystem.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace taksivo {

void flushWindowSystem() {
#if QT_CONFIG(xcb)
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
#endif
}

} // namespace taksivo
