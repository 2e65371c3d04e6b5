// A show on Wayland's layers: the desktop's live wallpaper (background layer, every output) or the
// full-screen show (overlay layer, every output, ended by input), run until it closes.
#pragma once
#include <string>

#include "backends/wayland/LayerSurface.h"
#include "host/FStndAlneScr.h"

namespace calmora::wayland {

struct WaylandShowOptions {
    Layer Where = Layer::Background;
    bool Fps = false;  // each output's frames per second on stderr, once a second
    // A still frame while the machine runs on battery (UPower's word), moving again on mains.
    bool StillOnBattery = false;
    std::string Output;  // the primary output's name (--output); empty: the first announced
};

// Runs the show until SIGTERM or SIGINT (and, on the overlay, input) ends it; outputs that come,
// go or change size or scale start it anew on the outputs as they are. The display must offer
// layer-shell. Returns 0, or 1 when the scene could not be shown or Output names no output (the
// reason on stderr; for an unknown output, the outputs there are).
int RunWaylandShow(WaylandDisplay& display, const ShowEnvironment& environment, const WaylandShowOptions& options,
                   AudioDevice& audio, FallbackSound& fallback);

// The screensaver for Wayland desktops: waits until the compositor says nobody has touched the
// machine for `seconds` (idle inhibitors holding it off), runs the show (on the overlay, ended by
// input), and waits again, until SIGTERM or SIGINT. Returns 1, saying why on stderr, where the
// compositor tells no idleness.
int RunIdleShows(WaylandDisplay& display, int seconds, const ShowEnvironment& environment, const WaylandShowOptions& options,
                 AudioDevice& audio, FallbackSound& fallback);

}  // namespace calmora::wayland
