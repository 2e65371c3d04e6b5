#include "authoring/writer/MaskEditor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "scene/uFileIO.h"

namespace calmora {
namespace {

// Holds region numbers to 0 to 4, which the shift in UsedRegions and the single decimal digit in
// Runs rely on: 7 becomes 4, -1 becomes 0.
uint8_t Clamp(int region) { return static_cast<uint8_t>(std::clamp(region, 0, 4)); }

// Scanline flood fill from (x, y) over the 4-connected pixels for which `inside` holds; `mark`
// must make `inside` false for the pixel it is given. Returns the pixels marked. Keeps one seed
// per run of a row, not one per pixel, so a large area needs little memory.
template <class Inside, class Mark>
int64_t FloodSpans(int width, int height, int x, int y, Inside inside, Mark mark) {
    int64_t marked = 0;
    std::vector<std::pair<int, int>> seeds{{x, y}};
    while (!seeds.empty()) {
        // A copy, not a reference: the next line removes the element.
        const auto [sx, sy] = seeds.back();
        seeds.pop_back();
        // Tested again on leaving the stack, because another run may have covered this seed since
        // it was pushed.
        if (sx < 0 || sy < 0 || sx >= width || sy >= height || !inside(sx, sy)) continue;
        int left = sx;
        while (left > 0 && inside(left - 1, sy)) --left;
        int right = sx;
        while (right + 1 < width && inside(right + 1, sy)) ++right;
        for (int px = left; px <= right; ++px) mark(px, sy);
        marked += right - left + 1;
        for (const int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= height) continue;
            // One seed at the start of each run in the neighbouring row: in, in, out, in gives
            // seeds at the first and the fourth pixel. A run that reaches beyond left or right is
            // widened when its seed is taken.
            bool inRun = false;
            for (int px = left; px <= right; ++px) {
                const bool in = inside(px, ny);
                if (in && !inRun) seeds.emplace_back(px, ny);
                inRun = in;
            }
        }
    }
    return marked;
}

// Adds to `s` what lies within `steps` 4-connected steps of it through pixels for which
// `allowed(x, y)` holds.
template <class Allowed>
void Reach(Selection& s, int steps, Allowed allowed) {
    if (steps <= 0) return;
    // Only the selection's edge can reach out: its inside has no pixel left to take.
    const auto outside = [&](int x, int y) { return x >= 0 && y >= 0 && x < s.Width && y < s.Height && s.Inside[s.Index(x, y)] == 0; };
    std::vector<std::pair<int, int>> front;
    for (int y = 0; y < s.Height; ++y) {
        for (int x = 0; x < s.Width; ++x) {
            if (s.Inside[s.Index(x, y)] != 0 && (outside(x - 1, y) || outside(x + 1, y) || outside(x, y - 1) || outside(x, y + 1))) {
                front.emplace_back(x, y);
            }
        }
    }
    for (int step = 0; step < steps && !front.empty(); ++step) {
        std::vector<std::pair<int, int>> next;
        for (const auto& [x, y] : front) {
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
                if (nx < 0 || ny < 0 || nx >= s.Width || ny >= s.Height || s.Inside[s.Index(nx, ny)] != 0 || !allowed(nx, ny)) continue;
                s.Inside[s.Index(nx, ny)] = 1;
                next.emplace_back(nx, ny);
            }
        }
        front.swap(next);
    }
}

