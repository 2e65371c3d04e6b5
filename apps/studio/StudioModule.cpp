// The studio's WebAssembly module: the page's JavaScript calls these functions by name. The
// module holds one session, the scene being edited in this page.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/web/StudioSession.h"

namespace {

calmora::StudioSession& Session() {
    static const std::unique_ptr<calmora::StudioSession> session = std::make_unique<calmora::StudioSession>();
    return *session;
}

std::vector<uint8_t> Bytes(const uint8_t* data, int size) {
    if (data == nullptr || size <= 0) return {};
    return {data, data + size};
}

}  // namespace

extern "C" {

// The file's bytes (in the module's memory, still the caller's) and its name for messages.
// 1 when the scene opened; 0 with studio_error() telling why, the open scene kept.
EMSCRIPTEN_KEEPALIVE int studio_open_scene(const uint8_t* data, int size, const char* name) {
    return Session().OpenScene(Bytes(data, size), name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int studio_open_photo(const uint8_t* data, int size, const char* name) {
    return Session().OpenPhoto(Bytes(data, size), name) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* studio_error() { return Session().Error().c_str(); }

EMSCRIPTEN_KEEPALIVE const char* studio_title() { return Session().Project().Title.c_str(); }

EMSCRIPTEN_KEEPALIVE void studio_start(uint32_t seed, uint32_t now) { Session().Start(seed, now); }

// Draws the frame for the clock reading `now` and returns its RGBA bytes (width x height x 4).
EMSCRIPTEN_KEEPALIVE const uint8_t* studio_step(uint32_t now) {
    Session().StepTo(now);
    return Session().FrameRgba().data();
}

EMSCRIPTEN_KEEPALIVE const uint8_t* studio_frame() { return Session().FrameRgba().data(); }

EMSCRIPTEN_KEEPALIVE int studio_width() { return Session().Width(); }

EMSCRIPTEN_KEEPALIVE int studio_height() { return Session().Height(); }

}  // extern "C"
