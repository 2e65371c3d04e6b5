// The monitors of the X server named by $DISPLAY, as ListMonitors chooses them; the screen alone
// when the display cannot be opened.
#pragma once
#include <vector>

#include "host/ShowView.h"

namespace calmora::sdl {

std::vector<MonitorRect> X11Monitors();

}  // namespace calmora::sdl
