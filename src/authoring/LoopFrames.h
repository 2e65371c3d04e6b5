// The frames of a video loop in order, as `calmora video` encodes them and the studio's loop
// download too: render's frames from the plan's first one at its step, the first FadeFrames of
// them cross-faded from the frames that follow the loop's end (a second show, a loop's length
// ahead).
#pragma once
#include <cstdint>

#include "authoring/VideoLoop.h"
#include "engine/uAnimEngine.h"
#include "platform/Bitmap32.h"
#include "platform/TickSource.h"

namespace calmora {

// A prepared show that takes its turns at the one process-wide generator: two of them (or one
// and anything else drawing numbers between its steps) step in turns and each draws the numbers
// it would draw alone. Made right after the show's Prepare, whose generator state it takes over.
class ShowInTurn {
public:
    ShowInTurn(FakeTickSource& clock, TAnimEngine& engine);
    void SetStepMs(int32_t stepMs) { stepMs_ = stepMs; }
    const Bitmap32& Next();
    void Skip(int64_t frames);

private:
    FakeTickSource& clock_;
    TAnimEngine& engine_;
    uint32_t random_;
    int32_t stepMs_ = 0;
};

class LoopFrames {
public:
    // Both shows fresh from Prepare, their steps set to the plan's; `ahead` only when the plan fades.
    LoopFrames(ShowInTurn& run, ShowInTurn* ahead, const LoopPlan& plan);
    // Video frame i, for i from 0 to the plan's Frames - 1, one call each.
    const Bitmap32& Next();

private:
    ShowInTurn& run_;
    ShowInTurn* ahead_;
    int64_t fadeFrames_;
    int64_t index_ = 0;
    Bitmap32 faded_;
};

// What PlanLoop needs to know of a prepared show.
LoopRequest LoopRequestOf(const TAnimEngine& engine, int fps, int maxSeconds);

}  // namespace calmora
