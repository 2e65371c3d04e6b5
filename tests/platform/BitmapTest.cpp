/*
 * Pins down the pixels Bitmap32 yields when it is sized, copied, stretched, blended and drawn on
 * with lines. Expected results come from hand-written rows of '#' and '.', from a plain reference
 * walk run beside the class, and from a copy taken before drawing. The put-back test depends on
 * order: the pixels kept for several lines share one buffer and are restored from the last line to
 * the first. The closing test leaves the bitmap aside and holds BlendOver to a one-channel
 * formula. Each test builds its own bitmaps, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {
namespace {

TEST(Bitmap32, SizingFillsAndNegativeSizesCountAsZero) {
    Bitmap32 b;
    b.SetPictureSize(3, 2);
    EXPECT_EQ(b.Pixel(2, 1), kWhite);
    b.SetFrameSize(3, 2);
    EXPECT_EQ(b.Pixel(0, 0), kBlack);
    // One negative side empties the whole picture: the height reads 0 too, although 5 was asked
    // for.
    b.SetPictureSize(-4, 5);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_TRUE(b.Empty());
}

TEST(Bitmap32, AssignOfTheSameSizeKeepsRowPointersValid) {
    Bitmap32 a(4, 3, 0x112233);
    Bitmap32 b(4, 3, 0);
    // The pointer is taken before Assign and used after it, so a copy of equal size has to reuse
    // the pixel storage. A reallocation would leave callers that hold rows with a dangling
    // pointer.
    uint32_t* row = b.Row(2);
    b.Assign(a);
    EXPECT_EQ(b.Row(2), row);
    EXPECT_EQ(row[3], 0x112233u);
}

TEST(Bitmap32, DrawClipsOnEverySide) {
    Bitmap32 target(4, 4, 0);
    Bitmap32 source(3, 3, 7);
    // The source would cover x -1..1 and y 2..4. Clipping to the 4 x 4 target leaves x 0..1 and y
    // 2..3, so (2,2) and (0,1) keep the background.
    target.Draw(-1, 2, source);
    EXPECT_EQ(target.Pixel(0, 2), 7u);
    EXPECT_EQ(target.Pixel(1, 3), 7u);
    EXPECT_EQ(target.Pixel(2, 2), 0u);
    EXPECT_EQ(target.Pixel(0, 1), 0u);
}

TEST(Bitmap32, NearestStretchOnlyCopiesSourcePixels) {
    Bitmap32 source(3, 2, 0);
    const uint32_t colours[] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < 6; ++i) source.Row(i / 3)[i % 3] = colours[i];
    for (const auto& [w, h] : {std::pair{7, 5}, std::pair{2, 1}, std::pair{1, 1}, std::pair{9, 2}}) {
        // 99 is not among the source colours 1 to 6, so a pixel the stretch skips or mixes from
        // neighbours falls outside the accepted range or stands out at the corners.
        Bitmap32 target(w, h, 99);
        target.StretchFrom(source);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uint32_t p = target.Pixel(x, y);
                EXPECT_TRUE(p >= 1 && p <= 6) << w << "x" << h << " at " << x << "," << y;
            }
        }
        // The corners are checked only where the target is at least as large as the source. A
        // smaller one has to drop source pixels, and which of them go is left open.
        if (w >= 3 && h >= 2) {
            EXPECT_EQ(target.Pixel(0, 0), 1u);
            EXPECT_EQ(target.Pixel(w - 1, h - 1), 6u);
        }
    }
}

TEST(Bitmap32, BlendLeavesAtZeroReplacesAt255AndSkipsOutside) {
    Bitmap32 b(2, 2, 0x00102030);
    b.BlendPixel(0, 0, kWhite, 0);
    EXPECT_EQ(b.Pixel(0, 0), 0x00102030u);
    b.BlendPixel(0, 0, kWhite, 255);
    EXPECT_EQ(b.Pixel(0, 0), kWhite);
    b.BlendPixel(1, 1, 0x00FFFFFF, 128);
    const uint32_t half = b.Pixel(1, 1);
    // Worked through for the blue channel: (48 * 127 + 255 * 128) / 255 = 38736 / 255, which is
    // 151 after truncation. The exact value is about 151.9, hence the tolerance of 1.
    const int blended = (0x30 * 127 + 255 * 128) / 255;  // whole units: the blend may round either way
    EXPECT_NEAR(static_cast<int>(half & 0xFF), blended, 1);
    b.BlendPixel(-1, 0, kWhite, 255);
    b.BlendPixel(2, 0, kWhite, 255);
    b.BlendPixel(0, 2, kWhite, 255);
    EXPECT_EQ(b.Pixel(1, 0), 0x00102030u);
}

// Returns the pixels a line touched, as a picture of '#' and '.'.
std::vector<std::string> Trace(int w, int h, int x0, int y0, int x1, int y1) {
    Bitmap32 b(w, h, 0);
    b.BlendLine(x0, y0, x1, y1, kWhite, 255);
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string r;
        for (int x = 0; x < w; ++x) r += b.Pixel(x, y) == kWhite ? '#' : '.';
        rows.push_back(r);
    }
    return rows;
}

// The end pixel belongs to the next segment: in a chain of lines each joint is then blended once.
// A line whose start equals its end therefore draws nothing.
TEST(Bitmap32, LinesIncludeTheStartAndExcludeTheEnd) {
    using Rows = std::vector<std::string>;
    EXPECT_EQ(Trace(5, 1, 0, 0, 4, 0), (Rows{"####."}));
    EXPECT_EQ(Trace(3, 4, 1, 0, 1, 3), (Rows{".#.", ".#.", ".#.", "..."}));
    EXPECT_EQ(Trace(4, 4, 3, 3, 0, 0), (Rows{"....", ".#..", "..#.", "...#"}));
    EXPECT_EQ(Trace(3, 3, 1, 1, 1, 1), (Rows{"...", "...", "..."}));
    // Clipped per pixel: a line from outside draws only what lies inside.
    EXPECT_EQ(Trace(3, 3, 1, -5, 1, 10), (Rows{".#.", ".#.", ".#."}));
}

// Lines wholly inside take a shorter loop when steep; every line, steep or not, in every direction,
// must touch the pixels of the plain step-by-step walk and blend each once.
TEST(Bitmap32, LinesInsideTouchThePixelsOfTheStepByStepWalk) {
    // From (9,11) these offsets reach x 2..16 and y 2..20, which stays inside the 20 x 24 bitmap,
    // so no line here is clipped.
    for (int dx = -7; dx <= 7; ++dx) {
        for (int dy = -9; dy <= 9; ++dy) {
            Bitmap32 b(20, 24, 0);
            const int x0 = 9;
            const int y0 = 11;
            // Half strength makes repeats visible: a pixel blended twice comes out brighter than
            // one blended once, which full strength would hide.
            b.BlendLine(x0, y0, x0 + dx, y0 + dy, 0x00FFFFFF, 128);
            Bitmap32 want(20, 24, 0);
            const int ax = dx < 0 ? -dx : dx;
            const int ay = dy < 0 ? -dy : dy;
            int err = ax - ay;
            int x = x0;
            int y = y0;
            while (x != x0 + dx || y != y0 + dy) {
                want.BlendPixel(x, y, 0x00FFFFFF, 128);
                // Both tests use the value from before either update, so one step can move in x
                // and y together. For dx 2, dy 1 err starts at 1: the first step moves to (1,0),
                // the second has e2 = 0 and moves diagonally to (2,1), where the walk ends
                // undrawn.
                const int e2 = 2 * err;
                if (e2 > -ay) {
                    err -= ay;
                    x += dx > 0 ? 1 : -1;
                }
                if (e2 < ax) {
                    err += ax;
                    y += dy > 0 ? 1 : -1;
                }
            }
            for (int py = 0; py < 24; ++py)
                for (int px = 0; px < 20; ++px) ASSERT_EQ(b.Pixel(px, py), want.Pixel(px, py)) << dx << "," << dy << " at " << px << "," << py;
        }
    }
}

// Both lines have an end beyond the 32-bit range, so the coordinates must stay 64-bit. The second
// stops at x = -1, left of the bitmap, and leaves (0,5) black.
TEST(Bitmap32, AHugeLineFarOutsideEndsQuickly) {
    Bitmap32 b(10, 10, 0);
    b.BlendLine(5, 0, 5, 4000000000LL, kWhite, 255);
    b.BlendLine(-3000000000LL, 5, -1, 5, kWhite, 255);
    EXPECT_EQ(b.Pixel(5, 9), kWhite);
    EXPECT_EQ(b.Pixel(0, 5), 0u);
}

// Lines drawn while keeping what lay under them, then put back in the reverse order, leave the
// bitmap as it was: overlapping lines, lines leaving the bitmap on every side, a point.
TEST(Bitmap32, LinesPutBackInReverseLeaveTheBitmapAsItWas) {
    // The fill gives every pixel a grey of its own, up to 6 * 16 + 8 = 104, so a pixel put back in
    // the wrong place is noticed.
    Bitmap32 original(9, 7, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) original.Row(y)[x] = static_cast<uint32_t>(y * 16 + x) * 0x010101u;
    struct Line {
        int64_t X0, Y0, X1, Y1;
    };
    const Line lines[] = {{0, 0, 8, 6}, {8, 0, 0, 6}, {4, -3, 4, 9}, {-5, 3, 12, 3}, {2, 2, 2, 2}, {6, 8, 9, -2}, {0, 6, 8, 0}, {3, -50, 5, 60}};
    Bitmap32 drawn = original;
    Bitmap32 plain = original;
    // One buffer serves all the lines, each writing behind the last. Together they touch 54 pixels
    // inside the bitmap, so 64 entries are enough.
    std::vector<uint32_t> under(64);
    std::vector<size_t> ends;
    size_t kept = 0;
    for (const Line& l : lines) {
        const size_t n = drawn.BlendLine(l.X0, l.Y0, l.X1, l.Y1, kWhite, 100, under.data() + kept, under.size() - kept);
        // A line touches one pixel for each step along its longer axis, and no more than the
        // bitmap's longer side, 9. The point has no steps and must keep 0.
        EXPECT_LE(n, static_cast<size_t>(std::min<int64_t>(9, std::max(std::abs(l.X1 - l.X0), std::abs(l.Y1 - l.Y0)))));
        kept += n;
        ends.push_back(kept);
        plain.BlendLine(l.X0, l.Y0, l.X1, l.Y1, kWhite, 100);
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(drawn.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
    // Where lines cross, as at (4,3), the later line kept a colour the earlier one had already
    // blended. Going backwards ends with the untouched pixel; going forwards would end with a
    // blend. Line i owns the entries from ends[i - 1] up to ends[i].
    for (size_t i = std::size(lines); i-- > 0;) {
        const size_t begin = i == 0 ? 0 : ends[i - 1];
        const Line& l = lines[i];
        EXPECT_EQ(drawn.PutBackLine(l.X0, l.Y0, l.X1, l.Y1, under.data() + begin, ends[i] - begin), ends[i] - begin);
    }
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(drawn.Pixel(x, y), original.Pixel(x, y)) << x << "," << y;
}

}  // namespace
}  // namespace calmora

namespace calmora {
namespace {

TEST(Bitmap32, PackedBlendRoundsEveryChannelLikeTheScalarFormula) {
    // Divides by 255 with rounding, using shifts only. For s = 200, d = 0, a = 99 the exact result
    // is 77.65: v = 19928, v >> 8 = 77, and 20005 >> 8 = 78.
    auto scalar = [](uint32_t s, uint32_t d, uint32_t a) {
        const uint32_t v = s * a + d * (255 - a) + 128;
        return (v + (v >> 8)) >> 8;
    };
    for (uint32_t a = 0; a <= 255; a += 3) {
        for (uint32_t d = 0; d <= 255; d += 5) {
            for (uint32_t s : {0u, 1u, 127u, 200u, 255u}) {
                // The three channels get different values, for s = 200 these are 200, 55 and 100,
                // so a carry that spills into a neighbouring channel changes the result. The
                // pixel's top byte, 0xAB, has to come through the blend unchanged.
                const uint32_t colour = (s << 16) | ((255 - s) << 8) | (s / 2);
                const uint32_t pixel = 0xAB000000u | (d << 16) | ((d / 3) << 8) | (255 - d);
                const uint32_t got = BlendOver(colour, pixel, static_cast<int>(a));
                ASSERT_EQ(got >> 24, 0xABu);
                ASSERT_EQ((got >> 16) & 255, scalar(s, d, a)) << a << " " << d << " " << s;
                ASSERT_EQ((got >> 8) & 255, scalar(255 - s, d / 3, a));
                ASSERT_EQ(got & 255, scalar(s / 2, 255 - d, a));
            }
        }
    }
}

}  // namespace
}  // namespace calmora
