/*
 * Reads the three lock indicators from the X server when built with X11 support and running on it;
 * otherwise it returns nothing.
 */
#include "frontend/mainwindow/lock_keys.h"

#include <QGuiApplication>

#if defined(QB_HAVE_X11) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace qb {

std::optional<LockKeys> queryLockKeys() {
#if defined(QB_HAVE_X11) && QT_CONFIG(xcb)
    // Null before the application object exists or when Qt runs on another platform such as
    // Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    // The indicators by name: their bit positions differ between keyboard maps.
    auto indicator = [display](const char* name) {
        Bool on = False;
        const Atom atom = XInternAtom(display, name, False);
        // An indicator the keyboard map lacks counts as off, without failing the whole query.
        if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
            return false;
        return on == True;
    };
    return LockKeys{indicator("Num Lock"), indicator("Caps Lock"), indicator("Scroll Lock")};
#else
    return std::nullopt;
#endif
}

} // namespace qb
