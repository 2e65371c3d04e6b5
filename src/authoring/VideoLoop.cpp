#include "authoring/VideoLoop.h"

#include <cstdlib>
#include <numeric>

#include "engine/uAnimEngine.h"

namespace calmora {
namespace {

// Shortest loops: a second without weather; with it five, so that the cross-fade (a second) is a
// small part of the loop. Longer loops are whole repetitions of the water's period.
constexpr int kShortestSecondsCalm = 1;
constexpr int kShortestSecondsWeather = 5;
// How far the step may move from the nominal one: a tenth of it, at least a millisecond.
constexpr int32_t kMostStepChangeTenths = 1;

bool Moves(const LoopRequest& request, int region, int32_t stepMs) {
    const TWaveParam& w = request.Waves[static_cast<size_t>(region)];
    return request.RegionUsed[static_cast<size_t>(region)] && w.Period > 0 && w.Amplitude != 0 &&
           (w.HorzRipple != 0 || w.VertRipple != 0) && PhaseAdvance(w, stepMs, request.SpeedPercent) != 0;
}

// lcm(a, b), or 0 when it exceeds `limit` (a and b at least 1).
int64_t LcmUpTo(int64_t a, int64_t b, int64_t limit) {
    const int64_t m = a / std::gcd(a, b);
    if (m > limit / b) return 0;
    return m * b;
}

}  // namespace

int32_t NominalStepMs(int fps) { return static_cast<int32_t>((1000 + fps / 2) / fps); }

int64_t RegionPeriodFrames(const LoopRequest& request, int region, int32_t stepMs, int64_t limit) {
    if (!Moves(request, region, stepMs)) return 1;
    const TWaveParam& w = request.Waves[static_cast<size_t>(region)];
    // The up/down displacement is the cosine of the angle's remainder by Period, the sideways one
    // of its remainder by 360: the pattern repeats when the phase has moved by a multiple of both
    // (of those the region uses). And by an even number: an angle is rounded half to even, so a
    // row whose exact angle ends in one half moves by the same amount only when the shift is even.
    int64_t degrees = 2;
    if (w.VertRipple != 0) degrees = std::lcm(degrees, static_cast<int64_t>(w.Period));
    if (w.HorzRipple != 0) degrees = std::lcm(degrees, int64_t{360});
    // Each frame moves the phase by `step` degrees; after n frames it has moved n * step, a multiple
    // of `degrees` first when n = degrees / gcd(step, degrees).
    const int64_t step = std::llabs(PhaseAdvance(w, stepMs, request.SpeedPercent));
    const int64_t frames = degrees / std::gcd(step, degrees);
    return frames <= limit ? frames : 0;
}

int64_t OneSignWarmUpSteps(const LoopRequest& request, int region, int32_t stepMs) {
    if (!Moves(request, region, stepMs)) return 0;
    const TWaveParam& w = request.Waves[static_cast<size_t>(region)];
    // A row's angle is the phase plus (rows below it / height) * WaveCount * Period at most, with
    // WaveCount's sign, perspective only lowering it. Crests travelling down (Direction non-zero,
    // the phase growing) with a positive WaveCount start at or above zero and stay there. Otherwise
    // the phase must first move past the largest such amount (one more for the rounding): with
    // crests travelling up (Direction 0) the phase falls, and every angle ends up below zero.
    if (w.Direction != 0 && w.WaveCount >= 0) return 0;
    const int64_t reach = std::llabs(static_cast<int64_t>(w.WaveCount) * w.Period) + 1;
    const int64_t step = std::llabs(PhaseAdvance(w, stepMs, request.SpeedPercent));
    return (reach + step - 1) / step;
}

bool PlanLoop(const LoopRequest& request, LoopPlan& plan, std::string& why) {
    const int64_t mostFrames = static_cast<int64_t>(request.MaxSeconds) * request.Fps;
    const int32_t nominal = NominalStepMs(request.Fps);
    const int32_t mostChange = std::max<int32_t>(1, nominal * kMostStepChangeTenths / 10);
    // Steps nearest the nominal one first; of two as near, the shorter loop.
    for (int32_t change = 0; change <= mostChange; ++change) {
        bool found = false;
        LoopPlan best;
        for (const int32_t stepMs : {nominal - change, nominal + change}) {
            if (stepMs < 1) continue;
            int64_t period = 1;
            int64_t warmUp = 0;
            for (int r = 0; r < kRegionCount && period != 0; ++r) {
                const int64_t frames = RegionPeriodFrames(request, r, stepMs, mostFrames);
                period = frames == 0 ? 0 : LcmUpTo(period, frames, mostFrames);
                warmUp = std::max(warmUp, OneSignWarmUpSteps(request, r, stepMs));
            }
            if (period == 0) continue;
            if (found && period >= best.WaterPeriod) continue;
            found = true;
            best.StepMs = stepMs;
            best.WaterPeriod = period;
            const int64_t shortest = static_cast<int64_t>(request.Weather ? kShortestSecondsWeather : kShortestSecondsCalm) * request.Fps;
            const int64_t repeats = (shortest + period - 1) / period;
            best.Frames = period * repeats <= mostFrames ? period * repeats : period;
            // A water pixel whose displaced source lies outside its region is left as the frame
            // before had it, so a frame depends on the ones before: only after one whole period of
            // the repeating phases has every pixel the history it will have one period later.
            best.FirstFrame = 1 + warmUp + (period > 1 ? period : 0);
            best.FadeFrames = request.Weather ? std::min<int64_t>(request.Fps, best.Frames) : 0;
        }
        if (found) {
            plan = best;
            return true;
        }
    }
    why = "no seamless loop of at most " + std::to_string(request.MaxSeconds) +
          " seconds at about this speed: raise --max-seconds, change --fps or --speed, or record a plain video "
          "with --seconds";
    return false;
}

void CrossFade(const Bitmap32& after, const Bitmap32& start, int64_t index, int64_t fadeFrames, Bitmap32& out) {
    // Weights (index + 1) / (fadeFrames + 1): neither end shows one frame alone, so the step into
    // the fade and the step out of it are as small as the steps within it.
    const auto alpha = static_cast<int>((index + 1) * 255 / (fadeFrames + 1));
    if (out.Width() != start.Width() || out.Height() != start.Height()) out.SetSizeForOverwrite(start.Width(), start.Height());
    for (int y = 0; y < start.Height(); ++y) {
        const uint32_t* from = after.Row(y);
        const uint32_t* to = start.Row(y);
        uint32_t* row = out.Row(y);
        for (int x = 0; x < start.Width(); ++x) row[x] = BlendOver(to[x], from[x], alpha);
    }
}

LoopPlan PlanRecording(int fps, int seconds) {
    LoopPlan plan;
    plan.StepMs = NominalStepMs(fps);
    plan.Frames = static_cast<int64_t>(fps) * seconds;
    return plan;
}

}  // namespace calmora
