// The show's pace: frames start at least kFramePeriodMs apart, in the full-screen show, the
// dialog's preview and the Wayland wallpaper alike. The difference of two readings of the
// wrapping millisecond counter is taken unsigned, so the wrap after 49.7 days costs nothing.
#pragma once
#include <cstdint>

#include "platform/TickSource.h"

namespace calmora {

constexpr uint32_t kFramePeriodMs = 32;

class FramePacer {
public:
    // Called after each frame: sleeps what is left of the period since the previous call
    // (nothing before the first frame), then notes the time.
    void FrameDone(TickSource& ticks) {
        if (haveLast_) {
            const uint32_t elapsed = TicksSince(last_, ticks.Now());
            if (elapsed < kFramePeriodMs) ticks.Sleep(kFramePeriodMs - elapsed);
        }
        last_ = ticks.Now();
        haveLast_ = true;
    }

private:
    uint32_t last_ = 0;
    bool haveLast_ = false;
};

}  // namespace calmora
