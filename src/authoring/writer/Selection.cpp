/*
 * Cleans up the rough mask a selection tool produces and measures distances from it. Label splits
 * the mask into connected areas; ShapeOf counts them, while FillHoles and DropIslands use their
 * sizes and border contact to decide which to flip. CleanSelection chains those two around a
 * majority vote, each pass editing the mask in place so that the next sees its result. The
 * distance code stands apart and reads the mask only. Bytes of `Inside` must be exactly 0 or 1,
 * since Label compares them for equality and Majority adds them up.
 */
#include "authoring/writer/Selection.h"

#include <algorithm>
#include <limits>

namespace calmora {
namespace {

// Entry 0 of Label's result is a placeholder for the other value: its area stays 0 and it never
// touches the border.
struct Part {
    int64_t Area = 0;
    bool TouchesBorder = false;
};

// Labels the 4-connected areas whose value is `value` (label 0 is the other value; labels from 1,
// in the order their first pixels come row by row). Works on runs of a row, each joined to the
// runs it touches in the row above, so a photo's millions of pixels cost little.
std::vector<Part> Label(const Selection& s, uint8_t value, std::vector<int32_t>& labels) {
    struct Run {
        int X0 = 0;
        int X1 = 0;  // inclusive
        int Y = 0;
    };
    std::vector<Run> runs;
    // One entry more than there are rows, so the runs of row y are rowStart[y] up to rowStart[y +
    // 1], even for the last row or one without runs.
    std::vector<size_t> rowStart(static_cast<size_t>(s.Height) + 1, 0);
    for (int y = 0; y < s.Height; ++y) {
        rowStart[static_cast<size_t>(y)] = runs.size();
        const uint8_t* row = s.Inside.data() + s.Index(0, y);
        for (int x = 0; x < s.Width;) {
            if (row[x] != value) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < s.Width && row[x] == value) ++x;
            runs.push_back({x0, x - 1, y});
        }
    }
    rowStart[static_cast<size_t>(s.Height)] = runs.size();
    std::vector<size_t> parent(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) parent[r] = r;
    // Finds a run's root and shortens the path on the way, so that long chains of joined runs stay
    // cheap to follow.
    auto root = [&](size_t r) {
        while (parent[r] != r) r = parent[r] = parent[parent[r]];
        return r;
    };
    for (int y = 1; y < s.Height; ++y) {
        size_t above = rowStart[static_cast<size_t>(y) - 1];
        const size_t aboveEnd = rowStart[static_cast<size_t>(y)];
        for (size_t r = rowStart[static_cast<size_t>(y)]; r < rowStart[static_cast<size_t>(y) + 1]; ++r) {
            while (above < aboveEnd && runs[above].X1 < runs[r].X0) ++above;
            // Run ends are inclusive: columns 0..3 above and 4..6 below meet only at a corner and
            // stay apart. The scan uses its own index because a wide run above may also touch the
            // next run of this row.
            for (size_t a = above; a < aboveEnd && runs[a].X0 <= runs[r].X1; ++a) {
                const size_t ra = root(a);
                const size_t rr = root(r);
                // The earlier run stays the root, so a part is named by its first run.
                if (ra != rr) parent[std::max(ra, rr)] = std::min(ra, rr);
            }
        }
    }
    labels.assign(s.Inside.size(), 0);
    std::vector<Part> parts(1);
    std::vector<int32_t> labelOfRoot(runs.size(), 0);
    for (size_t r = 0; r < runs.size(); ++r) {
        const size_t top = root(r);
        if (labelOfRoot[top] == 0) {
            labelOfRoot[top] = static_cast<int32_t>(parts.size());
            parts.emplace_back();
        }
        const int32_t label = labelOfRoot[top];
        const Run& run = runs[r];
        Part& part = parts[static_cast<size_t>(label)];
        part.Area += run.X1 - run.X0 + 1;
        if (run.Y == 0 || run.Y == s.Height - 1 || run.X0 == 0 || run.X1 == s.Width - 1) part.TouchesBorder = true;
        std::fill_n(labels.begin() + static_cast<std::ptrdiff_t>(s.Index(run.X0, run.Y)), run.X1 - run.X0 + 1, label);
    }
    return parts;
}

// Fills only holes strictly smaller than `minArea`. An area touching the border is open
// background, whatever its size. The labels are taken before the first write, so filling one hole
// cannot affect another.
void FillHoles(Selection& s, int64_t minArea) {
    std::vector<int32_t> labels;
    const std::vector<Part> holes = Label(s, 0, labels);
    for (size_t i = 0; i < s.Inside.size(); ++i) {
        const Part& hole = holes[static_cast<size_t>(labels[i])];
        if (labels[i] != 0 && !hole.TouchesBorder && hole.Area < minArea) s.Inside[i] = 1;
    }
}

// On a tie the first part found counts as the largest. Parts of 50, 50 and 9 pixels with a
// `minArea` of 10 lose the 9; `onePart` drops the second 50 as well.
void DropIslands(Selection& s, int64_t minArea, bool onePart) {
    std::vector<int32_t> labels;
    const std::vector<Part> parts = Label(s, 1, labels);
    size_t largest = 0;
    for (size_t p = 1; p < parts.size(); ++p) {
        if (largest == 0 || parts[p].Area > parts[largest].Area) largest = p;
    }
    for (size_t i = 0; i < s.Inside.size(); ++i) {
        const size_t p = static_cast<size_t>(labels[i]);
        if (p != 0 && p != largest && (onePart || parts[p].Area < minArea)) s.Inside[i] = 0;
    }
}

// A pixel is taken when more than half of the square around it (clipped to the picture) is.
void Majority(Selection& s, int radius) {
    if (radius <= 0) return;
    // A summed-area table with an extra row and column of zeros, so squares at the picture's edge
    // need no special case. It is complete before any pixel changes, so every vote counts the old
    // mask.
    const size_t stride = static_cast<size_t>(s.Width) + 1;
    std::vector<int32_t> sums(stride * (static_cast<size_t>(s.Height) + 1), 0);
    for (int y = 0; y < s.Height; ++y) {
        int32_t row = 0;
        for (int x = 0; x < s.Width; ++x) {
            row += s.Inside[s.Index(x, y)];
            sums[(static_cast<size_t>(y) + 1) * stride + static_cast<size_t>(x) + 1] = sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x) + 1] + row;
        }
    }
    auto sum = [&](int x, int y) { return sums[static_cast<size_t>(y) * stride + static_cast<size_t>(x)]; };
    for (int y = 0; y < s.Height; ++y) {
        const int y0 = std::max(y - radius, 0);
        const int y1 = std::min(y + radius + 1, s.Height);
        for (int x = 0; x < s.Width; ++x) {
            const int x0 = std::max(x - radius, 0);
            const int x1 = std::min(x + radius + 1, s.Width);
            const int32_t taken = sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0);
            const int32_t area = (x1 - x0) * (y1 - y0);
            // An exact half leaves the pixel as it was: at a corner with radius 1 the clipped
            // square has 4 pixels, and 2 taken ones decide nothing.
            if (2 * taken != area) s.Inside[s.Index(x, y)] = 2 * taken > area ? 1 : 0;
        }
    }
}

