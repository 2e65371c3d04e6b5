// The configuration dialog on GTK 3: the controls, captions and places of the dialog's layout,
// routed to TfmCOnfig's handlers.
#pragma once
#include "host/FConfig.h"

namespace calmora::sdl {

// Shows the dialog and runs its loop until it closes. Returns 1 when no display can be opened.
int RunGtkConfig(const ConfigEnvironment& environment);

}  // namespace calmora::sdl