// The first pixel index whose centre lies at or right of `x`.
int FirstCentreFrom(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

// A change of colour across a pixel steeper than this is a strong edge for the fill and the brush
// kept to the photo's edges (in one of red, green or blue, over the smoothing's width): a shore,
// a boat's side, a skyline.
constexpr int kFillEdge = 24;
// Nor does the fill take a colour this far from the clicked one: a soft shore (wet pebbles, a
// sandy shallow) has no step to stop it, yet the beach beyond it is not water.
constexpr int kFillLeash = 4 * kFillEdge;

// A round brush from one point to another: the pixels whose centres lie within its radius of the
// segment, inside the box [Left, Right) x [Top, Bottom) (clipped to the picture).
struct RoundStroke {
    RoundStroke(MaskPoint from, MaskPoint to, double diameter, int width, int height)
        : From(from), Dx(to.X - from.X), Dy(to.Y - from.Y), Length2(Dx * Dx + Dy * Dy), R(std::max(diameter, 1.0) / 2),
          Top(std::max(FirstCentreFrom(std::min(from.Y, to.Y) - R), 0)),
          Bottom(std::min(FirstCentreFrom(std::max(from.Y, to.Y) + R), height)),
          Left(std::max(FirstCentreFrom(std::min(from.X, to.X) - R), 0)),
          Right(std::min(FirstCentreFrom(std::max(from.X, to.X) + R), width)) {}

    bool Covers(int x, int y) const {
        const double px = x + 0.5 - From.X;
        const double py = y + 0.5 - From.Y;
        const double t = Length2 > 0 ? std::clamp((px * Dx + py * Dy) / Length2, 0.0, 1.0) : 0.0;
        const double ex = px - t * Dx;
        const double ey = py - t * Dy;
        return ex * ex + ey * ey <= R * R;
    }

    MaskPoint From;
    double Dx, Dy, Length2, R;
    int Top, Bottom, Left, Right;
};

// Calls visit(x, y) for the pixels the segment passes through (its samples half a pixel apart, so
// a pixel whose corner alone it clips may be left out, and a pixel may come twice).
template <class Visit>
void ForCentrePixels(MaskPoint from, MaskPoint to, Visit visit) {
    const int steps = static_cast<int>(std::ceil(2 * std::hypot(to.X - from.X, to.Y - from.Y)));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps > 0 ? static_cast<double>(i) / steps : 0.0;
        visit(static_cast<int>(std::floor(from.X + t * (to.X - from.X))), static_cast<int>(std::floor(from.Y + t * (to.Y - from.Y))));
    }
}

}  // namespace

// A negative size counts as 0, and a new mask is region 0 throughout. The size of regions_ is
// computed from width_ and height_, so these must be declared before it.
MaskEditor::MaskEditor(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), regions_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

MaskEditor::MaskEditor(const Bitmap32& mask) : MaskEditor(mask.Width(), mask.Height()) {
    for (int y = 0; y < height_; ++y) {
        const uint32_t* row = mask.Row(y);
        for (int x = 0; x < width_; ++x) regions_[Index(x, y)] = static_cast<uint8_t>(ColorToRegion(row[x] & 0x00FFFFFFu));
    }
}

unsigned MaskEditor::UsedRegions() const {
    unsigned used = 0;
    for (const uint8_t r : regions_) {
        // Region r sets bit r - 1, and region 0 sets none: regions 1 and 3 together give 5.
        if (r != 0) used |= 1u << (r - 1);
    }
    return used;
}

// Runs go on across row ends: the pixels 0 0 1 1 1 0 become (0, 2), (1, 3), (0, 1), whatever the
// width.
MaskEditor::Snapshot MaskEditor::Save() const {
    Snapshot runs;
    for (const uint8_t r : regions_) {
        if (!runs.empty() && runs.back().first == r) {
            ++runs.back().second;
        } else {
            runs.emplace_back(r, 1);
        }
    }
    return runs;
}

void MaskEditor::Restore(const Snapshot& snapshot) {
    size_t total = 0;
    for (const auto& run : snapshot) total += run.second;
    // Checked before the first write, so a refused snapshot leaves the mask as it was.
    if (total != regions_.size()) throw std::invalid_argument("a mask snapshot of another size");
    size_t at = 0;
    for (const auto& [region, count] : snapshot) {
        std::fill_n(regions_.begin() + static_cast<std::ptrdiff_t>(at), count, region);
        at += count;
    }
}

void MaskEditor::Begin() {
    start_ = Save();
    started_ = true;
}

// Does nothing before the first Begin. The copy is kept, so a tool can revert and draw again as
// often as it needs.
void MaskEditor::Revert() {
    if (started_) Restore(start_);
}

