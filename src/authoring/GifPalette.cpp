#include "authoring/GifPalette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace calmora {
namespace {

constexpr int kColours = 256;

int Key15(int r, int g, int b) { return (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3); }
// Keys round to the nearest multiple of 8: key k stands for the level 8 k.
int Channel(int key, int shift) { return std::min(255, ((key >> shift) & 31) * 8); }
int RoundedKey(uint32_t p) {
    return Key15(std::min(255, static_cast<int>((p >> 16) & 255) + 4), std::min(255, static_cast<int>((p >> 8) & 255) + 4),
                 std::min(255, static_cast<int>(p & 255) + 4));
}

int Distance(uint32_t p, int r, int g, int b) {
    const int dr = static_cast<int>((p >> 16) & 255) - r;
    const int dg = static_cast<int>((p >> 8) & 255) - g;
    const int db = static_cast<int>(p & 255) - b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// A box of 15-bit colours of the histogram.
struct Box {
    std::vector<int> Keys;
    uint64_t Pixels = 0;
    int Longest = 0;  // 10, 5 or 0: the shift of the channel with the widest range
    int Range = 0;
};

void Measure(Box& box, const std::vector<uint32_t>& counts) {
    box.Pixels = 0;
    box.Range = -1;
    for (const int shift : {10, 5, 0}) {
        int lo = 31;
        int hi = 0;
        for (const int k : box.Keys) {
            lo = std::min(lo, (k >> shift) & 31);
            hi = std::max(hi, (k >> shift) & 31);
        }
        // Green counts most to the eye, blue least.
        const int weighted = (hi - lo) * (shift == 5 ? 4 : shift == 10 ? 3 : 2);
        if (weighted > box.Range) {
            box.Range = weighted;
            box.Longest = shift;
        }
    }
    for (const int k : box.Keys) box.Pixels += counts[static_cast<size_t>(k)];
}

}  // namespace

GifPalette::GifPalette(const Bitmap32& frame) {
    std::vector<uint32_t> counts(32768, 0);
    for (int y = 0; y < frame.Height(); ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
            ++counts[static_cast<size_t>(RoundedKey(frame.Pixel(x, y)))];
        }
    }
    // Black, white and greys stay in the palette whatever the first frame holds: snow and rain
    // fall into later frames.
    for (const uint32_t grey : {0x000000u, 0xFFFFFFu, 0x404040u, 0x808080u, 0xC0C0C0u}) colours_.push_back(grey);

    // Median cut: split the box that spans most (weighted by how many pixels it holds) at the
    // pixel median of its widest channel, until the palette is full.
    std::vector<Box> boxes(1);
    for (int k = 0; k < 32768; ++k) {
        if (counts[static_cast<size_t>(k)] != 0) boxes[0].Keys.push_back(k);
    }
    Measure(boxes[0], counts);
    const size_t wanted = kColours - colours_.size();
    while (boxes.size() < wanted) {
        size_t pick = boxes.size();
        double best = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].Keys.size() < 2) continue;
            const double score = double(boxes[i].Range) * double(boxes[i].Range) * std::sqrt(double(boxes[i].Pixels));
            if (score > best) {
                best = score;
                pick = i;
            }
        }
        if (pick == boxes.size()) break;
        Box& box = boxes[pick];
        const int shift = box.Longest;
        std::sort(box.Keys.begin(), box.Keys.end(), [shift](int a, int b) { return ((a >> shift) & 31) < ((b >> shift) & 31); });
        uint64_t seen = 0;
        size_t cut = 1;
        for (; cut < box.Keys.size(); ++cut) {
            seen += counts[static_cast<size_t>(box.Keys[cut - 1])];
            if (seen * 2 >= box.Pixels) break;
        }
        cut = std::clamp<size_t>(cut, 1, box.Keys.size() - 1);
        Box upper;
        upper.Keys.assign(box.Keys.begin() + static_cast<std::ptrdiff_t>(cut), box.Keys.end());
        box.Keys.resize(cut);
        Measure(box, counts);
        Measure(upper, counts);
        boxes.push_back(std::move(upper));
    }
    for (const Box& box : boxes) {
        double r = 0;
        double g = 0;
        double b = 0;
        double n = 0;
        for (const int k : box.Keys) {
            const double c = std::max<uint32_t>(counts[static_cast<size_t>(k)], 1);
            r += c * Channel(k, 10);
            g += c * Channel(k, 5);
            b += c * Channel(k, 0);
            n += c;
        }
        if (n == 0) continue;
        colours_.push_back(static_cast<uint32_t>(std::lround(r / n)) << 16 | static_cast<uint32_t>(std::lround(g / n)) << 8 |
                           static_cast<uint32_t>(std::lround(b / n)));
    }
    while (colours_.size() < kColours) colours_.push_back(0);

    lookup_.assign(32768, 0);
    for (int k = 0; k < 32768; ++k) {
        const int r = Channel(k, 10);
        const int g = Channel(k, 5);
        const int b = Channel(k, 0);
        int best = 0;
        int bestDistance = 1 << 30;
        for (int i = 0; i < kColours; ++i) {
            const int d = Distance(colours_[static_cast<size_t>(i)], r, g, b);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        lookup_[static_cast<size_t>(k)] = static_cast<uint8_t>(best);
    }

}

std::vector<uint8_t> GifPalette::Map(const Bitmap32& frame, int width, int height) const {
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // Floyd and Steinberg's error diffusion, row by row from left to right, in sixteenths of a
    // level: what one pixel's colour lacks is added to its neighbours to the right and below.
    const size_t span = static_cast<size_t>(width) + 2;
    std::vector<std::array<int, 3>> here(span, {0, 0, 0});
    std::vector<std::array<int, 3>> below(span, {0, 0, 0});
    for (int y = 0; y < height && y < frame.Height(); ++y) {
        uint8_t* out = indices.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        const uint32_t* row = frame.Row(y);
        for (int x = 0; x < width && x < frame.Width(); ++x) {
            const size_t at = static_cast<size_t>(x) + 1;
            const uint32_t p = row[x];
            const int want[3] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
            int level[3];
            for (size_t c = 0; c < 3; ++c) {
                // The carried error is capped so that a hard edge does not smear into a streak.
                level[c] = std::clamp(want[c] + std::clamp(here[at][c] / 16, -48, 48), 0, 255);
            }
            const uint8_t index = lookup_[static_cast<size_t>(Key15(std::min(255, level[0] + 4), std::min(255, level[1] + 4), std::min(255, level[2] + 4)))];
            out[x] = index;
            const uint32_t got = colours_[index];
            const int have[3] = {static_cast<int>((got >> 16) & 255), static_cast<int>((got >> 8) & 255), static_cast<int>(got & 255)};
            for (size_t c = 0; c < 3; ++c) {
                const int error = level[c] - have[c];
                here[at + 1][c] += error * 7;
                below[at - 1][c] += error * 3;
                below[at][c] += error * 5;
                below[at + 1][c] += error;
            }
        }
        here.swap(below);
        std::fill(below.begin(), below.end(), std::array<int, 3>{0, 0, 0});
    }
    return indices;
}

}  // namespace calmora
