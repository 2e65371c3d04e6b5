// The photo-aware tools on small pictures that each show one fault a person would not draw: a
// speckled area, a lake cut short where its colour drifts, a selection leaking over a shore,
// pinholes and specks, a ragged edge.
#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

#include "authoring/writer/MaskEditor.h"
#include "authoring/writer/Selection.h"
#include "authoring/writer/WaterFinder.h"

namespace calmora {
namespace {

uint32_t Grey(int level) {
    const auto v = static_cast<uint32_t>(std::clamp(level, 0, 255));
    return (v << 16) | (v << 8) | v;
}

Selection SelectionOf(const std::vector<std::string>& rows) {
    Selection s(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < s.Height; ++y) {
        for (int x = 0; x < s.Width; ++x) s.Inside[s.Index(x, y)] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#' ? 1 : 0;
    }
    return s;
}

std::vector<std::string> RowsOf(const Selection& s) {
    std::vector<std::string> rows;
    for (int y = 0; y < s.Height; ++y) {
        std::string row;
        for (int x = 0; x < s.Width; ++x) row += s.Inside[s.Index(x, y)] ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

Selection Water(const MaskEditor& editor) {
    Selection s(editor.Width(), editor.Height());
    for (size_t i = 0; i < s.Inside.size(); ++i) s.Inside[i] = editor.Regions()[i] != 0 ? 1 : 0;
    return s;
}

// Pseudo-random but the same on every run.
uint32_t Hash(uint32_t n) {
    n ^= n >> 16;
    n *= 0x7feb352dU;
    n ^= n >> 15;
    n *= 0x846ca68bU;
    return n ^ (n >> 16);
}

TEST(Selection, SmallHolesAreFilledAndSmallIslandsDropped) {
    Selection s = SelectionOf({
        "##############....",
        "#..###########....",
        "#..####.....##..#.",
        "#########...##....",
        "#######.#...##....",
        "############......",
    });
    CleanSelection(s, 5, 0);
    EXPECT_EQ(RowsOf(s), (std::vector<std::string>{
                             "##############....",
                             "##############....",
                             "#######.....##....",
                             "#########...##....",
                             "#########...##....",
                             "############......",
                         }));
    EXPECT_EQ(ShapeOf(s).Parts, 1);
    EXPECT_EQ(ShapeOf(s).Holes, 1);
}

TEST(Selection, TheLargestPartStaysHoweverSmall) {
    Selection s = SelectionOf({"......", ".#....", "......", "....#."});
    CleanSelection(s, 100, 0);
    EXPECT_EQ(s.Count(), 1);
}

TEST(Selection, TheMajorityEvensARaggedEdgeAndKeepsTwoValues) {
    Selection s = SelectionOf({
        "..........",
        ".#........",
        "#####.#...",
        "######....",
        "#######...",
        "######.#..",
    });
    CleanSelection(s, 0, 1);
    EXPECT_EQ(RowsOf(s), (std::vector<std::string>{
                             "..........",
                             "..........",
                             "#####.....",
                             "######....",
                             "#######...",
                             "#######...",
                         }));
}

TEST(Selection, DistancesAreStraightLine) {
    Selection s(7, 7);
    s.Inside[s.Index(3, 3)] = 1;
    const std::vector<float> d = SquaredDistanceToInside(s);
    EXPECT_EQ(d[s.Index(3, 3)], 0);
    EXPECT_EQ(d[s.Index(0, 3)], 9);
    EXPECT_EQ(d[s.Index(5, 5)], 8);
    EXPECT_EQ(d[s.Index(0, 0)], 18);
}

// The pixels of `editor` within `reach` (straight-line) of a pixel of `region`, counted directly.
int64_t WithinReach(const MaskEditor& editor, int region, int reach) {
    int64_t count = 0;
    for (int y = 0; y < editor.Height(); ++y) {
        for (int x = 0; x < editor.Width(); ++x) {
            bool near = false;
            for (int v = 0; v < editor.Height() && !near; ++v) {
                for (int u = 0; u < editor.Width() && !near; ++u) {
                    near = editor.Region(u, v) == region && (u - x) * (u - x) + (v - y) * (v - y) <= reach * reach;
                }
            }
            count += near ? 1 : 0;
        }
    }
    return count;
}

TEST(Selection, GrowAndShrinkMoveTheEdgeAsOneStep) {
    MaskEditor editor(11, 11);
    editor.Begin();
    editor.Brush({5.5, 5.5}, {5.5, 5.5}, 1, 2);  // one pixel
    editor.Brush({0.5, 0.5}, {0.5, 0.5}, 1, 1);
    editor.Begin();
    // A disc of radius 2: 13 pixels, 12 of them new; region 1's pixel is not taken.
    EXPECT_EQ(editor.GrowRegion(2, 2), 12);
    EXPECT_EQ(editor.Region(5, 3), 2);
    EXPECT_EQ(editor.Region(4, 4), 2);
    EXPECT_EQ(editor.Region(4, 3), 0);
    const int64_t reach = WithinReach(editor, 2, 5);
    EXPECT_EQ(editor.GrowRegion(2, 5), reach - 13);  // region 1's pixel lies beyond
    EXPECT_EQ(editor.Region(0, 0), 1);
    editor.Revert();
    EXPECT_EQ(Water(editor).Count(), 2);

    MaskEditor lake(11, 11);
    lake.Begin();
    lake.Below(6, 2);
    lake.Begin();
    EXPECT_EQ(lake.GrowRegion(2, -2), 22);  // rows 6 and 7 go back to land, not the border's
    EXPECT_EQ(lake.Region(5, 8), 2);
    EXPECT_EQ(lake.Region(5, 10), 2);
    EXPECT_EQ(lake.Region(5, 7), 0);
    lake.Revert();
    EXPECT_EQ(lake.Region(5, 6), 2);
}

// A lake whose colour drifts well past the tolerance, then a shore: a sharp step.
Bitmap32 DriftingLake() {
    Bitmap32 picture(60, 20, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) picture.Row(y)[x] = Grey(x < 40 ? 60 + 2 * x : 230);
    }
    return picture;
}

TEST(Selection, TheWandFollowsADriftingColourAndStopsAtTheShore) {
    const Bitmap32 picture = DriftingLake();
    MaskEditor editor(60, 20);
    editor.Begin();
    editor.Wand(picture, 2, 10, 24, 1, 0);
    int right = 0;
    while (right < 60 && editor.Region(right, 10) == 1) ++right;
    // The drift (2 levels a pixel) is no edge; the step of 90 is one.
    EXPECT_GE(right, 37);
    EXPECT_LE(right, 41);
    EXPECT_EQ(ShapeOf(Water(editor)).Parts, 1);
    // A tolerance of 0 keeps to the seed's own colour.
    editor.Revert();
    EXPECT_LT(editor.Wand(picture, 2, 10, 0, 1, 0), 20 * 5);
    EXPECT_THROW(editor.Wand(Bitmap32(4, 2, 0), 0, 0, 1, 1, 0), std::invalid_argument);
}

// 100 to 200 is within three times the tolerance of the seed, but it is a step, not a drift.
TEST(Selection, TheWandStopsAtAStepSteeperThanItsTolerance) {
    Bitmap32 picture(40, 10, 0);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x) picture.Row(y)[x] = Grey(x < 20 ? 100 : 200);
    }
    MaskEditor editor(40, 10);
    editor.Wand(picture, 2, 5, 24, 1, 0);
    EXPECT_EQ(editor.Region(17, 5), 1);
    EXPECT_EQ(editor.Region(23, 5), 0);
}

TEST(Selection, SpeckledWaterGivesOneAreaWithoutHoles) {
    // Glints: one pixel in 20 far brighter than the water round it.
    Bitmap32 picture(80, 60, 0);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 80; ++x) {
            const uint32_t h = Hash(static_cast<uint32_t>(y * 80 + x));
            picture.Row(y)[x] = y < 20 ? Grey(220) : Grey(h % 20 == 0 ? 200 : 70 + static_cast<int>(h % 16));
        }
    }
    MaskEditor editor(80, 60);
    editor.Begin();
    editor.Wand(picture, 40, 40, 24, 2, 50);
    const SelectionShape shape = ShapeOf(Water(editor));
    EXPECT_EQ(shape.Holes, 0);
    EXPECT_EQ(shape.Parts, 1);
    EXPECT_GE(Water(editor).Count(), 80 * 38);
    EXPECT_LE(Water(editor).Count(), 80 * 41);
    // Going back to where the edit began takes it all back.
    editor.Revert();
    EXPECT_EQ(Water(editor).Count(), 0);
}

