// The show window on SDL2: a window of its own (windowed or full screen on the primary display)
// or a foreign X11 window (XScreenSaver's), each frame copied once into the window surface.
#pragma once
#include <cstdint>

#include "host/FStndAlneScr.h"

namespace calmora::sdl {

struct SdlShowOptions {
    // Non-zero: draw into this X11 window (the XScreenSaver forms); input is left to its owner
    // and the show ends when the window goes away.
    uint64_t ForeignWindow = 0;
    // An XScreenSaver form: errors go to stderr instead of a message box, input does not end it.
    bool Hack = false;
    bool Fps = false;
    // Another show of this screen set plays the sound: this one opens no audio device at all.
    bool Silent = false;
};

// Runs one show until its window closes (input, the window manager, SIGTERM or SIGINT). SDL's
// video subsystem must be up.
void RunSdlShow(const ShowEnvironment& environment, const SdlShowOptions& options);

// SIGTERM and SIGINT end a running show through its normal clean-up.
void InstallShowSignalHandlers();

}  // namespace calmora::sdl
