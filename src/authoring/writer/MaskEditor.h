// Painting a scene's mask: a region number (0 land, 1..4 water) for every pixel, changed only by
// whole pixels (no soft edge ever makes a sixth colour). The studio paints through it; the mask it
// makes is the one `pack` would read from a PNG of the same colours. Undo and redo are the scene
// document's (EditHistory), one history with the records; the editor keeps only where the edit
// under way started, for a tool that redraws from there.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "authoring/writer/PhotoEdges.h"
#include "authoring/writer/Selection.h"
#include "authoring/writer/WaterFinder.h"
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
    // The round brush kept to the photo's edges: of the pixels it covers, those connected to its
    // centre line without crossing a strong edge of the photo (read as the fill reads it; a pixel
    // the line passes through is taken whatever its edge), so a wide stroke along a shore stops
    // at the shore. It never takes a pixel the plain brush would not.
    int64_t Brush(const Bitmap32& picture, MaskPoint from, MaskPoint to, double diameter, int region);
    // The inside (even-odd) of the closed polygon.
    int64_t Polygon(std::span<const MaskPoint> points, int region);
    // The 4-connected area of the region found at (x, y).
    int64_t Fill(int x, int y, int region);
    // The photo-aware tools take a contiguous area from the click and, when `cleanUnder` is above
    // 0, fill its holes and drop its islands smaller than that many pixels and even its edge
    // (see CleanSelection); they read the photo smoothed (PhotoEdges), so grain makes no specks.
    // The region's connected area under the click, stopping at strong edges of the photo and where
    // the colour has come far from the clicked one.
    int64_t Fill(const Bitmap32& picture, int x, int y, int region, int64_t cleanUnder);
    // The connected area whose colour lies within `tolerance` (in each of red, green and blue) of
    // the colour at (x, y), and beyond it, up to four times as far, as long as no strong edge
    // of the photo (one steeper than the tolerance) is crossed: a lake whose colour drifts from
    // the glow of the sky to the blue of the shade is one area; the shore ends it.
    int64_t Wand(const Bitmap32& picture, int x, int y, int tolerance, int region, int64_t cleanUnder);
    // Moves the edge of `region` out (pixels > 0, over land only) or in (pixels < 0, giving
    // the pixels back to land) by that many pixels, measured as a straight-line distance.
    int64_t GrowRegion(int region, int pixels);
    // The photo's water as FindWater sees it, nothing changed (nothing taken when it finds none):
    // the caller starts an edit only for a proposal worth one.
    WaterGuess ProposeWater(const Bitmap32& picture);
    // Sets the selection's pixels to `region`; returns how many.
    int64_t Take(const Selection& selection, int region);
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
    const PhotoEdges& EdgesOf(const Bitmap32& picture);
    bool SameSide(int y0, int y1) const { return shoreRow_ < 0 || (y0 >= shoreRow_) == (y1 >= shoreRow_); }
    int64_t Span(int y, int x0, int x1, uint8_t region);
    // The wand's and the fill's common end: the area from (x, y) where `takes(x, y, reach)`
    // holds, cleaned, given `region`.
    template <class Takes>
    int64_t TakeFlood(const PhotoEdges& edges, int x, int y, Takes takes, int region, int64_t cleanUnder);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> regions_;
    Snapshot start_;
    bool started_ = false;
    // The last photo's edges, kept while the same photo is painted (a drag redraws many times).
    std::unique_ptr<PhotoEdges> edges_;
    uint64_t edgesKey_ = 0;
    // The row where its scenery meets its reflection (-1 none): the wand and the fill keep to
    // the side of it they start on, since the sky mirrored in a still lake has the lake's colours.
    int shoreRow_ = -1;
};

}  // namespace calmora