// The editor keeps a photo's edges between clicks; another photo of the same size gets its own.
TEST(Selection, AnotherPhotoOfTheSameSizeIsReadAfresh) {
    Bitmap32 halves(60, 40, 0);
    Bitmap32 flat(60, 40, Grey(100));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) halves.Row(y)[x] = Grey(x < 30 ? 100 : 220);
    }
    MaskEditor editor(60, 40);
    editor.Begin();
    editor.Fill(halves, 5, 20, 1, 0);
    EXPECT_EQ(editor.Region(50, 20), 0);
    editor.Revert();
    editor.Fill(flat, 5, 20, 1, 0);
    EXPECT_EQ(editor.Region(50, 20), 1);
}

TEST(Selection, TheFillStopsAtStrongEdgesOfThePhoto) {
    Bitmap32 picture(40, 20, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) picture.Row(y)[x] = Grey(y < 8 ? 200 : 40 + x);  // a sky over a drifting sea
    }
    MaskEditor editor(40, 20);
    editor.Fill(picture, 20, 15, 3, 30);
    EXPECT_EQ(editor.Region(0, 19), 3);
    EXPECT_EQ(editor.Region(39, 10), 3);
    EXPECT_EQ(editor.Region(20, 3), 0);
    EXPECT_THROW(editor.Fill(Bitmap32(4, 2, 0), 0, 0, 1, 0), std::invalid_argument);
}

