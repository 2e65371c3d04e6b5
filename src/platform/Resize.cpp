/*
 * Works out a table of taps once per axis, then blends two source pixels along the upper row, two
 * along the lower row, and those two results vertically. Weights are in 1/256, so the arithmetic
 * is all integer.
 */
#include "platform/Resize.h"

#include <algorithm>
#include <vector>

namespace calmora {
namespace {

struct Tap {
    int I0;
    int I1;
    uint32_t W1;  // weight of I1 in 1/256
};

std::vector<Tap> Taps(int sourceSize, int targetSize) {
    std::vector<Tap> taps(static_cast<size_t>(targetSize));
    for (int i = 0; i < targetSize; ++i) {
        // Centre of target pixel i in source coordinates, in 1/256 pixel.
        const int64_t pos = ((2LL * i + 1) * sourceSize * 256) / (2LL * targetSize) - 128;
        // 4 source pixels onto 2: i = 0 gives pos = 256 - 128 = 128, so base 0 and weight 128,
        // halfway between pixels 0 and 1.
        int64_t base = pos >> 8;
        auto frac = static_cast<uint32_t>(pos & 255);
        // When enlarging, the first centres lie left of source pixel 0's centre (2 onto 4 gives
        // pos = -64) and clamp to that pixel.
        if (pos < 0) {
            base = 0;
            frac = 0;
        }
        const int i0 = static_cast<int>(std::min<int64_t>(base, sourceSize - 1));
        const int i1 = std::min(i0 + 1, sourceSize - 1);
        taps[static_cast<size_t>(i)] = Tap{i0, i1, i1 == i0 ? 0u : frac};
    }
    return taps;
}

inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    // Per channel a + (b - a) * w / 256 for the three colour bytes at once.
    const uint32_t rbA = a & 0x00FF00FFu;
    const uint32_t gA = a & 0x0000FF00u;
    const uint32_t rbB = b & 0x00FF00FFu;
    const uint32_t gB = b & 0x0000FF00u;
    // Two channels share one multiplication: the lower one's sum is at most 255 * 256 = 0xFF00, so
    // it never carries into the upper one.
    const uint32_t rb = ((rbA * (256 - w) + rbB * w) >> 8) & 0x00FF00FFu;
    const uint32_t g = ((gA * (256 - w) + gB * w) >> 8) & 0x0000FF00u;
    return rb | g;
}

}  // namespace

void ResizeBilinear(const Bitmap32& source, Bitmap32& target) {
    if (source.Empty() || target.Empty()) return;
    const std::vector<Tap> xs = Taps(source.Width(), target.Width());
    const std::vector<Tap> ys = Taps(source.Height(), target.Height());
    std::vector<uint32_t> upper(static_cast<size_t>(target.Width()));
    std::vector<uint32_t> lower(static_cast<size_t>(target.Width()));
    for (int y = 0; y < target.Height(); ++y) {
        const Tap& ty = ys[static_cast<size_t>(y)];
        const uint32_t* r0 = source.Row(ty.I0);
        const uint32_t* r1 = source.Row(ty.I1);
        uint32_t* out = target.Row(y);
        for (int x = 0; x < target.Width(); ++x) {
            const Tap& tx = xs[static_cast<size_t>(x)];
            const uint32_t top = Mix(r0[tx.I0], r0[tx.I1], tx.W1);
            const uint32_t bottom = Mix(r1[tx.I0], r1[tx.I1], tx.W1);
            out[x] = Mix(top, bottom, ty.W1);
        }
    }
}

}  // namespace calmora
