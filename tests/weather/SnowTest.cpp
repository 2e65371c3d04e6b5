/*
 * Checks falling snow on small in-memory bitmaps: the pixels and alphas of a single flake, the
 * limits on the flake count, and how one Update moves flakes or brings back those that leave. The
 * tests that step the snow attach a bitmap, set the count and call Init before Update; the ones
 * that only draw a flake call DrawFlake directly. Init places flakes at random, so a test either
 * compares with a copy taken before the step or overwrites the flakes with known values.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/Random.h"
#include "weather/uSnow.h"

namespace calmora {
namespace {

// Alpha of each touched pixel when one flake is blended over black (the grey level of a white
// blend over black is the alpha).
std::map<std::pair<int, int>, int> Pattern(int size, int opacity) {
    // With the centre at (4, 4) there are four free pixels on each side, so no pattern is clipped.
    // The keys are offsets from that centre, and a pixel blended with alpha 0 stays black and is
    // left out.
    Bitmap32 b(9, 9, kBlack);
    TSnow snow;
    snow.Bitmap = &b;
    snow.Opacity = opacity;
    snow.DrawFlake(4, 4, size);
    std::map<std::pair<int, int>, int> touched;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (b.Pixel(x, y) != kBlack) touched[{x - 4, y - 4}] = static_cast<int>(b.Pixel(x, y) & 255);
    return touched;
}

TEST(Snow, FlakePatternsAndAlphasAtFullOpacity) {
    using P = std::map<std::pair<int, int>, int>;
    EXPECT_EQ(Pattern(2, 10), (P{{{0, 0}, 160}, {{1, 0}, 60}, {{0, 1}, 60}}));
    EXPECT_EQ(Pattern(3, 10), (P{{{0, 0}, 200}, {{-1, 0}, 160}, {{1, 0}, 160}, {{0, -1}, 160}, {{0, 1}, 160},
                                 {{-1, -1}, 60}, {{1, -1}, 60}, {{-1, 1}, 60}, {{1, 1}, 60}}));
    const P four = Pattern(4, 10);
    // A 4 x 4 block from -1 to 2 without its four corners: 16 - 4 = 12 pixels.
    EXPECT_EQ(four.size(), 12u);
    for (const auto& [at, alpha] : four) {
        EXPECT_EQ(alpha, 240);
        EXPECT_TRUE(at.first >= -1 && at.first <= 2 && at.second >= -1 && at.second <= 2);
        EXPECT_FALSE((at.first == -1 || at.first == 2) && (at.second == -1 || at.second == 2));
    }
    EXPECT_TRUE(Pattern(4, 0).empty());
}

TEST(Snow, AlphasScaleWithOpacityAndStopAt255) {
    EXPECT_EQ(FlakeAlpha(240, 4, 9), 216);
    // The expected values fit a loss of 40 for each size below 4, then opacity in tenths: (140 - 2
    // * 40) * 5 / 10 = 30.
    EXPECT_EQ(FlakeAlpha(140, 2, 5), 30);
    EXPECT_EQ(FlakeAlpha(240, 4, 20), 255);
    EXPECT_EQ(FlakeAlpha(240, 4, -3), 0);
}

TEST(Snow, CountsAreLimitedAndEdgesClipPixelByPixel) {
    TSnow snow;
    snow.SetCount(5000);
    EXPECT_EQ(snow.Count, 1000);
    snow.SetCount(-4);
    EXPECT_EQ(snow.Count, 0);
    Bitmap32 b(5, 5, kBlack);
    snow.Bitmap = &b;
    snow.Init();
    snow.ElapsedMs = 70;
    snow.Update();  // no flakes: nothing drawn
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(b.Pixel(x, y), kBlack);
    snow.DrawFlake(4, 2, 4);  // centred on the last column: only columns 3 and 4 are drawn
    int drawn = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) drawn += b.Pixel(x, y) != kBlack;
    // Column 3 is the block's left edge without corners (2 pixels) and column 4 is a full column
    // (4 pixels).
    EXPECT_EQ(drawn, 6);
}

TEST(Snow, FlakesFallBySizeAndDriftWithTheStepLength) {
    RandSeed(1);
    Bitmap32 b(1000, 1000, kBlack);
    TSnow snow;
    snow.Bitmap = &b;
    snow.SetCount(200);
    snow.Init();
    for (const TSnowFlake& f : snow.Flakes) {
        EXPECT_TRUE(f.Size >= 2 && f.Size <= 4);
        EXPECT_TRUE(f.Drift >= -1 && f.Drift <= 1);
        EXPECT_EQ(f.X, static_cast<int>(f.X));
    }
    const auto before = snow.Flakes;
    snow.ElapsedMs = 140;  // step = 140/70 * 100/100 * 50/100 = 1 at index 10 and 50 %
    snow.SpeedIndex = 10;
    snow.SpeedPercent = 50;
    snow.Update();
    for (size_t i = 0; i < before.size(); ++i) {
        // Flakes that this step may carry over an edge are skipped, since they re-enter elsewhere.
        if (before[i].Y + before[i].Size > 999 || before[i].X + before[i].Drift < 0 || before[i].X + before[i].Drift > 1000) continue;
        EXPECT_DOUBLE_EQ(snow.Flakes[i].Y, before[i].Y + before[i].Size);
        EXPECT_DOUBLE_EQ(snow.Flakes[i].X, before[i].X + before[i].Drift);
    }
    // A step of zero moves nothing.
    const auto still = snow.Flakes;
    snow.ElapsedMs = 0;
    snow.Update();
    for (size_t i = 0; i < still.size(); ++i) EXPECT_EQ(snow.Flakes[i].Y, still[i].Y);
}

TEST(Snow, FlakesThatLeaveReEnterOnTheOtherSide) {
    Bitmap32 b(100, 50, kBlack);
    TSnow snow;
    snow.Bitmap = &b;
    snow.SetCount(3);
    snow.Init();
    // One step takes these to X = -1.3, X = 101.5 and Y = 52.5, each past a different edge of the
    // 100 x 50 bitmap.
    snow.Flakes[0] = {-0.3, 10, 2, -1};
    snow.Flakes[1] = {100.5, 10, 2, 1};
    snow.Flakes[2] = {40, 48.5, 4, 0};
    snow.ElapsedMs = 70;
    snow.SpeedIndex = 10;
    snow.Update();
    EXPECT_GE(snow.Flakes[0].X, 100);
    EXPECT_LT(snow.Flakes[0].X, 150);
    EXPECT_LE(snow.Flakes[1].X, 0);
    EXPECT_GT(snow.Flakes[1].X, -50);
    EXPECT_LE(snow.Flakes[2].Y, 0);
    EXPECT_GT(snow.Flakes[2].Y, -100);
    EXPECT_EQ(snow.Flakes[2].X, 40);
}

TEST(Snow, AnOutOfRangeSpeedIndexNeverReadsOutsideTheTable) {
    Bitmap32 b(100, 100, kBlack);
    TSnow snow;
    snow.Bitmap = &b;
    snow.SetCount(1);
    snow.Init();
    snow.Flakes[0] = {5, 0, 2, 0};
    snow.ElapsedMs = 70;
    snow.SpeedIndex = 500;  // the table's last value, 500 %
    snow.Update();
    // 70 ms at 500 % is a step of 5, so a flake of size 2 falls 10 pixels.
    EXPECT_DOUBLE_EQ(snow.Flakes[0].Y, 0 + 2 * 5.0);
}

}  // namespace
}  // namespace calmora
