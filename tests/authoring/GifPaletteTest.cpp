// The GIF's palette and dither: smooth gradients do not band, and still pixels stay still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "authoring/GifPalette.h"

namespace calmora {
namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 128;
constexpr int kGradientTop = 64;

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b); }
int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

// Above, many scattered colours that claim most of the palette; below, a dusk sky's gradient.
Bitmap32 BusyAboveGradientBelow() {
    Bitmap32 frame(kWidth, kHeight, 0);
    uint32_t seed = 12345;
    for (int y = 0; y < kGradientTop; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            frame.Row(y)[x] = seed >> 8 & 0xFFFFFF;
        }
    }
    for (int y = kGradientTop; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) frame.Row(y)[x] = Rgb(20 + x * 180 / 255, 30 + x * 100 / 255, 70 + x * 40 / 255);
    }
    return frame;
}

// The largest difference, over the gradient's 8 x 8 blocks and the three primaries, between the
// block's mean as the GIF shows it and as the frame holds it. A band of one flat colour is off by
// up to half the gap between two palette colours; a dithered gradient keeps the block means.
double WorstBlockError(const Bitmap32& frame, const std::vector<uint32_t>& colours, const std::vector<uint8_t>& indices) {
    double worst = 0;
    for (int by = kGradientTop + 8; by < kHeight; by += 8) {  // past the busy rows' carried error
        for (int bx = 0; bx < kWidth; bx += 8) {
            for (const int shift : {16, 8, 0}) {
                double shown = 0;
                double held = 0;
                for (int y = by; y < by + 8; ++y) {
                    for (int x = bx; x < bx + 8; ++x) {
                        shown += Channel(colours[indices[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)]], shift);
                        held += Channel(frame.Pixel(x, y), shift);
                    }
                }
                worst = std::max(worst, std::fabs(shown - held) / 64);
            }
        }
    }
    return worst;
}

TEST(GifPalette, ASmoothGradientIsDitheredNotBanded) {
    const Bitmap32 frame = BusyAboveGradientBelow();
    const GifPalette palette(frame);
    ASSERT_EQ(palette.Colours().size(), 256u);
    const double dithered = WorstBlockError(frame, palette.Colours(), palette.Map(frame, kWidth, kHeight));

    // The same palette without the dither: every pixel its nearest colour.
    std::vector<uint8_t> nearest(static_cast<size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int best = 1 << 30;
            for (size_t i = 0; i < 256; ++i) {
                int d = 0;
                for (const int shift : {16, 8, 0}) {
                    const int e = Channel(palette.Colours()[i], shift) - Channel(frame.Pixel(x, y), shift);
                    d += e * e;
                }
                if (d < best) {
                    best = d;
                    nearest[static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)] = static_cast<uint8_t>(i);
                }
            }
        }
    }
    const double banded = WorstBlockError(frame, palette.Colours(), nearest);
    std::cout << "worst 8x8 block error: dithered " << dithered << ", nearest colour " << banded << "\n";
    EXPECT_GT(banded, 3.0);  // the frame is hard enough to band
    EXPECT_LT(dithered, 1.75);
}

TEST(GifPalette, WhatLiesAboveAndBeforeAChangeKeepsItsIndices) {
    Bitmap32 frame = BusyAboveGradientBelow();
    const GifPalette palette(frame);
    const std::vector<uint8_t> before = palette.Map(frame, kWidth, kHeight);
    EXPECT_EQ(palette.Map(frame, kWidth, kHeight), before);
    for (int x = 40; x < 60; ++x) frame.Row(100)[x] = 0xFFFFFF;  // something moved, low in the picture
    const std::vector<uint8_t> after = palette.Map(frame, kWidth, kHeight);
    const size_t first = size_t{100} * kWidth + 40;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(first), after.begin()));
    // White stays white whatever the first frame held (snow falls into later frames).
    EXPECT_EQ(palette.Colours()[after[first + 10]], 0xFFFFFFu);
}

TEST(GifPalette, AFrameSmallerThanTheGifLeavesIndexZeroOutside) {
    const Bitmap32 frame(4, 2, 0x336699);
    const GifPalette palette(frame);
    const std::vector<uint8_t> indices = palette.Map(frame, 6, 3);
    ASSERT_EQ(indices.size(), 18u);
    EXPECT_EQ(indices[4], 0);
    EXPECT_EQ(indices[12], 0);
    EXPECT_NE(palette.Colours()[indices[0]], 0u);
}

}  // namespace
}  // namespace calmora
