// The web wallpaper's WebAssembly module (one script with the WebAssembly inside: a page opened
// from file:// fetches nothing beside it): the page's script calls these functions by name.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <span>

#include "backends/web/WallpaperShow.h"

namespace {

calmora::WallpaperShow& Show() {
    static const std::unique_ptr<calmora::WallpaperShow> show = std::make_unique<calmora::WallpaperShow>();
    return *show;
}

}  // namespace

extern "C" {

// The scene's bytes (in the module's memory, still the caller's): 1 when it loaded, else 0 with
// wallpaper_error() telling why.
EMSCRIPTEN_KEEPALIVE int wallpaper_open(const uint8_t* data, int size) {
    return Show().Open(std::span<const uint8_t>(data, size > 0 ? static_cast<size_t>(size) : 0)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* wallpaper_error() { return Show().Error().c_str(); }

EMSCRIPTEN_KEEPALIVE void wallpaper_start(uint32_t seed, uint32_t now, int width, int height, int proportional) {
    Show().Start(seed, now, width, height, proportional != 0);
}

// Draws the frame for the clock reading `now` and returns its RGBA bytes (width x height x 4).
EMSCRIPTEN_KEEPALIVE const uint8_t* wallpaper_step(uint32_t now) {
    Show().StepTo(now);
    return Show().FrameRgba().data();
}

// The rows of the frame the last wallpaper_step or wallpaper_start changed (none when first >
// last): the page puts only these on its canvas.
EMSCRIPTEN_KEEPALIVE int wallpaper_changed_first_row() { return Show().ChangedFirstRow(); }

EMSCRIPTEN_KEEPALIVE int wallpaper_changed_last_row() { return Show().ChangedLastRow(); }

EMSCRIPTEN_KEEPALIVE int wallpaper_width() { return Show().Width(); }

EMSCRIPTEN_KEEPALIVE int wallpaper_height() { return Show().Height(); }

}  // extern "C"
