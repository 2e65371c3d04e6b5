/*
 * Checks how raindrops are shaded, drawn and moved. The drawing tests put one drop on a small
 * black bitmap, call Draw and read the pixels of its column. The falling test places four drops,
 * calls Update and compares their positions. In these tests the bitmap is set first, then come
 * SetCount and Init, and only then are the drops placed by hand.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"
#include "weather/uRain.h"

namespace calmora {
namespace {

TEST(Rain, GreysAndAlphasOfTheThreeSizes) {
    struct Case {
        int Size, Grey, Upper, Lower;
    };
    // At opacity 10 the sizes 2, 3 and 4 take 60, 40 and 20 off the alpha: 150 - 60 = 90 and 255 -
    // 60 = 195.
    for (const Case c : {Case{2, 218, 90, 195}, Case{3, 227, 110, 215}, Case{4, 255, 130, 235}}) {
        EXPECT_EQ(DropGrey(c.Size), c.Grey);
        EXPECT_EQ(DropAlpha(150, c.Size, 10), c.Upper);
        EXPECT_EQ(DropAlpha(255, c.Size, 10), c.Lower);
    }
    // 235 x 11 / 10 would be 258, so it is capped at 255. Below, 90 x 6 / 10 = 54.
    EXPECT_EQ(DropAlpha(255, 4, 11), 255);
    EXPECT_EQ(DropAlpha(150, 2, 6), 54);
}

// Draws one drop straight down over black and returns the alpha of each row of column x0.
std::vector<int> Streak(int size, int length, int lengthFactor, int opacity = 10) {
    Bitmap32 b(3, 40, kBlack);
    TRain rain;
    rain.Bitmap = &b;
    rain.SetCount(1);
    rain.Init();
    rain.Drops[0] = {1, 2, size, length};
    rain.SlantAngle = 90;
    rain.LengthFactor = lengthFactor;
    rain.Opacity = opacity;
    rain.Draw();
    std::vector<int> column;
    // The drop is grey, so the lowest channel stands for the other two.
    for (int y = 0; y < 40; ++y) column.push_back(static_cast<int>(b.Pixel(1, y) & 255));
    return column;
}

TEST(Rain, TwoToneStreakSplitsAtSixEighthsAndLeavesOutItsEnd) {
    // Size 4, Length 2, factor 10: from y 2 to 10; split at 2 + 6 = 8.
    const auto c = Streak(4, 2, 10);
    const int upper = (255 * 130 + 127) / 255;  // grey 255 over black at alpha 130
    for (int y = 2; y < 8; ++y) EXPECT_NEAR(c[static_cast<size_t>(y)], upper, 1) << y;
    for (int y = 8; y < 10; ++y) EXPECT_NEAR(c[static_cast<size_t>(y)], 235, 1) << y;
    EXPECT_EQ(c[10], 0);
    EXPECT_EQ(c[1], 0);
}

TEST(Rain, NothingIsDrawnAtLengthFactorZeroOrOpacityZero) {
    for (const auto& c : {Streak(4, 4, 0), Streak(3, 4, 10, 0)}) {
        for (const int a : c) EXPECT_EQ(a, 0);
    }
}

TEST(Rain, DropsFallAlongTheSlantAndWrap) {
    Bitmap32 b(200, 100, kBlack);
    TRain rain;
    rain.Bitmap = &b;
    rain.SetCount(4);
    rain.Init();
    rain.Drops[0] = {50, 10, 2, 1};
    rain.Drops[1] = {-19, 10, 4, 1};
    rain.Drops[2] = {219, 10, 4, 1};
    rain.Drops[3] = {60, 119, 2, 1};
    rain.ElapsedMs = 50;
    rain.SpeedIndex = 10;
    rain.SpeedPercent = 100;
    rain.SlantAngle = 180;  // Angle 0: one pixel sideways per pixel of fall, to the left
    rain.Update();
    EXPECT_DOUBLE_EQ(rain.Drops[0].Y, 16);  // size 2 x step 1 x 3
    EXPECT_DOUBLE_EQ(rain.Drops[0].X, 44);
    EXPECT_GE(rain.Drops[1].X, 200);  // passed -20: back beyond the right edge
    EXPECT_LT(rain.Drops[1].X, 300);
    // Size 4 falls 12, so it moves 12 to the left. At 207 it is still right of the bitmap but is
    // not wrapped.
    EXPECT_DOUBLE_EQ(rain.Drops[2].X, 219 - 12);
    // 119 + 6 lies past the bottom, so the drop starts again above the top.
    EXPECT_LE(rain.Drops[3].Y, 0);
    EXPECT_GT(rain.Drops[3].Y, -100);

    rain.SlantAngle = 90;
    const double x = rain.Drops[0].X;
    rain.Update();
    EXPECT_DOUBLE_EQ(rain.Drops[0].X, x);
    rain.SetCount(5000);
    EXPECT_EQ(rain.Count, 1000);
}

TEST(Rain, AStreakCrossingTheEdgeIsDrawnUpToIt) {
    Bitmap32 b(3, 6, kBlack);
    TRain rain;
    rain.Bitmap = &b;
    rain.SetCount(1);
    rain.Init();
    rain.Drops[0] = {1, 3, 4, 4};  // 16 pixels long from row 3
    rain.LengthFactor = 10;
    rain.Opacity = 10;
    rain.SlantAngle = 90;
    rain.Draw();
    for (int y = 3; y < 6; ++y) EXPECT_NE(b.Pixel(1, y), kBlack) << y;
    EXPECT_EQ(b.Pixel(1, 2), kBlack);
}

}  // namespace
}  // namespace calmora