// Water, then a boardwalk out of focus: the light rises over 40 pixels with no step anywhere that
// the fine edges (over 8 pixels at this size) would call steep.
TEST(Selection, TheWandAndTheFillStopAtAShoreOutOfFocus) {
    Bitmap32 picture(1600, 1600, 0);
    for (int y = 0; y < 1600; ++y) {
        for (int x = 0; x < 1600; ++x) picture.Row(y)[x] = Grey(x < 800 ? 100 : x < 840 ? 100 + 3 * (x - 800) : 220);
    }
    MaskEditor wand(1600, 1600);
    wand.Wand(picture, 400, 800, 24, 1, 2000);
    MaskEditor fill(1600, 1600);
    fill.Fill(picture, 400, 800, 2, 2000);
    for (const MaskEditor* editor : {&wand, &fill}) {
        EXPECT_NE(editor->Region(790, 800), 0);
        EXPECT_EQ(editor->Region(1000, 800), 0);
    }
}

// Dark water left of a bright shore at column 24, with a white pier two pixels wide at columns 8
// and 9 (a boat's side): a stroke down column 16, 23 pixels wide, covers columns 5 to 27.
TEST(Selection, TheBrushKeptToEdgesTakesOnlyTheSideOfItsCentreLine) {
    Bitmap32 picture(40, 20, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) picture.Row(y)[x] = Grey(x >= 24 ? 220 : x == 8 || x == 9 ? 255 : 30);
    }
    const MaskPoint top{16.5, 0.5};
    const MaskPoint bottom{16.5, 19.5};
    MaskEditor plain(40, 20);
    EXPECT_EQ(plain.Brush(top, bottom, 23, 1), 20 * 23);
    MaskEditor kept(40, 20);
    const int64_t taken = kept.Brush(picture, top, bottom, 23, 1);
    EXPECT_EQ(taken, Water(kept).Count());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Neither the pier nor the shore is crossed, nor taken beyond where its edge begins.
            if (x <= 9 || x >= 24) {
                EXPECT_EQ(kept.Region(x, y), 0) << x << ", " << y;
            }
            // The open water between them is all taken.
            if (x >= 13 && x <= 20) {
                EXPECT_EQ(kept.Region(x, y), 1) << x << ", " << y;
            }
        }
    }
    // The eraser kept to the edges gives back only the same side.
    kept.Below(0, 2);
    kept.Brush(picture, top, bottom, 23, 0);
    EXPECT_EQ(kept.Region(16, 10), 0);
    EXPECT_EQ(kept.Region(26, 10), 2);
    EXPECT_EQ(kept.Region(5, 10), 2);
    EXPECT_EQ(Water(kept).Count(), 40 * 20 - taken);
}

// A stroke across the shore: the pixels under its centre line are taken on both sides and on the
// edge itself, however strong.
TEST(Selection, TheBrushKeptToEdgesAlwaysTakesItsCentreLine) {
    Bitmap32 picture(40, 20, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) picture.Row(y)[x] = Grey(x >= 20 ? 220 : 30);
    }
    MaskEditor editor(40, 20);
    editor.Brush(picture, {5.5, 10.5}, {35.5, 10.5}, 5, 3);
    for (int x = 5; x <= 35; ++x) EXPECT_EQ(editor.Region(x, 10), 3) << x;
    EXPECT_EQ(editor.Region(10, 12), 3);
    EXPECT_EQ(editor.Region(30, 12), 3);
    EXPECT_THROW(editor.Brush(Bitmap32(4, 2, 0), {1, 1}, {1, 1}, 3, 1), std::invalid_argument);
}

