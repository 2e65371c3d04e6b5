#include "authoring/writer/PhotoEdges.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace calmora {
namespace {

// One pass of a box average of `radius` along rows (step 1) or columns (step width), in place
// over `plane` (one channel, width x height), edges clamped.
void BoxPass(std::vector<uint8_t>& plane, int width, int height, int radius, bool alongRows) {
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const size_t step = alongRows ? 1 : static_cast<size_t>(width);
    std::vector<uint8_t> line(static_cast<size_t>(length));
    const int span = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        const size_t start = alongRows ? static_cast<size_t>(l) * static_cast<size_t>(width) : static_cast<size_t>(l);
        for (int i = 0; i < length; ++i) line[static_cast<size_t>(i)] = plane[start + static_cast<size_t>(i) * step];
        auto at = [&](int i) { return static_cast<int>(line[static_cast<size_t>(std::clamp(i, 0, length - 1))]); };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) sum += at(i);
        for (int i = 0; i < length; ++i) {
            plane[start + static_cast<size_t>(i) * step] = static_cast<uint8_t>((sum + span / 2) / span);
            sum += at(i + radius + 1) - at(i - radius);
        }
    }
}

}  // namespace

int PhotoEdges::Distance(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

PhotoEdges::PhotoEdges(const Bitmap32& picture)
    : width_(picture.Width()), height_(picture.Height()), radius_(std::max(1, std::min(width_, height_) / 400)) {
    const size_t count = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    smoothed_.resize(count * 3);
    edge_.assign(count, 0);
    broad_.assign(count, 0);
    if (count == 0) return;
    // Lightness rather than light: the eye tells dark shades apart as well as bright ones (a black
    // bank beside dark water is a shore), which a square root of the level comes close to.
    std::array<uint8_t, 256> lift{};
    for (int level = 0; level < 256; ++level) lift[static_cast<size_t>(level)] = static_cast<uint8_t>(std::lround(255.0 * std::sqrt(level / 255.0)));
    std::vector<uint8_t> plane(count);
    for (int channel = 0; channel < 3; ++channel) {
        const int shift = 16 - 8 * channel;
        for (int y = 0; y < height_; ++y) {
            const uint32_t* row = picture.Row(y);
            for (int x = 0; x < width_; ++x) plane[Index(x, y)] = lift[(row[x] >> shift) & 0xFF];
        }
        // Two box passes each way: close to a Gaussian, at a cost that does not grow with the radius.
        for (int pass = 0; pass < 2; ++pass) {
            BoxPass(plane, width_, height_, radius_, true);
            BoxPass(plane, width_, height_, radius_, false);
        }
        for (size_t i = 0; i < count; ++i) smoothed_[i * 3 + static_cast<size_t>(channel)] = plane[i];
        MarkEdges(plane, radius_, edge_);
        // Smoothed further for the broad edges (two more passes, over twice the radius).
        for (int pass = 0; pass < 2; ++pass) {
            BoxPass(plane, width_, height_, 2 * radius_, true);
            BoxPass(plane, width_, height_, 2 * radius_, false);
        }
        MarkEdges(plane, BroadRadius(), broad_);
    }
}

void PhotoEdges::MarkEdges(const std::vector<uint8_t>& plane, int radius, std::vector<uint8_t>& edges) const {
    for (int y = 0; y < height_; ++y) {
        const int up = std::max(y - radius, 0);
        const int down = std::min(y + radius, height_ - 1);
        for (int x = 0; x < width_; ++x) {
            const int left = std::max(x - radius, 0);
            const int right = std::min(x + radius, width_ - 1);
            const int across = std::abs(plane[Index(right, y)] - plane[Index(left, y)]);
            const int along = std::abs(plane[Index(x, down)] - plane[Index(x, up)]);
            uint8_t& edge = edges[Index(x, y)];
            edge = std::max(edge, static_cast<uint8_t>(std::max(across, along)));
        }
    }
}

}  // namespace calmora
