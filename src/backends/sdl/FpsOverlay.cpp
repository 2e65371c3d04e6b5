/*
 * Measures the frame rate and processor load and paints them as bitmap text straight into the
 * frame's pixels. Frame is called once per frame and rebuilds the text whenever a window of at
 * least a second has passed; Draw only paints the latest text, so the figures hold still between
 * refreshes. Separate totals, which are not reset with the window, feed Summary.
 */
#include "backends/sdl/FpsOverlay.h"

#include <cstddef>
#include <cstdio>
#include <ctime>

namespace calmora::sdl {
namespace {

uint64_t ClockNs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    // The seconds are widened before multiplying, so the product cannot overflow where time_t is
    // 32 bits.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000u + static_cast<uint64_t>(ts.tv_nsec);
}

// 5 x 7 glyphs, one byte per row, bit 4 is the leftmost pixel.
struct Glyph {
    char C;
    uint8_t Rows[7];
};

constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},     {'2', {14, 17, 1, 2, 4, 8, 31}},
    {'3', {31, 2, 4, 2, 1, 17, 14}},     {'4', {2, 6, 10, 18, 31, 2, 2}},    {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},      {'8', {14, 17, 17, 14, 17, 17, 14}},
    {'9', {14, 17, 17, 15, 1, 2, 12}},   {'F', {31, 16, 16, 30, 16, 16, 16}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'L', {16, 16, 16, 16, 16, 16, 31}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'D', {28, 18, 17, 17, 17, 18, 28}}, {':', {0, 12, 12, 0, 12, 12, 0}},
    {'%', {24, 25, 2, 4, 8, 19, 3}},     {'.', {0, 0, 0, 0, 0, 12, 12}},     {'-', {0, 0, 0, 31, 0, 0, 0}},
};

const Glyph* Find(char c) {
    for (const Glyph& g : kGlyphs) {
        if (g.C == c) return &g;
    }
    // A character without a glyph, such as the space, gives null, and Draw then just moves on by
    // one cell.
    return nullptr;
}

}  // namespace

void FpsOverlay::Frame() {
    const uint64_t now = ClockNs(CLOCK_MONOTONIC);
    const uint64_t cpu = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
    if (firstNs_ == 0) firstNs_ = now;
    lastNs_ = now;
    ++totalFrames_;
    // Zero means no window is open yet. The first frame only marks its start and is not counted in
    // frames_, because a rate counts the intervals between frames.
    if (windowStartNs_ == 0) {
        windowStartNs_ = now;
        cpuStartNs_ = cpu;
        return;
    }
    ++frames_;
    const uint64_t span = now - windowStartNs_;
    if (span < 1000000000u) return;
    char buffer[64];
    // With 60 frames in 1.002 s this shows 59.9. The load is processor time over elapsed time,
    // summed over all threads of the process, so it can exceed 100 %.
    std::snprintf(buffer, sizeof buffer, "FPS: %.1f\nLOAD: %.0f%%", frames_ * 1e9 / static_cast<double>(span),
                  100.0 * static_cast<double>(cpu - cpuStartNs_) / static_cast<double>(span));
    text_ = buffer;
    windowStartNs_ = now;
    cpuStartNs_ = cpu;
    frames_ = 0;
}

std::string FpsOverlay::Summary() const {
    const double seconds = static_cast<double>(lastNs_ - firstNs_) / 1e9;
    char buffer[96];
    // N frames span N - 1 intervals: 121 frames in 2 s give 60.00 fps. With one frame or none the
    // time is zero, and the check avoids dividing by it.
    std::snprintf(buffer, sizeof buffer, "%ld frames in %.2f s (%.2f fps)", totalFrames_, seconds,
                  seconds > 0 ? static_cast<double>(totalFrames_ - 1) / seconds : 0.0);
    return buffer;
}

void FpsOverlay::Draw(uint32_t* pixels, int width, int height, int pitchBytes) const {
    constexpr int kScale = 2;
    constexpr int kLine = 9 * kScale;
    int lines = 1;
    for (const char c : text_) lines += c == '\n';
    const int left = 8;
    // Counts up from the bottom edge: two lines in a picture 480 high start at 480 - 8 - 36 = 436.
    const int top = height - 8 - lines * kLine;
    auto put = [&](int px, int py, uint32_t colour) {
        // Clipping each pixel lets the text run off a small picture without writing outside it.
        if (px < 0 || py < 0 || px >= width || py >= height) return;
        // The row offset is taken in bytes, since the pitch may include padding beyond the width.
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(py) * pitchBytes)[px] = colour;
    };
    // A dark shadow first keeps the text readable on light water.
    for (int pass = 0; pass < 2; ++pass) {
        const int shift = pass == 0 ? 1 : 0;
        const uint32_t colour = pass == 0 ? 0x00000000u : 0x00FFFF00u;
        int x = left;
        int y = top;
        for (const char c : text_) {
            if (c == '\n') {
                y += kLine;
                x = left;
                continue;
            }
            if (const Glyph* g = Find(c)) {
                for (int row = 0; row < 7; ++row) {
                    for (int col = 0; col < 5; ++col) {
                        // Column 0 tests bit 4 and column 4 tests bit 0, so the glyph reads left
                        // to right.
                        if ((g->Rows[row] >> (4 - col) & 1) == 0) continue;
                        for (int dy = 0; dy < kScale; ++dy) {
                            for (int dx = 0; dx < kScale; ++dx) put(x + col * kScale + dx + shift, y + row * kScale + dy + shift, colour);
                        }
                    }
                }
            }
            // A cell is 12 pixels wide: 10 for the glyph and 2 for the gap.
            x += 6 * kScale;
        }
    }
}

}  // namespace calmora::sdl
