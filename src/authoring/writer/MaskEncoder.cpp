/*
 * Flattens a region-coloured bitmap into run values, scanning row by row so that a run may carry
 * on from one row into the next. The first colour that is no region ends the scan with an
 * exception, so a partial list is never returned.
 */
#include "authoring/writer/MaskEncoder.h"

#include <cstdio>

#include "scene/uFileIO.h"

namespace calmora {

namespace {
std::string Describe(int x, int y, uint32_t colour) {
    char text[160];
    std::snprintf(text, sizeof text, "pixel (%d, %d) has colour #%06X, which is no region colour", x, y, colour & 0xFFFFFFu);
    return text;
}
}  // namespace

MaskColourError::MaskColourError(int x, int y, uint32_t colour)
    : std::runtime_error(Describe(x, y, colour)), X(x), Y(y), Colour(colour) {}

TDynIntArray EncodeMask(const Bitmap32& mask) {
    TDynIntArray runs{mask.Width(), mask.Height()};
    // One run value holds at most this many pixels (count * 10 + region must fit in int32).
    constexpr int64_t kMaxRun = (INT32_MAX - 9) / 10;
    // No region is -1, so the first pixel always opens a new run; the flush it triggers has length
    // 0 and writes nothing.
    int current = -1;
    int64_t length = 0;
    auto flush = [&]() {
        while (length > 0) {
            const int64_t n = length < kMaxRun ? length : kMaxRun;
            // The region is the last decimal digit: 25 pixels of region 3 become 253.
            runs.push_back(static_cast<int32_t>(n * 10 + current));
            length -= n;
        }
    };
    for (int y = 0; y < mask.Height(); ++y) {
        const uint32_t* row = mask.Row(y);
        for (int x = 0; x < mask.Width(); ++x) {
            const uint32_t pixel = row[x] & 0x00FFFFFFu;
            const int region = pixel == 0 ? 0 : ColorToRegion(pixel);
            // Black was handled before the lookup, so a 0 here means the colour matched no region.
            if (pixel != 0 && region == 0) throw MaskColourError(x, y, pixel);
            if (region != current) {
                flush();
                current = region;
            }
            ++length;
        }
    }
    flush();
    return runs;
}

}  // namespace calmora
