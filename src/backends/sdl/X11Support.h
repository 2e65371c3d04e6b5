// The few X11 questions the Linux player asks about windows it does not own (XScreenSaver's window,
// the preview host). X errors about such windows (they may vanish at any moment) are trapped and
// never end the process.
#pragma once
#include <cstdint>

namespace calmora::sdl {

struct X11WindowState {
    bool Exists = false;
    bool Viewable = false;
    int Width = 0;
    int Height = 0;
};

// Replaces the default X error handler (which exits) by one that only records the error. Call
// after SDL's video subsystem is up, which installs its own.
void InstallX11ErrorTrap();

// A connection of our own to the display named by $DISPLAY; closed with the object.
class X11Connection {
public:
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    bool Ok() const { return display_ != nullptr; }
    X11WindowState Query(uint64_t window) const;
    uint64_t Root() const;

private:
    void* display_ = nullptr;
};

}  // namespace calmora::sdl
