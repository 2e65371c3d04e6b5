// The show's clock on Wayland: the system's, whose Sleep keeps GLib's main loop running (the
// compositor's events, the battery's D-Bus) instead of blocking the thread. A key typed while the
// show waits for its next frame then reaches it at once: a virtual keyboard (wtype, an on-screen
// keyboard) may come, type and go within a few milliseconds, and a client that reads nothing for
// the rest of the 32 ms frame period never gets its keyboard in time to hear the key.
#pragma once
#include "platform/TickSource.h"

namespace calmora::wayland {

class AwakeTicks final : public TickSource {
public:
    uint32_t Now() override { return SystemTicks().Now(); }
    void Sleep(uint32_t ms) override;
};

}  // namespace calmora::wayland
