// Painting a scene's mask: a region number (0 land, 1..4 water) for every pixel, changed only by
// whole pixels (no soft edge ever makes a sixth colour). The studio paints through it; the mask it
// makes is the one `pack` would read from a PNG of the same colours. Undo and redo are the scene
// document's (EditHistory), one history with the records; the editor keeps only where the edit
// under way started, for a tool that redraws from there.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap32.h"
#include "scene/uCommonConst.h"

namespace calmora {

struct MaskPoint {
    double X = 0;
    double Y = 0;
};

class MaskEditor {
public:
    MaskEditor() = default;
    // All land.
    MaskEditor(int width, int height);
    // From a project's mask bitmap (region colours; anything else is land, as the engine reads it).
    explicit MaskEditor(const Bitmap32& mask);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Region(int x, int y) const { return regions_[Index(x, y)]; }
    std::span<const uint8_t> Regions() const { return regions_; }
    // Bit k - 1 set when region k is used.
    unsigned UsedRegions() const;

    // The mask as runs of (region, count), row by row: what an undo step keeps.
    using Snapshot = std::vector<std::pair<uint8_t, uint32_t>>;
    Snapshot Save() const;
    // Puts back a snapshot of a mask of this size.
    void Restore(const Snapshot& snapshot);

    // Starts an edit: the mask as it is now is where Revert goes back to, and Start() gives it.
    void Begin();
    const Snapshot& Start() const { return start_; }
    // Puts the mask back as it was at the last Begin (a tool whose extent follows the mouse
    // redraws from there on every move).
    void Revert();

    // The operations; each sets the pixels it covers to `region` (0 erases to land) and returns
    // how many pixels it covered. Coordinates are picture pixels; (x + 0.5, y + 0.5) is the
    // centre of pixel (x, y), and a pixel is covered when its centre is.
    // A round brush of `diameter` drawn from `from` to `to`.
    int64_t Brush(MaskPoint from, MaskPoint to, double diameter, int region);
    // The inside (even-odd) of the closed polygon.
    int64_t Polygon(std::span<const MaskPoint> points, int region);
    // The 4-connected area of the region found at (x, y).
    int64_t Fill(int x, int y, int region);
    // The 4-connected area of pixels whose colour lies within `tolerance` (in each of red, green
    // and blue) of the colour of (x, y) in `picture`.
    int64_t Wand(const Bitmap32& picture, int x, int y, int tolerance, int region);
    // Every row from `y` down.
    int64_t Below(int y, int region);
    // Replaces the whole mask (an imported one); sizes must match.
    void Assign(std::span<const uint8_t> regions);

    // The mask as the project file stores it (width, height, runs).
    TDynIntArray Runs() const;
    // The mask as DecodeMask gives it to a project (region colours, land 0), sized to the mask.
    void ToBitmap(Bitmap32& mask) const;

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x); }
    int64_t Span(int y, int x0, int x1, uint8_t region);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> regions_;
    Snapshot start_;
    bool started_ = false;
};

}  // namespace calmora
