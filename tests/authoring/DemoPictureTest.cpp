// The demo's picture as light would make it: measured, not compared with a stored image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include "authoring/DemoPicture.h"
#include "authoring/DemoScene.h"
#include "scene/uFileIO.h"

namespace calmora {
namespace {

struct Mean {
    double R = 0, G = 0, B = 0;
    double Luma() const { return 0.3 * R + 0.59 * G + 0.11 * B; }
    // Blue against the warm primaries: higher is cooler.
    double Coolness() const { return B / (R + G + 1); }
};

class DemoPicture : public ::testing::Test {
protected:
    // Painted once for all the cases: it takes a good part of a second.
    static void SetUpTestSuite() {
        picture_ = Bitmap32(kDemoWidth, kDemoHeight, 0);
        mask_ = Bitmap32(kDemoWidth, kDemoHeight, 0);
        PaintDemoPicture(picture_, mask_);
    }
    Mean Average(int x0, int x1, int y0, int y1) const {  // inclusive rows and columns
        Mean m;
        double n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const uint32_t p = picture_.Pixel(x, y);
                m.R += (p >> 16) & 255;
                m.G += (p >> 8) & 255;
                m.B += p & 255;
                ++n;
            }
        }
        m.R /= n;
        m.G /= n;
        m.B /= n;
        return m;
    }
    int Region(int x, int y) const { return ColorToRegion(mask_.Pixel(x, y)); }

    static Bitmap32 picture_;
    static Bitmap32 mask_;
    const int water_ = DemoWaterRow(kDemoHeight);
    const int calm_ = DemoCalmRows(kDemoHeight);
};

Bitmap32 DemoPicture::picture_;
Bitmap32 DemoPicture::mask_;

TEST_F(DemoPicture, WaterStartsOnTheSameRowAndTheRegionsAreWhereTheSceneSaysTheyAre) {
    EXPECT_EQ(water_, 252);  // the screen tests compare everything above it with the fitted picture
    std::set<int> regions;
    for (int y = 0; y < kDemoHeight; ++y) {
        for (int x = 0; x < kDemoWidth; ++x) {
            regions.insert(Region(x, y));
            if (y < water_) {
                ASSERT_EQ(Region(x, y), 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(regions, (std::set<int>{0, 1, 2}));
    for (int x = 400; x < kDemoWidth; x += 50) {
        EXPECT_EQ(Region(x, water_), 1) << x;
        EXPECT_EQ(Region(x, water_ + calm_ - 1), 1) << x;
        EXPECT_EQ(Region(x, water_ + calm_), 2) << x;
        EXPECT_EQ(Region(x, kDemoHeight - 1), 2) << x;
    }
    EXPECT_EQ(Region(10, kDemoHeight - 5), 0);  // the near shore
}

TEST_F(DemoPicture, IsTheSameEveryTime) {
    Bitmap32 again(kDemoWidth, kDemoHeight, 0);
    Bitmap32 mask(kDemoWidth, kDemoHeight, 0);
    PaintDemoPicture(again, mask);
    EXPECT_EQ(std::memcmp(again.Bits(), picture_.Bits(), picture_.PixelCount() * 4), 0);
    EXPECT_EQ(std::memcmp(mask.Bits(), mask_.Bits(), mask_.PixelCount() * 4), 0);
}

TEST_F(DemoPicture, TheCalmStripIsTheMirrorTheEngineMakesOfIt) {
    // Region 1 reflects in the engine, which copies row water - 1 - j into row water + j: the
    // picture already holds (nearly) that, so the strip does not change when the show starts.
    for (int j = 0; j < calm_; ++j) {
        const Mean strip = Average(0, kDemoWidth - 1, water_ + j, water_ + j);
        const Mean above = Average(0, kDemoWidth - 1, water_ - 1 - j, water_ - 1 - j);
        EXPECT_NEAR(strip.Luma(), above.Luma(), 2.5) << "row " << water_ + j;
    }
}

TEST_F(DemoPicture, TheReflectionIsDarkerAndCoolerThanTheScenery) {
    // Away from the moon's path, on the open lake, against the rows it mirrors.
    for (int y = water_ + calm_ + 10; y < water_ + 80; y += 10) {
        const int mirrored = 2 * water_ - 1 - y;
        const Mean lake = Average(0, 400, y, y + 9);
        const Mean scenery = Average(0, 400, mirrored - 9, mirrored);
        EXPECT_LT(lake.Luma(), 0.8 * scenery.Luma()) << "rows from " << y;
        EXPECT_GT(lake.Coolness(), scenery.Coolness()) << "rows from " << y;
    }
}

TEST_F(DemoPicture, TheLakeDarkensAndCoolsTowardsTheViewerWithoutASeam) {
    // Columns right of the near shore, left of the glitter path.
    const Mean far = Average(360, 480, water_ + 20, water_ + 40);
    const Mean near = Average(360, 480, kDemoHeight - 30, kDemoHeight - 1);
    EXPECT_LT(near.Luma(), 0.6 * far.Luma());
    EXPECT_GT(near.Coolness(), far.Coolness());
    // From one row to the next the lake changes gently: no band ends in a hard edge.
    double worst = 0;
    int at = 0;
    for (int y = water_; y + 1 < kDemoHeight; ++y) {
        const double step = std::fabs(Average(360, 480, y + 1, y + 1).Luma() - Average(360, 480, y, y).Luma());
        if (step > worst) {
            worst = step;
            at = y;
        }
    }
    EXPECT_LT(worst, 6.0) << "between rows " << at << " and " << at + 1;
}

TEST_F(DemoPicture, TheMoonGlittersInTheWaterBelowIt) {
    auto brightPixels = [&](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const uint32_t p = picture_.Pixel(x, y);
                n += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 190;
            }
        }
        return n;
    };
    const int moonX = kDemoWidth * 735 / 1000;
    EXPECT_GT(brightPixels(moonX - 40, moonX + 40, kDemoHeight - 80, kDemoHeight - 1), 100);
    EXPECT_EQ(brightPixels(360, 460, water_, kDemoHeight - 1), 0);
}

}  // namespace
}  // namespace calmora