// Both ends are inclusive and clipped to the mask: -3 to 4 covers 5 pixels. The count includes
// pixels that had the region already.
int64_t MaskEditor::Span(int y, int x0, int x1, uint8_t region) {
    if (y < 0 || y >= height_) return 0;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    if (x0 > x1) return 0;
    std::fill(regions_.begin() + static_cast<std::ptrdiff_t>(Index(x0, y)),
              regions_.begin() + static_cast<std::ptrdiff_t>(Index(x1, y)) + 1, region);
    return x1 - x0 + 1;
}

int64_t MaskEditor::Brush(MaskPoint from, MaskPoint to, double diameter, int region) {
    const uint8_t value = Clamp(region);
    const RoundStroke stroke(from, to, diameter, width_, height_);
    int64_t covered = 0;
    for (int y = stroke.Top; y < stroke.Bottom; ++y) {
        for (int x = stroke.Left; x < stroke.Right; ++x) {
            if (stroke.Covers(x, y)) {
                regions_[Index(x, y)] = value;
                ++covered;
            }
        }
    }
    return covered;
}

int64_t MaskEditor::Brush(const Bitmap32& picture, MaskPoint from, MaskPoint to, double diameter, int region) {
    const PhotoEdges& edges = EdgesOf(picture);
    const uint8_t value = Clamp(region);
    const RoundStroke stroke(from, to, diameter, width_, height_);
    const int boxWidth = stroke.Right - stroke.Left;
    const int boxHeight = stroke.Bottom - stroke.Top;
    if (boxWidth <= 0 || boxHeight <= 0) return 0;
    // Only the stroke's box, not a picture-sized selection: a drag paints many short segments.
    enum : uint8_t { kOutside, kCovered, kTaken };
    std::vector<uint8_t> box(static_cast<size_t>(boxWidth) * static_cast<size_t>(boxHeight), kOutside);
    auto at = [&](int bx, int by) -> uint8_t& { return box[static_cast<size_t>(by) * static_cast<size_t>(boxWidth) + static_cast<size_t>(bx)]; };
    for (int by = 0; by < boxHeight; ++by) {
        for (int bx = 0; bx < boxWidth; ++bx) {
            if (stroke.Covers(bx + stroke.Left, by + stroke.Top)) at(bx, by) = kCovered;
        }
    }
    int64_t taken = 0;
    ForCentrePixels(from, to, [&](int x, int y) {
        const int sx = x - stroke.Left;
        const int sy = y - stroke.Top;
        if (sx < 0 || sy < 0 || sx >= boxWidth || sy >= boxHeight || at(sx, sy) != kCovered) return;
        // Each centre pixel is taken even on an edge, as the fill takes the pixel clicked.
        taken += FloodSpans(
            boxWidth, boxHeight, sx, sy,
            [&](int bx, int by) {
                return at(bx, by) == kCovered && (edges.Smooth(bx + stroke.Left, by + stroke.Top, kFillEdge, PhotoEdges::kNear) || (bx == sx && by == sy));
            },
            [&](int bx, int by) { at(bx, by) = kTaken; });
    });
    for (int by = 0; by < boxHeight; ++by) {
        for (int bx = 0; bx < boxWidth; ++bx) {
            if (at(bx, by) == kTaken) regions_[Index(bx + stroke.Left, by + stroke.Top)] = value;
        }
    }
    return taken;
}

int64_t MaskEditor::Polygon(std::span<const MaskPoint> points, int region) {
    if (points.size() < 3) return 0;
    const uint8_t value = Clamp(region);
    double minY = points[0].Y;
    double maxY = points[0].Y;
    for (const MaskPoint& p : points) {
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    int64_t covered = 0;
    std::vector<double> crossings;
    const int top = std::max(FirstCentreFrom(minY), 0);
    const int bottom = std::min(FirstCentreFrom(maxY), height_);
    for (int y = top; y < bottom; ++y) {
        const double cy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const MaskPoint& a = points[i];
            // The remainder joins the last point to the first, so the caller need not repeat it.
            const MaskPoint& b = points[(i + 1) % points.size()];
            // Half-open in y, so a vertex shared by two edges counts once.
            if ((a.Y <= cy) != (b.Y <= cy)) crossings.push_back(a.X + (cy - a.Y) * (b.X - a.X) / (b.Y - a.Y));
        }
        std::sort(crossings.begin(), crossings.end());
        // A closed outline crosses a row an even number of times, and the pixels between the 1st
        // and 2nd, the 3rd and 4th crossing and so on are inside. Where an outline overlaps
        // itself, a doubly enclosed part can therefore stay unpainted.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Crossings at 1.2 and 4.7 cover pixels 1 to 4, whose centres are 1.5 to 4.5. A centre
            // exactly on a crossing goes to the span on its right, so shapes that share an edge do
            // not both take it.
            covered += Span(y, FirstCentreFrom(crossings[i]), FirstCentreFrom(crossings[i + 1]) - 1, value);
        }
    }
    return covered;
}

