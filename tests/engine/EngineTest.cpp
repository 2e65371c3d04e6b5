#include <gtest/gtest.h>

#include "scene/uFileIO.h"
#include "support/EngineFixture.h"

namespace calmora {
namespace {

using test::At;
using test::EngineScene;
using test::Rows;

TEST(Rounding, NearestGoesToTheEvenNeighbour) {
    EXPECT_EQ(Nearest(2.5), 2);
    EXPECT_EQ(Nearest(3.5), 4);
    EXPECT_EQ(Nearest(-2.5), -2);
    EXPECT_EQ(Nearest(9.6), 10);
    EXPECT_EQ(Nearest(4.8), 5);
    EXPECT_NEAR(CosDeg(60), 0.5, 1e-12);
}

// Column 0 of the frame, as the source row each pixel came from.
std::vector<int> SourceRowsOf(const Bitmap32& frame, int x = 0) {
    std::vector<int> rows;
    for (int y = 0; y < frame.Height(); ++y) rows.push_back(static_cast<int>(frame.Pixel(x, y) / 4096));
    return rows;
}

TEST(Step, RowsFollowTheTravellingCosineFrameByFrame) {
    // Height 100, one region over every row, Amplitude 6, one wave per height, Period 360,
    // 90 degrees of phase per 50 ms step. Frame k is drawn with phase 90 * (k - 1).
    EngineScene s(Rows(100, "111"));
    s.Wave(1) = TWaveParam{};
    s.Wave(1).Amplitude = 6;
    s.Wave(1).WaveCount = 1;
    s.Wave(1).Period = 360;
    s.Wave(1).Speed = 90;
    s.Wave(1).Direction = 1;
    s.Wave(1).VertRipple = 1;
    s.Prepare();
    struct Expect {
        int Row, Frame1, Frame2, Frame3;
    };
    // Row 0: angles 360, 450, 540 -> Dy 6, 0, -6 (clamped to row 0).
    // Row 25: 270, 360, 450 -> 0, 6, 0.  Row 50: 180, 270, 360 -> -6, 0, 6.
    const Expect table[] = {{0, 6, 0, 0}, {25, 25, 31, 25}, {50, 44, 50, 56}};
    std::vector<std::vector<int>> frames;
    for (int k = 0; k < 3; ++k) frames.push_back(SourceRowsOf(s.Frame(50)));
    for (const Expect& e : table) {
        EXPECT_EQ(frames[0][static_cast<size_t>(e.Row)], e.Frame1) << "row " << e.Row;
        EXPECT_EQ(frames[1][static_cast<size_t>(e.Row)], e.Frame2) << "row " << e.Row;
        EXPECT_EQ(frames[2][static_cast<size_t>(e.Row)], e.Frame3) << "row " << e.Row;
    }
    EXPECT_EQ(s.Engine->Phase[0], 270);
}

TEST(Step, PhasesAdvanceBySpeedPerFiftyMillisecondsScaledBySpeedPercent) {
    struct Case {
        int32_t Speed;
        uint32_t Elapsed;
        int32_t Percent;
        int32_t Direction;
        int64_t Phase;
    };
    const Case cases[] = {{5, 25, 100, 1, 2}, {15, 32, 100, 1, 10}, {15, 32, 50, 1, 5}, {15, 32, 100, 0, -10},
                          {15, 0, 100, 1, 0}, {15, 32, 0, 1, 0},    {0, 32, 100, 1, 0}};
    for (const Case& c : cases) {
        EngineScene s(Rows(4, "11"));
        s.Wave(1).Speed = c.Speed;
        s.Wave(1).Direction = c.Direction;
        s.Project.SetSpeed(c.Percent);
        s.Prepare();
        s.Frame(c.Elapsed);
        EXPECT_EQ(s.Engine->Phase[0], c.Phase) << c.Speed << " deg, " << c.Elapsed << " ms, " << c.Percent << " %";
        EXPECT_EQ(s.Engine->Phase[1], 0);
    }
}

TEST(Step, ANegativeAngleKeepsItsSignInTheRemainder) {
    // WaveCount 0 makes the angle equal to the phase. Direction 0 takes the phase to -10; with
    // Period 341 the vertical angle is -10 degrees (Dy 6), not 331 degrees (Dy 5).
    EngineScene s(Rows(40, "1"));
    TWaveParam& w = s.Wave(1);
    w.Amplitude = 6;
    w.Period = 341;
    w.Speed = 15;
    w.Direction = 0;
    w.VertRipple = 1;
    s.Prepare();
    s.Frame(32);
    ASSERT_EQ(s.Engine->Phase[0], -10);
    EXPECT_EQ(SourceRowsOf(s.Frame(0))[5], 11);
}

TEST(Step, HalvesRoundToEvenInThePerspectiveAmplitude) {
    // Perspective over rows 10..14 (n = 4), Amplitude 10: Amp is 2.5 in row 10, so Dy is 2.
    std::vector<std::string> mask = Rows(20, "0");
    for (int y = 10; y <= 14; ++y) mask[static_cast<size_t>(y)] = "1";
    EngineScene s(mask);
    TWaveParam& w = s.Wave(1);
    w.Amplitude = 10;
    w.Perspective = 1;
    w.VertRipple = 1;
    s.Prepare();
    EXPECT_EQ(SourceRowsOf(s.Frame(10))[10], 12);
}

TEST(Step, PerspectiveGrowsTheAmplitudeRowByRow) {
    // With WaveCount 0 the cosine is 1 and Dy is the row's amplitude, which grows by
    // Amplitude / n per row from the region's first row.
    std::vector<std::string> mask = Rows(40, "0");
    for (int y = 10; y <= 30; ++y) mask[static_cast<size_t>(y)] = "1";
    EngineScene s(mask);
    s.Wave(1).Amplitude = 6;
    s.Wave(1).Perspective = 1;
    s.Wave(1).VertRipple = 1;
    s.Prepare();
    ASSERT_EQ(s.Engine->FirstRow[0], 10);
    ASSERT_EQ(s.Engine->LastRow[0], 30);
    // n = 20 here: Amp at row y is 6 * (y - 9) / 20.
    const auto rows = SourceRowsOf(s.Frame(0));
    EXPECT_EQ(rows[10], 10);  // 0.3 -> 0
    EXPECT_EQ(rows[14], 16);  // 1.5 -> 2
    EXPECT_EQ(rows[20], 23);  // 3.3 -> 3
    EXPECT_EQ(rows[24], 28);  // 4.4999... -> 4
}

TEST(Step, PixelsComeOnlyFromTheSameRegionAtTheSourceColumnInBothRows) {
    // Horizontal ripple with Dx = Amplitude (WaveCount 0, phase 0).
    EngineScene s({"1110111"});
    s.Wave(1).Amplitude = 2;
    s.Wave(1).HorzRipple = 1;
    s.Prepare();
    const Bitmap32& f = s.Frame(10);
    EXPECT_EQ(f.Pixel(0, 0), At(2, 0));
    EXPECT_EQ(f.Pixel(1, 0), At(1, 0));  // source column 3 is no water: the pixel stays
    EXPECT_EQ(f.Pixel(2, 0), At(4, 0));
    EXPECT_EQ(f.Pixel(3, 0), At(3, 0));  // no water, never written
    EXPECT_EQ(f.Pixel(5, 0), At(6, 0));  // source column clamped to the last
    EXPECT_EQ(f.Pixel(6, 0), At(6, 0));

    // Both ripples, Amplitude 1: the test runs at the source column in the target row and the
    // source row.
    EngineScene t({"1111", "1100"});
    t.Wave(1).Amplitude = 1;
    t.Wave(1).HorzRipple = 1;
    t.Wave(1).VertRipple = 1;
    t.Prepare();
    const Bitmap32& g = t.Frame(10);
    EXPECT_EQ(g.Pixel(0, 0), At(1, 1));
    EXPECT_EQ(g.Pixel(1, 0), At(1, 0));  // column 2 is water in row 0 but not in row 1
    EXPECT_EQ(g.Pixel(0, 1), At(1, 1));
    EXPECT_EQ(g.Pixel(1, 1), At(1, 1));
}

TEST(Step, ColumnOffsetsMoveWhereARowIsWritten) {
    EngineScene s(Rows(10, "11"));
    s.Wave(1).Amplitude = 1;  // Dy = 1 everywhere
    s.Wave(1).VertRipple = 1;
    TAnimEngine& e = s.Prepare();
    e.ColumnOffsets[0] = {3, 0};
    const Bitmap32& f = s.Frame(10);
    // Column 0 shows at row y the source row y + 1 computed for row y + 3; rows 7..9 are never
    // written there.
    EXPECT_EQ(f.Pixel(0, 4), At(0, 5));
    for (int y = 7; y < 10; ++y) EXPECT_EQ(f.Pixel(0, y), At(0, y)) << y;
    EXPECT_EQ(f.Pixel(1, 4), At(1, 5));
    EXPECT_EQ(f.Pixel(1, 9), At(1, 9));  // clamped source row
}

TEST(Step, UnwrittenPixelsKeepTheirLastValue) {
    EngineScene s({"1101"});
    s.Wave(1).Amplitude = 2;
    s.Wave(1).HorzRipple = 1;
    s.Wave(1).Speed = 60;
    s.Wave(1).Direction = 0;
    TAnimEngine& e = s.Prepare();
    e.Phase[0] = 60;                                 // Dx = 1
    EXPECT_EQ(s.Frame(50).Pixel(0, 0), At(1, 0));
    ASSERT_EQ(e.Phase[0], 0);                        // Dx = 2: column 2 is no water
    EXPECT_EQ(s.Frame(50).Pixel(0, 0), At(1, 0));
}

TEST(Prepare, LeavesOutputEqualToThePictureAndResetsThePhases) {
    EngineScene s(Rows(12, "1122"));
    s.Wave(1).Amplitude = 3;
    s.Wave(1).VertRipple = 1;
    s.Wave(1).Speed = 30;
    s.Wave(2).Jitter = 5;
    TAnimEngine& e = s.Prepare();
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 4; ++x) ASSERT_EQ(e.GetOutput().Pixel(x, y), At(x, y));
    s.Frame(100);
    ASSERT_NE(e.Phase[0], 0);
    e.Prepare();
    EXPECT_EQ(e.Phase[0], 0);
    EXPECT_EQ(e.GetOutput().Pixel(0, 0), At(0, 0));
    for (const int32_t o : e.ColumnOffsets[1]) EXPECT_TRUE(o >= 0 && o < 5);
    for (const int32_t o : e.ColumnOffsets[0]) EXPECT_EQ(o, 0);  // Jitter 0
}

TEST(Prepare, BuildsTheRegionMapAndRowExtents) {
    EngineScene s({"0000", "0130", "0000", "0011"});
    TAnimEngine& e = s.Prepare();
    EXPECT_EQ(e.RegionMap[1][1], 0);
    EXPECT_EQ(e.RegionMap[1][2], 2);
    EXPECT_EQ(e.RegionMap[0][0], -1);
    EXPECT_EQ(e.FirstRow[0], 1);
    EXPECT_EQ(e.LastRow[0], 3);
    EXPECT_EQ(e.FirstRow[2], 1);  // a region in one row
    EXPECT_EQ(e.LastRow[2], 1);
    EXPECT_EQ(e.FirstRow[1], 50000);  // absent
    EXPECT_EQ(e.LastRow[1], 0);

    // A pixel one bit off a region colour is no water.
    EngineScene t({"11"});
    t.Project.Mask->Row(0)[1] = RegionColors[0] | 0x01000000u;
    TAnimEngine& f = t.Prepare();
    EXPECT_EQ(f.RegionMap[0][1], -1);
}

TEST(Step, ASceneWithoutWaterShowsThePicture) {
    EngineScene s(Rows(5, "000"));
    s.Wave(1).Amplitude = 9;
    s.Wave(1).VertRipple = 1;
    s.Prepare();
    for (int k = 0; k < 3; ++k) {
        const Bitmap32& f = s.Frame(32);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) ASSERT_EQ(f.Pixel(x, y), At(x, y));
    }
    EXPECT_EQ(s.Engine->FirstRow[0], 50000);
}