// Scenery with detail above row `shore`, and below it the same upside down, with a quarter of its
// contrast, as ripples soften a lake's reflection.
Bitmap32 MirroredLake(int width, int height, int shore) {
    Bitmap32 picture(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int source = y < shore ? y : 2 * shore - 1 - y;
            int level = 200;
            if (source >= 0) {
                // Hills: a skyline from blocks of random height, with some grain.
                const int hill = shore - 10 - static_cast<int>(Hash(static_cast<uint32_t>(x / 12)) % static_cast<uint32_t>(shore / 2));
                level = source > hill ? 60 + static_cast<int>(Hash(static_cast<uint32_t>(x * 977 + source)) % 6) : 190;
            }
            picture.Row(y)[x] = Grey(y < shore ? level : 100 + (level - 100) / 4);
        }
    }
    return picture;
}

TEST(Selection, FindWaterTakesTheMirrorBelowTheShore) {
    const Bitmap32 picture = MirroredLake(320, 200, 110);
    MaskEditor editor(320, 200);
    editor.Begin();
    const int64_t taken = editor.Take(editor.ProposeWater(picture).Water, 2);
    EXPECT_GE(taken, 320 * 85);
    EXPECT_EQ(editor.Region(100, 150), 2);
    EXPECT_EQ(editor.Region(100, 100), 0);
    EXPECT_EQ(ShapeOf(Water(editor)).Holes, 0);
}

// Hills over a straight dark bank (rows 80 to 99), then water that mirrors nothing but a soft band
// of glare, symmetric about row 125 and brighter in some columns than others: a mirror axis
// inside the lake, well below its shore.
Bitmap32 GlaringLake() {
    Bitmap32 picture(320, 240, 0);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            int level = 40;
            if (y < 80) {
                level = y > 70 - static_cast<int>(Hash(static_cast<uint32_t>(x / 12)) % 40) ? 90 : 190;
            } else if (y >= 100) {
                const double d = (y - 125) / 12.0;
                level = 150 + static_cast<int>(30 * std::exp(-d * d) * (1 + 0.4 * std::sin(x / 7.0)));
            }
            picture.Row(y)[x] = Grey(level);
        }
    }
    return picture;
}

TEST(Selection, AMirrorAxisInsideCalmWaterGivesWayToTheStraightShoreAbove) {
    const Bitmap32 picture = GlaringLake();
    const int shore = FindShoreRow(picture);
    EXPECT_GE(shore, 96);
    EXPECT_LE(shore, 104);
    // The wand clicked near the front reaches the far shore, and no further.
    MaskEditor editor(320, 240);
    editor.Wand(picture, 160, 200, 24, 1, 0);
    EXPECT_EQ(editor.Region(160, 110), 1);
    EXPECT_EQ(editor.Region(160, 90), 0);
    // Find water takes the lake from its shore down.
    MaskEditor found(320, 240);
    found.Take(found.ProposeWater(picture).Water, 2);
    EXPECT_EQ(found.Region(160, 108), 2);
    EXPECT_EQ(found.Region(160, 230), 2);
    EXPECT_EQ(found.Region(160, 90), 0);
}

// A jetty stands at the shore over the right quarter: smooth, but not the water's colour.
TEST(Selection, FindWaterLeavesWhatStandsAtTheShore) {
    Bitmap32 picture = MirroredLake(320, 200, 110);
    for (int y = 100; y < 140; ++y) {
        for (int x = 240; x < 320; ++x) picture.Row(y)[x] = Grey(235);
    }
    MaskEditor editor(320, 200);
    editor.Take(editor.ProposeWater(picture).Water, 2);
    EXPECT_EQ(editor.Region(100, 150), 2);
    EXPECT_EQ(editor.Region(280, 120), 0);
    // The water below the jetty is the lake's all the same.
    EXPECT_EQ(editor.Region(280, 170), 2);
}

// Water shades into a beach with no step anywhere: the fill, which stops at edges, must still
// stop before the beach.
TEST(Selection, TheFillStopsWhereTheColourHasDriftedFarWithoutAnEdge) {
    Bitmap32 picture(200, 20, 0);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 200; ++x) picture.Row(y)[x] = Grey(20 + x);
    }
    MaskEditor editor(200, 20);
    editor.Fill(picture, 2, 10, 1, 0);
    EXPECT_EQ(editor.Region(30, 10), 1);
    EXPECT_EQ(editor.Region(199, 10), 0);
}

TEST(Selection, FindWaterFindsNothingInStripesOrAFlatPicture) {
    Bitmap32 stripes(320, 200, 0);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) stripes.Row(y)[x] = Grey(Hash(static_cast<uint32_t>(x / 7)) % 2 ? 40 : 180);
    }
    MaskEditor editor(320, 200);
    EXPECT_EQ(editor.ProposeWater(stripes).Water.Count(), 0);
    EXPECT_EQ(editor.ProposeWater(Bitmap32(320, 200, Grey(90))).Water.Count(), 0);
    EXPECT_EQ(Water(editor).Count(), 0);
}

}  // namespace
}  // namespace calmora