// Felzenszwalb and Huttenlocher's lower envelope of parabolas: the squared distance along one line.
void Distance1d(const float* f, float* d, int n, std::vector<int>& v, std::vector<float>& z) {
    v.assign(static_cast<size_t>(n), 0);
    z.assign(static_cast<size_t>(n) + 1, 0);
    // v[0..k] holds the positions of the parabolas on the envelope, left to right; v[i] is the
    // lowest from z[i] to z[i + 1]. The minus infinity in z[0] keeps k from dropping below 0.
    int k = 0;
    z[0] = -std::numeric_limits<float>::infinity();
    z[1] = std::numeric_limits<float>::infinity();
    auto meet = [&](int q, int p) {
        return ((f[q] + static_cast<float>(q) * static_cast<float>(q)) - (f[p] + static_cast<float>(p) * static_cast<float>(p))) /
               (2.0f * static_cast<float>(q - p));
    };
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[static_cast<size_t>(k)]);
        // A parabola overtaken before its own stretch begins is nowhere lowest and goes. With f =
        // 0, 9, 0, position 1 starts at 5, but position 2 meets it at -3; it is removed, and 2
        // then meets 0 at 1.
        while (s <= z[static_cast<size_t>(k)]) {
            --k;
            s = meet(q, v[static_cast<size_t>(k)]);
        }
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = std::numeric_limits<float>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[static_cast<size_t>(k) + 1] < static_cast<float>(q)) ++k;
        const int p = v[static_cast<size_t>(k)];
        d[q] = static_cast<float>((q - p) * (q - p)) + f[p];
    }
}

}  // namespace

int64_t Selection::Count() const { return std::count(Inside.begin(), Inside.end(), uint8_t{1}); }

SelectionShape ShapeOf(const Selection& selection) {
    std::vector<int32_t> labels;
    SelectionShape shape;
    shape.Parts = static_cast<int>(Label(selection, 1, labels).size()) - 1;
    // The area test skips Label's placeholder, which would otherwise count as a hole.
    for (const Part& hole : Label(selection, 0, labels)) {
        if (hole.Area > 0 && !hole.TouchesBorder) ++shape.Holes;
    }
    return shape;
}

// The vote can cut off bits and close off new small holes, so islands are dropped after it and
// holes filled a second time.
void CleanSelection(Selection& selection, int64_t minArea, int smoothRadius, bool onePart) {
    FillHoles(selection, minArea);
    Majority(selection, smoothRadius);
    DropIslands(selection, minArea, onePart);
    FillHoles(selection, minArea);
}

std::vector<float> SquaredDistanceToInside(const Selection& s) {
    // Far enough that no sum of two overflows, yet larger than any distance in a picture.
    const float far = 1e18f;
    std::vector<float> d(s.Inside.size());
    for (size_t i = 0; i < d.size(); ++i) d[i] = s.Inside[i] ? 0.0f : far;
    std::vector<float> line(static_cast<size_t>(std::max(s.Width, s.Height)));
    // Distance1d still reads its input while it writes, so the result needs a buffer of its own.
    std::vector<float> out(line.size());
    std::vector<int> v;
    std::vector<float> z;
    for (int x = 0; x < s.Width; ++x) {
        for (int y = 0; y < s.Height; ++y) line[static_cast<size_t>(y)] = d[s.Index(x, y)];
        Distance1d(line.data(), out.data(), s.Height, v, z);
        for (int y = 0; y < s.Height; ++y) d[s.Index(x, y)] = out[static_cast<size_t>(y)];
    }
    // The row pass adds horizontal squares to the vertical ones already in `d`: a taken pixel 4
    // rows and 3 columns away gives 16 first, then 16 + 9 = 25.
    for (int y = 0; y < s.Height; ++y) {
        Distance1d(d.data() + s.Index(0, y), out.data(), s.Width, v, z);
        std::copy_n(out.begin(), s.Width, d.begin() + static_cast<std::ptrdiff_t>(s.Index(0, y)));
    }
    return d;
}

}  // namespace calmora
