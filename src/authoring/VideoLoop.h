// Which frames of a scene make a video that loops without a seam, and at what clock step.
//
// The water repeats exactly: every row's angle is the phase plus a fixed amount, and the phase moves
// by the same whole number of degrees each step, so a region's displacements come back when its
// phase has moved by a whole multiple of the angles its cosines repeat over. Snow and rain do not
// repeat (they draw random numbers every frame): their loop cross-fades its last second into its
// first.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/Bitmap32.h"
#include "scene/uCommonConst.h"

namespace calmora {

struct LoopRequest {
    std::array<TWaveParam, kRegionCount> Waves{};
    std::array<bool, kRegionCount> RegionUsed{};  // the mask holds the region
    int32_t SpeedPercent = 100;                   // the engine's
    int Fps = 30;
    int MaxSeconds = 60;
    bool Weather = false;  // snow or rain falls
};

struct LoopPlan {
    int32_t StepMs = 0;      // the fake clock's step before every frame
    int64_t Frames = 0;      // video frames in the loop
    int64_t FirstFrame = 1;  // the render frame (counted from 1) that is video frame 1
    int64_t FadeFrames = 0;  // the frames after the loop that fade into its first ones
    int64_t WaterPeriod = 1; // frames after which the water repeats (1 when nothing moves)
};

// The whole-millisecond step nearest to one video frame at `fps`.
int32_t NominalStepMs(int fps);

// Frames after which region `r`'s displacements repeat at `stepMs`: 1 when it does not move,
// 0 when that is more than `limit` frames.
int64_t RegionPeriodFrames(const LoopRequest& request, int region, int32_t stepMs, int64_t limit);

// Steps before every row of a region has an angle of one sign for good (0 when it has from the
// start): the engine takes the remainder of a negative angle towards zero, which mirrors the
// pattern, so the repetition holds only on one side of zero.
int64_t OneSignWarmUpSteps(const LoopRequest& request, int region, int32_t stepMs);

// The loop nearest to the nominal speed that fits within MaxSeconds; false with `why` when none does.
bool PlanLoop(const LoopRequest& request, LoopPlan& plan, std::string& why);

// Video frame `index` (from 0) of a loop with weather, while index < plan.FadeFrames: the frame that
// follows the loop's last one (`after`, render frame FirstFrame + Frames + index) fading into the
// loop's own (`start`), which it shows a little more of every frame. The water is the same in both.
void CrossFade(const Bitmap32& after, const Bitmap32& start, int64_t index, int64_t fadeFrames, Bitmap32& out);

// A plain recording of `seconds`: render's frames from 1 at the nominal step.
LoopPlan PlanRecording(int fps, int seconds);

}  // namespace calmora
