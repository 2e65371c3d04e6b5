/*
 * Resizes whole projects and checks that picture, mask and wave parameters stay consistent, then
 * checks the bilinear scaler on its own. The project tests give picture and mask the same size,
 * call ResizeProject on them in place and read sizes, pixels or parameters back from the same
 * object. Mask pixels stand for regions by their exact colour, so they are held to a stricter rule
 * than a plausible blend.
 */
#include <gtest/gtest.h>

#include "engine/uResizer.h"
#include "platform/Resize.h"
#include "scene/uFileIO.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

void Sized(TProject& p, int w, int h) {
    p.Picture->SetPictureSize(w, h);
    p.Mask->SetPictureSize(w, h);
}

TEST(ResizeProject, ProportionalFittingTouchesTheTargetOnOneSide) {
    struct Case {
        int W, H, TargetW, TargetH;
        bool Proportional;
        int ExpectW, ExpectH;
    };
    // The side that would overshoot decides: 1280x1024 widened to 1920 would be 1536 high, over
    // 1080, so the height rules and the width becomes 1280 * 1080 / 1024 = 1350.
    const Case cases[] = {
        {1280, 1024, 1920, 1080, true, 1350, 1080},
        {1600, 900, 1280, 1024, true, 1280, 720},
        {1600, 900, 1280, 1024, false, 1280, 1024},
        {800, 600, 400, 300, true, 400, 300},  // equal proportions: the width rule
    };
    for (const Case& c : cases) {
        TProject p;
        Sized(p, c.W, c.H);
        ResizeProject(c.Proportional, p, c.TargetW, c.TargetH);
        EXPECT_EQ(p.Picture->Width(), c.ExpectW);
        EXPECT_EQ(p.Picture->Height(), c.ExpectH);
        EXPECT_EQ(p.Mask->Width(), c.ExpectW);
        EXPECT_EQ(p.Mask->Height(), c.ExpectH);
    }
}

TEST(ResizeProject, ScalesAmplitudeByWidthAndJitterByHeightToTheNearest) {
    TProject p;
    Sized(p, 1280, 1000);
    p.GetWaveParam(0).Amplitude = 6;
    p.GetWaveParam(1).Amplitude = 5;
    p.GetWaveParam(2).Jitter = 1;
    p.GetWaveParam(3).Jitter = 8;
    p.GetWaveParam(3).Period = 341;
    // The factors differ, 1024 / 1280 = 0.8 across and 400 / 1000 = 0.4 down, so a parameter
    // scaled by the wrong side shows up.
    ResizeProject(false, p, 1024, 400);
    EXPECT_EQ(p.GetWaveParam(0).Amplitude, 5);  // 4.8
    EXPECT_EQ(p.GetWaveParam(1).Amplitude, 4);  // 4.0
    EXPECT_EQ(p.GetWaveParam(2).Jitter, 0);     // 0.4
    EXPECT_EQ(p.GetWaveParam(3).Jitter, 3);     // 3.2
    EXPECT_EQ(p.GetWaveParam(3).Period, 341);

    // An exact half tells the rounding rules apart: 5 * 50 / 100 = 2.5 would give 3 if halves went
    // up.
    TProject half;
    Sized(half, 100, 100);
    half.GetWaveParam(0).Amplitude = 5;
    ResizeProject(false, half, 50, 50);
    EXPECT_EQ(half.GetWaveParam(0).Amplitude, 2);  // 2.5 goes to the even neighbour
}

TEST(ResizeProject, KeepsMaskColoursExactAndThePictureAtTheSameSize) {
    TProject p;
    *p.Picture = test::PatternPicture(31, 17);
    *p.Mask = test::MaskOf({"0011223344000", "4433221100111", "0000111122223"});
    // Picture and mask must share a size: stretch the little mask onto the picture first.
    Bitmap32 mask(31, 17, kWhite);
    mask.StretchFrom(*p.Mask);
    *p.Mask = mask;
    const Bitmap32 before = *p.Picture;
    ResizeProject(true, p, 31, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x) ASSERT_EQ(p.Picture->Pixel(x, y), before.Pixel(x, y));
    // The sizes grow both sides, shrink both, and stretch one while shrinking the other.
    for (const auto& [w, h] : {std::pair{97, 61}, std::pair{7, 5}, std::pair{300, 11}}) {
        TProject q;
        *q.Picture = test::PatternPicture(31, 17);
        *q.Mask = mask;
        ResizeProject(false, q, w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t m = q.Mask->Pixel(x, y);
                // A mask colour mixed from two neighbouring regions must not appear.
                ASSERT_TRUE(m == 0 || ColorToRegion(m) > 0) << w << "x" << h;
            }
        }
    }
}

TEST(ResizeProject, ZeroSizesChangeNothing) {
    TProject p;
    Sized(p, 10, 10);
    // The amplitude shows that a refused resize leaves the parameters unscaled too.
    p.GetWaveParam(0).Amplitude = 4;
    ResizeProject(true, p, 0, 100);
    ResizeProject(false, p, 100, -1);
    EXPECT_EQ(p.Picture->Width(), 10);
    EXPECT_EQ(p.GetWaveParam(0).Amplitude, 4);
    TProject empty;
    ResizeProject(true, empty, 640, 480);
    EXPECT_TRUE(empty.Picture->Empty());
}

TEST(ResizeBilinear, InterpolatesBetweenNeighbours) {
    Bitmap32 source(2, 1, 0);
    source.Row(0)[0] = 0x00000000;
    source.Row(0)[1] = 0x00C8C8C8;
    Bitmap32 target(4, 1, 0);
    ResizeBilinear(source, target);
    EXPECT_EQ(target.Pixel(0, 0), 0u);
    EXPECT_EQ(target.Pixel(3, 0), 0x00C8C8C8u);
    // Copying the nearest pixel would give 0 or 200 here, both outside the accepted range, so only
    // a real blend passes.
    const int mid = static_cast<int>(target.Pixel(1, 0) & 255);
    EXPECT_GT(mid, 20);
    EXPECT_LT(mid, 100);
}

}  // namespace
}  // namespace calmora
