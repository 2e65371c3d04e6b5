// A selection: which pixels of a picture a tool takes, before they are given a region. The tools
// clean it as a person would draw it: no specks of one or two pixels, no pinholes, no ragged edge.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace calmora {

struct Selection {
    Selection() = default;
    Selection(int width, int height) : Width(width), Height(height), Inside(static_cast<size_t>(width) * static_cast<size_t>(height), 0) {}
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x); }
    int64_t Count() const;

    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Inside;  // 1 taken, 0 not
};

struct SelectionShape {
    int Parts = 0;  // 4-connected areas taken
    int Holes = 0;  // 4-connected areas not taken that the picture's border does not touch
};

SelectionShape ShapeOf(const Selection& selection);

// Fills the holes smaller than `minArea` pixels, drops the parts smaller than it (never the
// largest; with `onePart`, every other), and evens the edge by a majority vote over a square of
// `smoothRadius` around each pixel.
void CleanSelection(Selection& selection, int64_t minArea, int smoothRadius, bool onePart = false);

// The squared Euclidean distance from each pixel to the nearest taken one (a large value when
// none is taken).
std::vector<float> SquaredDistanceToInside(const Selection& selection);

}  // namespace calmora
