/*
 * Steps shows one frame at a time and hands out the frames of a loop. Before each step ShowInTurn
 * puts its own generator state back, and afterwards it saves the new one, so two shows can be
 * interleaved. LoopFrames first skips its shows to their starting points, then blends the opening
 * frames from both.
 */
#include "authoring/LoopFrames.h"

#include "platform/Random.h"

namespace calmora {

ShowInTurn::ShowInTurn(FakeTickSource& clock, TAnimEngine& engine)
    : clock_(clock), engine_(engine), random_(CurrentRandSeed()) {}

const Bitmap32& ShowInTurn::Next() {
    RandSeed(random_);
    clock_.Advance(static_cast<uint32_t>(stepMs_));
    engine_.Step();
    random_ = CurrentRandSeed();
    return engine_.GetOutput();
}

void ShowInTurn::Skip(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) Next();
}

LoopFrames::LoopFrames(ShowInTurn& run, ShowInTurn* ahead, const LoopPlan& plan)
    : run_(run), ahead_(plan.FadeFrames > 0 ? ahead : nullptr), fadeFrames_(ahead_ ? plan.FadeFrames : 0) {
    // The loop's length on top keeps this show one loop ahead: with FirstFrame 151 and Frames 150
    // it skips 300 frames and next gives 301.
    if (ahead_) ahead_->Skip(plan.FirstFrame - 1 + plan.Frames);
    run_.Skip(plan.FirstFrame - 1);
}

const Bitmap32& LoopFrames::Next() {
    const Bitmap32& frame = run_.Next();
    const int64_t i = index_++;
    if (i >= fadeFrames_) return frame;
    CrossFade(ahead_->Next(), frame, i, fadeFrames_, faded_);
    return faded_;
}

LoopRequest LoopRequestOf(const TAnimEngine& engine, int fps, int maxSeconds) {
    LoopRequest request;
    for (size_t r = 0; r < kRegionCount; ++r) {
        request.Waves[r] = *engine.Waves[r];
        request.RegionUsed[r] = engine.FirstRow[r] <= engine.LastRow[r];
    }
    request.SpeedPercent = engine.SpeedPercent;
    request.Fps = fps;
    request.MaxSeconds = maxSeconds;
    request.Weather = engine.WeatherOn;
    return request;
}

}  // namespace calmora
