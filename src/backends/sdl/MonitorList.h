// The monitors of an X server as the full-screen show covers them. SDL 2 reports one display where
// RandR has one output (and never reads Xinerama), so the player asks the server itself: RandR 1.5
// monitors where the server has them, else Xinerama's heads, else the screen.
#pragma once
#include <optional>
#include <vector>

#include "host/ShowView.h"

namespace calmora::sdl {

// The server's answers, each question on its own; X11Monitors.cpp asks a real server.
class MonitorSource {
public:
    virtual ~MonitorSource() = default;
    // RandR 1.5's monitors (XRRGetMonitors), each marked primary or not; nullopt when the server
    // has no RandR or an older one.
    virtual std::optional<std::vector<MonitorRect>> RandrMonitors() = 0;
    // Xinerama's heads in its order; nullopt when the server has no Xinerama or it is inactive.
    virtual std::optional<std::vector<MonitorRect>> XineramaHeads() = 0;
    // The whole screen.
    virtual MonitorRect Screen() = 0;
};

// The monitors, primary first and marked (RandR's primary, else its first monitor; Xinerama's
// head 0), without empty rectangles or repeats (cloned outputs); never empty.
std::vector<MonitorRect> ListMonitors(MonitorSource& source);

}  // namespace calmora::sdl