int64_t MaskEditor::Fill(int x, int y, int region) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t value = Clamp(region);
    const uint8_t from = regions_[Index(x, y)];
    // More than a shortcut: marking would leave the pixels as they were, still inside, and the
    // flood could go on for ever.
    if (from == value) return 0;
    return FloodSpans(
        width_, height_, x, y, [&](int px, int py) { return regions_[Index(px, py)] == from; },
        [&](int px, int py) { regions_[Index(px, py)] = value; });
}

const PhotoEdges& MaskEditor::EdgesOf(const Bitmap32& picture) {
    if (picture.Width() != width_ || picture.Height() != height_) throw std::invalid_argument("the picture is not the mask's size");
    // A new photo of the same size must not reuse the old one's edges, yet a drag asks on every
    // move: FNV-1a over every 61st pixel (a prime, so the samples wander across the columns) tells
    // two photos apart at a sixtieth of the cost of reading them all.
    uint64_t key = 1469598103934665603ull;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    for (size_t i = 0; i < pixels; i += 61) {
        key = (key ^ picture.Row(static_cast<int>(i / static_cast<size_t>(width_)))[i % static_cast<size_t>(width_)]) * 1099511628211ull;
    }
    if (!edges_ || key != edgesKey_) {
        edges_ = std::make_unique<PhotoEdges>(picture);
        edgesKey_ = key;
        shoreRow_ = FindShoreRow(picture);
    }
    return *edges_;
}

// The selection must have the mask's size, as it is read by the same index. Pixels that already
// had the region are counted too.
int64_t MaskEditor::Take(const Selection& selection, int region) {
    const uint8_t value = Clamp(region);
    int64_t covered = 0;
    for (size_t i = 0; i < regions_.size(); ++i) {
        if (selection.Inside[i] != 0) {
            regions_[i] = value;
            ++covered;
        }
    }
    return covered;
}

int64_t MaskEditor::Fill(const Bitmap32& picture, int x, int y, int region, int64_t cleanUnder) {
    const PhotoEdges& edges = EdgesOf(picture);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t from = regions_[Index(x, y)];
    const auto seed = edges.Colour(x, y);
    const auto takes = [&](int px, int py, PhotoEdges::Reach reach) {
        if (regions_[Index(px, py)] != from || !SameSide(py, y)) return false;
        if (px == x && py == y) return true;
        return edges.Smooth(px, py, kFillEdge, reach) && PhotoEdges::Distance(edges.Colour(px, py), seed) <= kFillLeash;
    };
    return TakeFlood(edges, x, y, takes, region, cleanUnder);
}

int64_t MaskEditor::Wand(const Bitmap32& picture, int x, int y, int tolerance, int region, int64_t cleanUnder) {
    const PhotoEdges& edges = EdgesOf(picture);
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const auto seed = edges.Colour(x, y);
    const int leash = 4 * tolerance;
    const auto takes = [&](int px, int py, PhotoEdges::Reach reach) {
        if (!SameSide(py, y)) return false;
        const int distance = PhotoEdges::Distance(edges.Colour(px, py), seed);
        return distance <= tolerance || (distance <= leash && edges.Smooth(px, py, tolerance, reach));
    };
    return TakeFlood(edges, x, y, takes, region, cleanUnder);
}

