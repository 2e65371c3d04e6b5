// The outputs of a Wayland session as the show places them, and whether the compositor lets a
// client put surfaces on its layers (layer-shell: KDE, sway and the other wlroots desktops; not
// GNOME).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "host/ShowView.h"

struct wl_output;

namespace calmora::wayland {

class WaylandDisplay;

struct WaylandOutput {
    wl_output* Handle = nullptr;  // the display's, valid while it lists the output
    // In the output's real pixels (its scale factor applied), on a virtual screen whose origin is
    // the primary output's top-left corner.
    MonitorRect Area;
    int Scale = 1;
    int Number = 0;     // 1 for the primary, as messages name it
    std::string Name;   // what the compositor calls the output ("HEADLESS-1", "DP-2")
    std::string Model;
};

enum class WaylandSession {
    LayerShell,    // a Wayland display with layer-shell: the player's surfaces go there
    NoLayerShell,  // a Wayland display without it (GNOME)
    None,          // no Wayland display connects
};

WaylandSession SessionOf(const WaylandDisplay* display);

// The outputs, the primary first: the one named `primary`, else the first the compositor
// announced. Empty when `primary` names none of them.
std::vector<WaylandOutput> ListOutputs(const WaylandDisplay& display, const std::string& primary = {});

// The outputs' names, "HEADLESS-1, HEADLESS-2", for a message.
std::string OutputNames(const WaylandDisplay& display);

}  // namespace calmora::wayland
