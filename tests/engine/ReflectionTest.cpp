#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace calmora {
namespace {

using test::At;
using test::EngineScene;

// A mask of `height` rows and `width` columns with region `region` on rows top..bottom of column x.
std::vector<std::string> Column(int width, int height, const std::vector<std::tuple<int, int, int, char>>& spans) {
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '0'));
    for (const auto& [x, top, bottom, region] : spans)
        for (int y = top; y <= bottom; ++y) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = region;
    return rows;
}

TEST(Reflection, MirrorsThePictureAboveTheRegionsTopmostRow) {
    EngineScene s(Column(1, 24, {{0, 5, 20, '1'}}));
    s.Wave(1).Reflection = 1;
    TAnimEngine& e = s.Prepare();
    ASSERT_TRUE(e.HasReflection);
    const Bitmap32& r = *e.ReflectionBitmap;
    for (int y = 5; y <= 9; ++y) EXPECT_EQ(r.Pixel(0, y), At(0, 9 - y)) << y;  // rows 5..9 show 4..0
    for (int y = 10; y <= 20; ++y) EXPECT_EQ(r.Pixel(0, y), At(0, y)) << y;    // no mirror row left
    EXPECT_EQ(r.Pixel(0, 3), At(0, 3));
    // The ripple reads from the mirror: a still region shows it.
    EXPECT_EQ(s.Frame(10).Pixel(0, 6), At(0, 3));
}

TEST(Reflection, OneAxisPerRegionFromItsTopmostRowInAnyColumn) {
    // Region 1 starts at row 30 in column 0 and at row 40 in column 1: both use axis 30, so row 40
    // of column 1 shows picture row 19. Region 2 on another column has its own axis.
    EngineScene s(Column(3, 60, {{0, 30, 50, '1'}, {1, 40, 50, '1'}, {2, 10, 15, '2'}}));
    s.Wave(1).Reflection = 1;
    s.Wave(2).Reflection = 1;
    TAnimEngine& e = s.Prepare();
    const Bitmap32& r = *e.ReflectionBitmap;
    EXPECT_EQ(r.Pixel(1, 40), At(1, 19));
    EXPECT_EQ(r.Pixel(0, 30), At(0, 29));
    EXPECT_EQ(r.Pixel(2, 10), At(2, 9));
    EXPECT_EQ(r.Pixel(2, 15), At(2, 4));
}

TEST(Reflection, LeavesOtherRegionsAndTopRowRegionsAsTheyAre) {
    EngineScene s(Column(2, 10, {{0, 0, 4, '1'}, {1, 5, 9, '2'}}));
    s.Wave(1).Reflection = 1;  // touches row 0: nothing to mirror
    TAnimEngine& e = s.Prepare();
    for (int y = 0; y < 10; ++y) {
        EXPECT_EQ(e.ReflectionBitmap->Pixel(0, y), At(0, y));
        EXPECT_EQ(e.ReflectionBitmap->Pixel(1, y), At(1, y));  // region 2 does not reflect
    }
}

TEST(Reflection, WithoutAReflectingRegionThePictureIsTheSource) {
    EngineScene s(Column(1, 10, {{0, 5, 9, '1'}}));
    TAnimEngine& e = s.Prepare();
    EXPECT_FALSE(e.HasReflection);
    EXPECT_EQ(e.SourceRows[7], s.Project.Picture->Row(7));
    EXPECT_TRUE(e.ReflectionBitmap->Empty());
}

}  // namespace
}  // namespace calmora