template <class Takes>
int64_t MaskEditor::TakeFlood(const PhotoEdges& edges, int x, int y, Takes takes, int region, int64_t cleanUnder) {
    Selection selection(width_, height_);
    // The flood keeps inside the broad edges, so a shore out of focus stops it.
    FloodSpans(
        width_, height_, x, y,
        [&](int px, int py) { return selection.Inside[Index(px, py)] == 0 && takes(px, py, PhotoEdges::kBroad); },
        [&](int px, int py) { selection.Inside[Index(px, py)] = 1; });
    // Where it slipped through a narrow gap, cleaning cuts it off; only then does it go on up to
    // the fine edges, which lie closer to a sharp shore, and is cleaned again.
    if (cleanUnder > 0) CleanSelection(selection, cleanUnder, edges.Radius(), true);
    Reach(selection, edges.BroadRadius() - edges.Radius(), [&](int px, int py) { return takes(px, py, PhotoEdges::kNear); });
    if (cleanUnder > 0) CleanSelection(selection, cleanUnder, edges.Radius(), true);
    return Take(selection, region);
}

int64_t MaskEditor::GrowRegion(int region, int pixels) {
    const uint8_t value = Clamp(region);
    if (value == 0 || pixels == 0) return 0;
    Selection from(width_, height_);
    // Distances are measured from the region itself when growing and from everything else when
    // shrinking. They are all computed before the first change, so changed pixels do not spread
    // further.
    for (size_t i = 0; i < regions_.size(); ++i) from.Inside[i] = (regions_[i] == value) == (pixels > 0) ? 1 : 0;
    const std::vector<float> distance = SquaredDistanceToInside(from);
    // Squared like the distances, which also drops the sign: -3 gives 9. With 2 pixels the reach
    // is 4, so a diagonal neighbour (2) changes, but a pixel two across and one down (5) does not.
    const float reach = static_cast<float>(pixels) * static_cast<float>(pixels);
    int64_t changed = 0;
    for (size_t i = 0; i < regions_.size(); ++i) {
        if (distance[i] == 0 || distance[i] > reach) continue;
        // Growing takes land only; shrinking gives the region's own pixels back to land.
        if (pixels > 0 ? regions_[i] == 0 : regions_[i] == value) {
            regions_[i] = pixels > 0 ? value : 0;
            ++changed;
        }
    }
    return changed;
}

// Returns a guess and leaves the regions as they are; only the kept edges may change.
WaterGuess MaskEditor::ProposeWater(const Bitmap32& picture) { return FindWater(picture, EdgesOf(picture)); }

int64_t MaskEditor::Below(int y, int region) {
    const uint8_t value = Clamp(region);
    int64_t covered = 0;
    // Row y itself is included. A negative y covers the whole mask, and one past the last row
    // covers nothing.
    for (int row = std::max(y, 0); row < height_; ++row) covered += Span(row, 0, width_ - 1, value);
    return covered;
}

void MaskEditor::Assign(std::span<const uint8_t> regions) {
    if (regions.size() != regions_.size()) throw std::invalid_argument("the mask is not the picture's size");
    std::transform(regions.begin(), regions.end(), regions_.begin(), [](uint8_t r) { return Clamp(r); });
}

TDynIntArray MaskEditor::Runs() const {
    TDynIntArray runs{width_, height_};
    // One run value holds at most this many pixels (count * 10 + region must fit in int32).
    constexpr int64_t kMaxRun = (INT32_MAX - 9) / 10;
    for (const auto& [region, count] : Save()) {
        // Twelve pixels of region 3 become 123. A run of 300000000 pixels is split into 214748363
        // and 85251637, both with the same region.
        for (int64_t left = count; left > 0; left -= kMaxRun) {
            runs.push_back(static_cast<int32_t>(std::min(left, kMaxRun) * 10 + region));
        }
    }
    return runs;
}

void MaskEditor::ToBitmap(Bitmap32& mask) const {
    // The loop below writes every pixel, so nothing depends on what the bitmap held before.
    mask.SetSizeForOverwrite(width_, height_);
    for (int y = 0; y < height_; ++y) {
        uint32_t* row = mask.Row(y);
        const uint8_t* regions = regions_.data() + Index(0, y);
        for (int x = 0; x < width_; ++x) row[x] = RegionToColor(regions[x]);
    }
}

}  // namespace calmora
