// The span-based frame must equal the straightforward per-pixel frame, pixel for pixel, for every
// combination of flags, with and without jitter and reflection.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace calmora {
namespace {

uint32_t Next(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// Blobs of the four regions plus speckle, so that rows hold many runs.
std::vector<std::string> RandomMask(int w, int h, uint32_t& state) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '0'));
    for (int blob = 0; blob < 6; ++blob) {
        const int cx = static_cast<int>(Next(state) % static_cast<uint32_t>(w));
        const int cy = static_cast<int>(Next(state) % static_cast<uint32_t>(h));
        const int rx = 2 + static_cast<int>(Next(state) % static_cast<uint32_t>(w / 2));
        const int ry = 2 + static_cast<int>(Next(state) % static_cast<uint32_t>(h / 2));
        const char region = static_cast<char>('1' + Next(state) % 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - cx) * (x - cx) * ry * ry + (y - cy) * (y - cy) * rx * rx <= rx * rx * ry * ry)
                    rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = region;
    }
    for (int i = 0; i < w * h / 15; ++i) {
        rows[Next(state) % static_cast<uint32_t>(h)][Next(state) % static_cast<uint32_t>(w)] = static_cast<char>('0' + Next(state) % 5);
    }
    return rows;
}

TEST(FastStep, EqualsThePerPixelFrameForEveryFlagCombination) {
    uint32_t state = 12345;
    const int32_t periods[] = {90, 341, 360, 720};
    const int32_t kJitters[] = {0, 1, 2, 3, 5, 8, 70};
    int scenes = 0;
    for (int flags = 0; flags < 64; ++flags) {
        for (int variant = 0; variant < 3; ++variant) {
            const int w = 17 + static_cast<int>(Next(state) % 40);
            const int h = 11 + static_cast<int>(Next(state) % 40);
            const auto mask = RandomMask(w, h, state);
            test::EngineScene fast(mask);
            test::EngineScene slow(mask);
            for (int r = 1; r <= 4; ++r) {
                TWaveParam w1{};
                w1.HorzRipple = (flags & 1) != 0;
                w1.VertRipple = (flags & 2) != 0;
                w1.Perspective = (flags & 4) != 0;
                w1.Reflection = (flags & 8) != 0 && r <= 2;
                w1.Jitter = (flags & 16) != 0 ? kJitters[Next(state) % 7] : 0;  // 70 takes the untabled path
                w1.Direction = (flags & 32) != 0 ? 0 : 1;
                w1.Amplitude = static_cast<int32_t>(Next(state) % (variant == 2 ? 60 : 9));  // variant 2 clamps a lot
                w1.WaveCount = static_cast<int32_t>(Next(state) % 20);
                w1.Speed = static_cast<int32_t>(Next(state) % 40);
                w1.Period = periods[Next(state) % 4];
                fast.Wave(r) = w1;
                slow.Wave(r) = w1;
            }
            fast.Prepare(static_cast<uint32_t>(flags * 7 + variant), false);
            slow.Prepare(static_cast<uint32_t>(flags * 7 + variant), true);
            for (int frame = 0; frame < 8; ++frame) {
                const uint32_t elapsed = 20 + Next(state) % 30;
                const Bitmap32& a = fast.Frame(elapsed);
                const Bitmap32& b = slow.Frame(elapsed);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y))
                            << "flags " << flags << " variant " << variant << " frame " << frame << " at " << x << "," << y;
                    }
                }
            }
            ++scenes;
        }
    }
    EXPECT_EQ(scenes, 192);
}

}  // namespace
}  // namespace calmora