TEST(Step, APeriodOfZeroNeverDividesAndNeverFailsAFrame) {
    // Absent from the mask: ignored. Present (only possible in memory; the loader refuses it):
    // the region stands still.
    EngineScene s(Rows(6, "12"));
    s.Wave(3).Period = 0;
    s.Wave(2).Period = 0;
    s.Wave(2).Amplitude = 3;
    s.Wave(2).VertRipple = 1;
    s.Wave(1).Amplitude = 1;
    s.Wave(1).VertRipple = 1;
    s.Prepare();
    const Bitmap32& f = s.Frame(32);
    EXPECT_EQ(f.Pixel(1, 0), At(1, 0));
    EXPECT_EQ(f.Pixel(0, 0), At(0, 1));
}

TEST(Step, GetOutputIsOutputUnlessWeatherIsOn) {
    EngineScene s(Rows(3, "1"));
    TAnimEngine& e = s.Prepare();
    EXPECT_EQ(&e.GetOutput(), e.Output.get());
    e.EnableWeather(false);
    EXPECT_EQ(&e.GetOutput(), e.Output.get());
}

TEST(Step, ATickCounterWrapGivesTheRightElapsedTime) {
    EngineScene s(Rows(3, "1"), 0xFFFFFFF0u);
    s.Wave(1).Speed = 50;
    s.Wave(1).Direction = 1;
    s.Prepare();
    s.Frame(0x20);  // 16 ms before the wrap and 16 after
    EXPECT_EQ(s.Engine->Phase[0], 32);
}

}  // namespace
}  // namespace calmora
