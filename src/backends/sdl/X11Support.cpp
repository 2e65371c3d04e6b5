/*
 * Answers questions about windows by their id over a private X connection, with zero or default
 * answers when the display did not open.
 */
#include "backends/sdl/X11Support.h"

#include <X11/Xlib.h>

namespace calmora::sdl {
namespace {

// Xlib ignores the returned value; returning at all is what keeps the process alive.
int TrapXError(Display*, XErrorEvent*) { return 0; }

}  // namespace

void InstallX11ErrorTrap() { XSetErrorHandler(TrapXError); }

X11Connection::X11Connection() { display_ = XOpenDisplay(nullptr); }

X11Connection::~X11Connection() {
    if (display_ != nullptr) XCloseDisplay(static_cast<Display*>(display_));
}

X11WindowState X11Connection::Query(uint64_t window) const {
    X11WindowState state;
    if (display_ == nullptr || window == 0) return state;
    XWindowAttributes attributes{};
    // Zero means failure, as for a vanished window: the state keeps its defaults.
    if (XGetWindowAttributes(static_cast<Display*>(display_), static_cast<Window>(window), &attributes) == 0) return state;
    state.Exists = true;
    state.Viewable = attributes.map_state == IsViewable;
    state.Width = attributes.width;
    state.Height = attributes.height;
    return state;
}

uint64_t X11Connection::Root() const {
    if (display_ == nullptr) return 0;
    return DefaultRootWindow(static_cast<Display*>(display_));
}

}  // namespace calmora::sdl
