// The outputs of a Wayland session as GTK sees them, and whether the compositor lets a client put
// surfaces on its layers (layer-shell: KDE, sway and the other wlroots desktops; not GNOME).
#pragma once
#include <string>
#include <vector>

#include "host/ShowView.h"

typedef struct _GdkMonitor GdkMonitor;

namespace calmora::wayland {

struct WaylandOutput {
    GdkMonitor* Monitor = nullptr;  // GDK's, valid while the display lists it
    // In the output's real pixels (its scale factor applied), on a virtual screen whose origin is
    // the first output's top-left corner; the first output is the primary.
    MonitorRect Area;
    int Scale = 1;
    int Number = 0;     // 1 for the first output, as messages name it
    std::string Model;  // what the compositor calls the output's model, for messages
};

enum class WaylandSession {
    LayerShell,    // a Wayland display with layer-shell: the player's surfaces go there
    NoLayerShell,  // a Wayland display without it (GNOME)
    None,          // no Wayland display connects
};

// Connects GTK to $WAYLAND_DISPLAY (never to X11) and says what the compositor offers. Called once,
// before any other GTK call of the process.
WaylandSession OpenWaylandSession();

// The outputs, the first one the compositor announced first.
std::vector<WaylandOutput> ListOutputs();

}  // namespace calmora::wayland
