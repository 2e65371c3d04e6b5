/*
 * Finds, describes and mends mask pixels that have none of the five region colours. FindOffColours
 * and SnapMaskColours share the test IsRegionColour, so a snapped mask has nothing left to report;
 * DescribeOffColours turns the findings into a message.
 */
#include "authoring/writer/MaskColours.h"

#include <algorithm>
#include <cstdio>

#include "scene/uFileIO.h"

namespace calmora {
namespace {

struct NamedColour {
    uint32_t Rgb;
    const char* Name;
};
// In region order: region 0 first.
constexpr NamedColour kColours[5] = {
    {0x000000, "black"}, {0x0000FF, "blue"}, {0xFF00FF, "magenta"}, {0xFF0000, "red"}, {0xFFFF00, "yellow"},
};

// Black is tested by itself because ColorToRegion's 0 does not tell it from an unknown colour.
bool IsRegionColour(uint32_t rgb) { return rgb == 0 || ColorToRegion(rgb) != 0; }

// The square orders colours as the distance itself would, so no root is taken. The channels are
// widened to signed first, since their difference may be negative.
int64_t DistanceSquared(uint32_t a, uint32_t b) {
    int64_t sum = 0;
    for (int shift : {16, 8, 0}) {
        const int64_t d = static_cast<int64_t>((a >> shift) & 0xFF) - static_cast<int64_t>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

}  // namespace

OffColours FindOffColours(const Bitmap32& mask) {
    OffColours off;
    for (int y = 0; y < mask.Height(); ++y) {
        const uint32_t* row = mask.Row(y);
        for (int x = 0; x < mask.Width(); ++x) {
            const uint32_t rgb = row[x] & 0x00FFFFFFu;
            if (IsRegionColour(rgb)) continue;
            // The box starts at the first pixel found; starting from the zeros of OffColours would
            // always stretch it to the left edge.
            if (off.Count == 0) {
                off.Left = off.Right = off.FirstX = x;
                off.Top = off.Bottom = off.FirstY = y;
                off.FirstColour = rgb;
            }
            ++off.Count;
            off.Left = std::min(off.Left, x);
            off.Right = std::max(off.Right, x);
            // Rows come in ascending order, so the latest is the lowest, and Top is settled by the
            // first find.
            off.Bottom = y;
        }
    }
    return off;
}

int64_t SnapMaskColours(Bitmap32& mask) {
    int64_t changed = 0;
    for (int y = 0; y < mask.Height(); ++y) {
        uint32_t* row = mask.Row(y);
        for (int x = 0; x < mask.Width(); ++x) {
            const uint32_t rgb = row[x] & 0x00FFFFFFu;
            if (IsRegionColour(rgb)) continue;
            uint32_t best = kColours[0].Rgb;
            for (const NamedColour& c : kColours) {
                // Strictly less, so the earlier colour keeps a tie: white is equally far from
                // magenta and yellow (65025 squared) and becomes magenta.
                if (DistanceSquared(rgb, c.Rgb) < DistanceSquared(rgb, best)) best = c.Rgb;
            }
            row[x] = best;
            ++changed;
        }
    }
    return changed;
}

std::string DescribeOffColours(const OffColours& off) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "%lld pixel%s %s no region colour, within (%d, %d)-(%d, %d); the first is pixel (%d, %d) with colour #%06X. ",
                  static_cast<long long>(off.Count), off.Count == 1 ? "" : "s", off.Count == 1 ? "has" : "have", off.Left,
                  off.Top, off.Right, off.Bottom, off.FirstX, off.FirstY, off.FirstColour);
    // Copied out before the loop below reuses the buffer.
    std::string out = text;
    out += "A mask uses only ";
    for (int i = 0; i < 5; ++i) {
        std::snprintf(text, sizeof text, "%s #%06X (region %d)", kColours[i].Name, kColours[i].Rgb, i);
        out += text;
        out += i < 3 ? ", " : i == 3 ? " and " : "";
    }
    out += "; calmora pack --snap-mask maps every pixel to the nearest of them";
    return out;
}

}  // namespace calmora
