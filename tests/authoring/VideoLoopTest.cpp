#include <gtest/gtest.h>

#include "authoring/VideoLoop.h"
#include "support/EngineFixture.h"

namespace calmora {
namespace {

using test::EngineScene;

TWaveParam Wave(int32_t speed, int32_t period, int32_t direction, bool vertical = true, bool sideways = true) {
    TWaveParam w;
    w.Amplitude = 4;
    w.WaveCount = 3;
    w.Speed = speed;
    w.Direction = direction;
    w.Period = period;
    w.VertRipple = vertical ? 1 : 0;
    w.HorzRipple = sideways ? 1 : 0;
    return w;
}

LoopRequest OneRegion(const TWaveParam& wave) {
    LoopRequest request;
    request.Waves[0] = wave;
    request.RegionUsed[0] = true;
    return request;
}

TEST(VideoLoop, TheStepIsTheWholeMillisecondNearestToAFrame) {
    EXPECT_EQ(NominalStepMs(30), 33);
    EXPECT_EQ(NominalStepMs(25), 40);
    EXPECT_EQ(NominalStepMs(60), 17);
    EXPECT_EQ(NominalStepMs(1), 1000);
}

TEST(VideoLoop, ARegionRepeatsWhenItsPhaseHasMovedByAMultipleOfPeriodAnd360) {
    // Speed 40 at 33 ms: 26.4, rounded to 26 degrees a step. Period 120 and 360: 360 degrees, first
    // reached by 26 * n at n = 360 / gcd(26, 360) = 180.
    const LoopRequest request = OneRegion(Wave(40, 120, 1));
    EXPECT_EQ(RegionPeriodFrames(request, 0, 33, 100000), 180);
    // Up and down only: Period 120 alone, 120 / gcd(26, 120) = 60.
    EXPECT_EQ(RegionPeriodFrames(OneRegion(Wave(40, 120, 1, true, false)), 0, 33, 100000), 60);
    // An odd period is doubled: a row whose angle is a half before rounding moves evenly only so.
    // Speed 50 at 50 ms: 50 degrees; Period 45 gives 90, 90 / gcd(50, 90) = 9.
    EXPECT_EQ(RegionPeriodFrames(OneRegion(Wave(50, 45, 1, true, false)), 0, 50, 100000), 9);
    // Beyond the limit: none.
    EXPECT_EQ(RegionPeriodFrames(request, 0, 33, 179), 0);
    // Still water, or a region the mask does not use, repeats every frame.
    EXPECT_EQ(RegionPeriodFrames(OneRegion(Wave(0, 120, 1)), 0, 33, 100000), 1);
    LoopRequest unused = request;
    unused.RegionUsed[0] = false;
    EXPECT_EQ(RegionPeriodFrames(unused, 0, 33, 100000), 1);
}

TEST(VideoLoop, TheSpeedPercentScalesThePhaseStepAsTheEngineDoes) {
    // 40 * 33 / 50 * 50 % = 13.2 -> 13 degrees: 360 / gcd(13, 360) = 360 frames.
    LoopRequest request = OneRegion(Wave(40, 360, 1));
    request.SpeedPercent = 50;
    EXPECT_EQ(RegionPeriodFrames(request, 0, 33, 100000), 360);
}

TEST(VideoLoop, TheNominalStepIsKeptWhenItsLoopFits) {
    LoopRequest request = OneRegion(Wave(40, 120, 1));
    LoopPlan plan;
    std::string why;
    ASSERT_TRUE(PlanLoop(request, plan, why)) << why;
    EXPECT_EQ(plan.StepMs, 33);
    EXPECT_EQ(plan.WaterPeriod, 180);
    EXPECT_EQ(plan.Frames, 180);
    // Crests travel down: no warm-up, one period to settle the pixels a frame leaves as they were.
    EXPECT_EQ(plan.FirstFrame, 1 + 180);
    EXPECT_EQ(plan.FadeFrames, 0);
}

TEST(VideoLoop, TheStepMovesAMillisecondWhenTheNominalLoopIsTooLong) {
    // 33 ms: 180 frames, 32 ms: 25.6 -> 26 degrees, 180 frames; neither fits 3 s (90 frames).
    // 34 ms: 27.2 -> 27 degrees, 360 / gcd(27, 360) = 40 frames.
    LoopRequest request = OneRegion(Wave(40, 120, 1));
    request.MaxSeconds = 3;
    LoopPlan plan;
    std::string why;
    ASSERT_TRUE(PlanLoop(request, plan, why)) << why;
    EXPECT_EQ(plan.StepMs, 34);
    EXPECT_EQ(plan.WaterPeriod, 40);
    EXPECT_EQ(plan.Frames, 40);
}

TEST(VideoLoop, AShortPeriodRepeatsUntilTheLoopLastsASecond) {
    // Speed 90 at 40 ms: 72 degrees, 360 / 72 = 5 frames; 25 frames a second: 25 frames.
    LoopRequest request = OneRegion(Wave(90, 360, 1));
    request.Fps = 25;
    LoopPlan plan;
    std::string why;
    ASSERT_TRUE(PlanLoop(request, plan, why)) << why;
    EXPECT_EQ(plan.WaterPeriod, 5);
    EXPECT_EQ(plan.Frames, 25);
    // Weather: five seconds, with a second's cross-fade.
    request.Weather = true;
    ASSERT_TRUE(PlanLoop(request, plan, why)) << why;
    EXPECT_EQ(plan.Frames, 125);
    EXPECT_EQ(plan.FadeFrames, 25);
}

TEST(VideoLoop, NoLoopWithinTheLimitIsRefusedWithAReason) {
    // Period 359 and 360: 128880 degrees, at 26 or 27 degrees a step many minutes.
    LoopRequest request = OneRegion(Wave(40, 359, 1));
    request.MaxSeconds = 5;
    LoopPlan plan;
    std::string why;
    EXPECT_FALSE(PlanLoop(request, plan, why));
    EXPECT_NE(why.find("--max-seconds"), std::string::npos);
}

TEST(VideoLoop, CrestsTravellingUpStartOnceEveryAngleIsBelowZero) {
    // Direction 0: the phase falls by 26 a step from 0. Angles reach up to WaveCount * Period =
    // 300 above the phase, so the loop starts once the phase is at or below -301: after 12 steps.
    const LoopRequest request = OneRegion(Wave(40, 100, 0));
    EXPECT_EQ(OneSignWarmUpSteps(request, 0, 33), 12);
    EXPECT_EQ(OneSignWarmUpSteps(OneRegion(Wave(40, 100, 1)), 0, 33), 0);
    LoopPlan plan;
    std::string why;
    ASSERT_TRUE(PlanLoop(request, plan, why)) << why;
    EXPECT_EQ(plan.FirstFrame, 1 + 12 + plan.WaterPeriod);
}

// The plan against the engine itself: video frame 1 and the frame one loop later are the same,
// bit for bit, in a scene whose regions are ragged (pixels left as the frame before had them),
// jittered, in perspective, one with crests travelling up and a period other than 360.
TEST(VideoLoop, TheFrameAfterTheLastIsTheFirstOneInTheEngine) {
    std::vector<std::string> mask;
    for (int y = 0; y < 60; ++y) {
        std::string row(48, '0');
        for (int x = 0; x < 48; ++x) {
            if (y >= 20 && y < 40 && x >= 4 + y % 5 && x < 44 - y % 3) row[static_cast<size_t>(x)] = '1';
            if (y >= 40 && x >= (y * 7) % 11) row[static_cast<size_t>(x)] = '2';
        }
        mask.push_back(row);
    }
    EngineScene s(mask);
    s.Wave(1) = Wave(40, 120, 1);
    s.Wave(1).Jitter = 3;
    s.Wave(1).Perspective = 1;
    s.Wave(2) = Wave(35, 100, 0);
    s.Wave(2).Amplitude = 5;
    s.Wave(2).Perspective = 1;
    TAnimEngine& engine = s.Prepare();

    LoopRequest request;
    for (size_t r = 0; r < kRegionCount; ++r) {
        request.Waves[r] = *engine.Waves[r];
        request.RegionUsed[r] = engine.FirstRow[r] <= engine.LastRow[r];
    }
    request.SpeedPercent = engine.SpeedPercent;
    request.MaxSeconds = 60;
    LoopPlan plan;
    std::string why;
    ASSERT_TRUE(PlanLoop(request, plan, why)) << why;
    ASSERT_GT(plan.WaterPeriod, 1);
    const auto step = static_cast<uint32_t>(plan.StepMs);
    for (int64_t k = 1; k < plan.FirstFrame; ++k) s.Frame(step);
    const Bitmap32 first = s.Frame(step);
    Bitmap32 last;
    for (int64_t k = 1; k < plan.Frames; ++k) last = s.Frame(step);
    const Bitmap32& again = s.Frame(step);
    EXPECT_EQ(std::memcmp(first.Bits(), again.Bits(), first.PixelCount() * 4), 0);
    EXPECT_NE(std::memcmp(first.Bits(), last.Bits(), first.PixelCount() * 4), 0);
}

TEST(VideoLoop, TheCrossFadeShowsTheLoopsStartALittleMoreEveryFrame) {
    const Bitmap32 after(2, 1, 0xFF000000u);
    const Bitmap32 start(2, 1, 0xFFFFFFFFu);
    Bitmap32 out;
    CrossFade(after, start, 0, 3, out);
    EXPECT_EQ(out.Pixel(0, 0) & 0xFFu, 63u);  // a quarter of the way
    CrossFade(after, start, 2, 3, out);
    EXPECT_EQ(out.Pixel(1, 0) & 0xFFu, 191u);  // three quarters
}

}  // namespace
}  // namespace calmora
