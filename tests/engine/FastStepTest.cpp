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

void ExpectSameFrames(test::EngineScene& fast, test::EngineScene& slow, int frames, uint32_t& state) {
    for (int frame = 0; frame < frames; ++frame) {
        const uint32_t elapsed = 20 + Next(state) % 30;
        const Bitmap32& a = fast.Frame(elapsed);
        const Bitmap32& b = slow.Frame(elapsed);
        for (int y = 0; y < a.Height(); ++y) {
            for (int x = 0; x < a.Width(); ++x) {
                ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << "frame " << frame << " at " << x << "," << y;
            }
        }
    }
}

// Bands of rectangles below `dry` dry rows: open water, whose rows repeat, with seams between
// regions side by side and one above another.
std::vector<std::string> BlockMask(int w, int h, int dry, uint32_t& state) {
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '0'));
    for (int top = dry; top < h;) {
        const int bottom = std::min(h, top + 3 + static_cast<int>(Next(state) % 25));
        for (int left = 0; left < w;) {
            const int right = std::min(w, left + 2 + static_cast<int>(Next(state) % 70));
            const char region = static_cast<char>('0' + Next(state) % 5);
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = region;
            left = right;
        }
        top = bottom;
    }
    return rows;
}

// Variants 3 and 4 keep the top rows dry, so that no column offset reaches above the picture.
// Variants 4 and 5 are open water, 5 from the top row on; in variant 6 the whole picture is one
// region. Jittered regions are drawn output row by output row unless an offset is too large for
// the tables (a jitter of 70, never drawn in variants 3 to 6).
constexpr int kVariants = 7;
constexpr int kDryRows = 9;

