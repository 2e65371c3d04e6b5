// A photograph as the selection tools see it: its colours smoothed over a few pixels, so that grain,
// ripples and JPEG blocks do not break a region into specks, and the strength of its edges, so
// that a selection stops at a shore rather than at a fixed colour distance only.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

class PhotoEdges {
public:
    explicit PhotoEdges(const Bitmap32& picture);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The smoothing radius in pixels; it grows with the picture, so that a 2560 x 1600 photo and
    // an 800 x 450 one are smoothed alike relative to their size.
    int Radius() const { return radius_; }
    // The broad edges' radius (BroadEdge).
    int BroadRadius() const { return 3 * radius_; }
    // Red, green and blue of the smoothed picture, each as a lightness (the square root of the
    // level, scaled to 0..255).
    std::array<int, 3> Colour(int x, int y) const {
        const size_t i = Index(x, y) * 3;
        return {smoothed_[i], smoothed_[i + 1], smoothed_[i + 2]};
    }
    // The largest change of one channel across the pixel (over twice the radius): 0 on a flat
    // area, near the step's height on an edge between two flat areas.
    int Edge(int x, int y) const { return edge_[Index(x, y)]; }
    // The same on the picture smoothed over three times the radius: a shore blurred wider than
    // the fine edge reaches (out of focus, in haze) is a step here, while ripples average out.
    int BroadEdge(int x, int y) const { return broad_[Index(x, y)]; }
    // No step steeper than `limit` across the pixel: the fine edge only (kNear), or the broad one
    // too (kBroad).
    enum Reach { kNear, kBroad };
    bool Smooth(int x, int y, int limit, Reach reach) const {
        return Edge(x, y) <= limit && (reach == kNear || BroadEdge(x, y) <= limit);
    }
    // The largest difference in one of red, green or blue between two colours.
    static int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b);

private:
    // Raises `edges` to the largest step of `plane` across each pixel over 2 * radius.
    void MarkEdges(const std::vector<uint8_t>& plane, int radius, std::vector<uint8_t>& edges) const;
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }

    int width_ = 0;
    int height_ = 0;
    int radius_ = 1;
    std::vector<uint8_t> smoothed_;  // three bytes a pixel
    std::vector<uint8_t> edge_;
    std::vector<uint8_t> broad_;  // BroadEdge
};

}  // namespace calmora