TEST(FastStep, EqualsThePerPixelFrameForEveryFlagCombination) {
    uint32_t state = 12345;
    const int32_t periods[] = {90, 341, 360, 720};
    const int32_t kJitters[] = {0, 1, 2, 3, 5, 8, 70};
    int scenes = 0;
    for (int flags = 0; flags < 64; ++flags) {
        for (int variant = 0; variant < kVariants; ++variant) {
            const bool dryTop = variant == 3 || variant == 4;
            const bool tabled = variant >= 3;
            const int w = 17 + static_cast<int>(Next(state) % (variant >= 4 ? 120 : 40));
            const int h = 11 + static_cast<int>(Next(state) % 40) + (dryTop ? kDryRows : 0);
            auto mask = variant == 4 ? BlockMask(w, h, kDryRows, state) : variant == 5 ? BlockMask(w, h, 0, state) : RandomMask(w, h, state);
            if (variant == 6) mask.assign(static_cast<size_t>(h), std::string(static_cast<size_t>(w), static_cast<char>('1' + flags % 4)));
            if (variant == 3) {
                for (int y = 0; y < kDryRows; ++y) mask[static_cast<size_t>(y)].assign(static_cast<size_t>(w), '0');
            }
            test::EngineScene fast(mask);
            test::EngineScene slow(mask);
            for (int r = 1; r <= 4; ++r) {
                TWaveParam w1{};
                w1.HorzRipple = (flags & 1) != 0;
                w1.VertRipple = (flags & 2) != 0;
                w1.Perspective = (flags & 4) != 0;
                w1.Reflection = (flags & 8) != 0 && r <= 2;
                // 70 takes the untabled path; variants 3 and 4 stay within the dry rows.
                w1.Jitter = (flags & 16) != 0 ? kJitters[Next(state) % (tabled ? 6 : 7)] : 0;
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
            SCOPED_TRACE(testing::Message() << "flags " << flags << " variant " << variant);
            ExpectSameFrames(fast, slow, 8, state);
            if (HasFatalFailure()) return;
            ++scenes;
        }
    }
    EXPECT_EQ(scenes, 64 * kVariants);
}

// Wide water reaching both side edges, its rows a little different from one another, rippling
// sideways far enough that source columns fall off either edge for some column offsets.
TEST(FastStep, EqualsThePerPixelFrameAtTheSideEdges) {
    std::vector<std::string> mask(40, std::string(96, '0'));
    for (size_t y = kDryRows; y < mask.size(); ++y) {
        const size_t notch = 30 + y % 3;
        mask[y].replace(0, notch, notch, '1');
        mask[y].replace(notch + 2, 96 - notch - 2, 96 - notch - 2, '2');
    }
    uint32_t state = 99;
    for (const int32_t amplitude : {3, 7, 12}) {
        test::EngineScene fast(mask);
        test::EngineScene slow(mask);
        for (int r = 1; r <= 2; ++r) {
            TWaveParam w{};
            w.HorzRipple = 1;
            w.VertRipple = r == 2;
            w.Perspective = r == 1;
            w.Jitter = 8;
            w.Direction = 1;
            w.Amplitude = amplitude;
            w.WaveCount = 9;
            w.Speed = 25;
            w.Period = 360;
            fast.Wave(r) = w;
            slow.Wave(r) = w;
        }
        fast.Prepare(5, false);
        slow.Prepare(5, true);
        SCOPED_TRACE(testing::Message() << "amplitude " << amplitude);
        ExpectSameFrames(fast, slow, 40, state);
    }
}

// A host may lend the rows of its own memory (a window surface, wider than the frame, the frame
// anywhere in it): the frames written there are those Output would get, nothing is written beside
// them, and Output keeps what it had.
TEST(FastStep, LentRowsGetTheFramesOutputWouldGet) {
    uint32_t state = 777;
    // Jitter drawn in blocks of columns (region 4's offsets are too large for the tables), or by
    // output row.
    for (const bool dryTop : {false, true}) {
        for (const int extra : {0, 7}) {       // a surface as wide as the frame, or wider
            const int w = 40;
            const int h = 30 + (dryTop ? kDryRows : 0);
            auto mask = RandomMask(w, h, state);
            if (dryTop) {
                for (int y = 0; y < kDryRows; ++y) mask[static_cast<size_t>(y)].assign(static_cast<size_t>(w), '0');
            }
            test::EngineScene plain(mask);
            test::EngineScene lent(mask);
            for (int r = 1; r <= 4; ++r) {
                TWaveParam wave{};
                wave.HorzRipple = 1;
                wave.VertRipple = 1;
                wave.Perspective = r % 2;
                wave.Reflection = r == 1;
                wave.Jitter = r == 4 && !dryTop ? 70 : r >= 3 ? 5 : 0;
                wave.Direction = 1;
                wave.Amplitude = 4;
                wave.WaveCount = 7;
                wave.Speed = 30;
                wave.Period = 360;
                plain.Wave(r) = wave;
                lent.Wave(r) = wave;
            }
            plain.Prepare(3);
            TAnimEngine& e = lent.Prepare(3);
            const int pitch = w + extra;
            const int left = extra / 2;
            constexpr uint32_t kUntouched = 0xDEADBEEF;
            std::vector<uint32_t> surface(static_cast<size_t>(pitch) * static_cast<size_t>(h + 2), kUntouched);
            std::vector<uint32_t*> rows;
            for (int y = 0; y < h; ++y) {
                rows.push_back(surface.data() + static_cast<ptrdiff_t>(y + 1) * pitch + left);
                std::copy(e.Output->Row(y), e.Output->Row(y) + w, rows.back());
            }
            const Bitmap32 before = *e.Output;
            e.LendOutputRows(rows.data());
            SCOPED_TRACE(testing::Message() << (dryTop ? "dry top" : "water at the top") << ", surface " << pitch << " wide");
            for (int frame = 0; frame < 12; ++frame) {
                const uint32_t elapsed = 20 + Next(state) % 30;
                const Bitmap32& expected = plain.Frame(elapsed);
                lent.Frame(elapsed);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) ASSERT_EQ(rows[static_cast<size_t>(y)][x], expected.Pixel(x, y)) << "frame " << frame << " at " << x << "," << y;
            }
            int beside = 0;
            for (int y = 0; y < h + 2; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    const bool frameRow = y >= 1 && y <= h && x >= left && x < left + w;
                    beside += !frameRow && surface[static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x)] != kUntouched;
                }
            }
            EXPECT_EQ(beside, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) ASSERT_EQ(e.Output->Pixel(x, y), before.Pixel(x, y));
            // Given back, Output takes the frames again.
            e.LendOutputRows(nullptr);
            lent.Frame(32);
            EXPECT_EQ(&e.GetOutput(), e.Output.get());
            int moved = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) moved += e.Output->Pixel(x, y) != before.Pixel(x, y);
            EXPECT_GT(moved, 0);
        }
    }
}

}  // namespace
}  // namespace calmora
