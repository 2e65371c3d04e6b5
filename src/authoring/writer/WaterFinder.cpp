#include "authoring/writer/WaterFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace calmora {
namespace {

// The shore is looked for on a copy about this wide: enough for a skyline, quick on any photo.
constexpr int kSurveyWidth = 320;
// A reflection must beat a mere repetition (trunks, stripes) by this much correlation.
constexpr double kMirrorMargin = 0.25;
constexpr double kMirrorLeast = 0.5;
// A near-exact mirror (a still lake in fog) needs less of a margin: fog repeats, but not this well.
constexpr double kMirrorClose = 0.9;
constexpr double kMirrorCloseMargin = 0.05;
// A change steeper than this inside the water ends it (a boat, a rock, the far bank).
constexpr int kWaterEdge = 20;
// Water keeps near the colour of what it mirrors, or of itself at the shore in the same column;
// a beach of pebbles beyond it, however smooth, does neither.
constexpr int kShoreLeash = 44;
constexpr int kMirrorLeash = 60;
// Along the shore, water keeps near the shore's typical colour; what stands there (a jetty, a
// wall, a boat) does not.
constexpr int kBandLeash = 60;
// Water smaller than this share of the photo is no proposal worth making.
constexpr double kLeastShare = 0.03;
// A row is a straight horizon when the light steps by at least this much (luma, over two rows)
// in the same direction in at least this share of its columns: a far bank seen across flat water.
constexpr float kHorizonStep = 10.0f;
constexpr double kHorizonShare = 0.5;
// A mirror axis with at least this many survey rows of calm water between it and a straight
// horizon above lies inside the water (a band of glare is symmetric too), unless it is near-exact.
constexpr int kCalmRowsInside = 3;

struct Survey {
    int Width = 0;
    int Height = 0;
    int Scale = 1;
    std::vector<float> Luma;
    float At(int x, int y) const { return Luma[static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)]; }
};

Survey Reduce(const Bitmap32& picture) {
    Survey s;
    s.Scale = std::max(1, (picture.Width() + kSurveyWidth - 1) / kSurveyWidth);
    s.Width = picture.Width() / s.Scale;
    s.Height = picture.Height() / s.Scale;
    s.Luma.assign(static_cast<size_t>(s.Width) * static_cast<size_t>(s.Height), 0);
    const float cell = static_cast<float>(s.Scale * s.Scale);
    for (int y = 0; y < s.Height * s.Scale; ++y) {
        const uint32_t* row = picture.Row(y);
        float* out = s.Luma.data() + static_cast<size_t>(y / s.Scale) * static_cast<size_t>(s.Width);
        for (int x = 0; x < s.Width * s.Scale; ++x) {
            const uint32_t p = row[x];
            const float luma = 0.299f * static_cast<float>((p >> 16) & 0xFF) + 0.587f * static_cast<float>((p >> 8) & 0xFF) +
                               0.114f * static_cast<float>(p & 0xFF);
            out[x / s.Scale] += luma / cell;
        }
    }
    return s;
}

// Pearson correlation of rows `above(k)` and `below(k)` for k < depth over the whole width.
template <class Above, class Below>
double Correlation(const Survey& s, int depth, Above above, Below below) {
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    const double n = static_cast<double>(depth) * s.Width;
    for (int k = 0; k < depth; ++k) {
        for (int x = 0; x < s.Width; ++x) {
            const double a = s.At(x, above(k));
            const double b = s.At(x, below(k));
            sa += a;
            sb += b;
            saa += a * a;
            sbb += b * b;
            sab += a * b;
        }
    }
    const double va = saa - sa * sa / n;
    const double vb = sbb - sb * sb / n;
    // Flat bands (a clear sky over a calm sea) mirror nothing we could tell from chance.
    if (va < n * 4.0 || vb < n * 1.0) return 0;
    return (sab - sa * sb / n) / std::sqrt(va * vb);
}

struct Shore {
    int Row = -1;
    double Mirror = 0;
    double Score = 0;
};

Shore FindShore(const Survey& s) {
    Shore best;
    for (int h = s.Height / 5; h < s.Height * 9 / 10; ++h) {
        const int depth = std::min({h, s.Height - h, s.Height / 8});
        if (depth < 4) continue;
        const double mirror = Correlation(s, depth, [&](int k) { return h - 1 - k; }, [&](int k) { return h + k; });
        const double repeat = Correlation(s, depth, [&](int k) { return h - depth + k; }, [&](int k) { return h + k; });
        const double score = mirror - std::max(repeat, 0.0);
        const bool mirrored = (mirror >= kMirrorLeast && score >= kMirrorMargin) || (mirror >= kMirrorClose && score >= kMirrorCloseMargin);
        if (mirrored && score > best.Score) best = {h, mirror, score};
    }
    return best;
}

// The share of the row's columns whose light steps the same way across row y (up or down,
// whichever more columns do).
double StraightStep(const Survey& s, int y) {
    if (y < 2 || y + 1 >= s.Height) return 0;
    int brighter = 0;
    int darker = 0;
    for (int x = 0; x < s.Width; ++x) {
        const float step = (s.At(x, y) + s.At(x, y + 1)) / 2 - (s.At(x, y - 1) + s.At(x, y - 2)) / 2;
        if (step >= kHorizonStep) ++brighter;
        if (step <= -kHorizonStep) ++darker;
    }
    return static_cast<double>(std::max(brighter, darker)) / s.Width;
}

// A still lake's mirror axis is its shore. But water that mirrors only a blurred sky (rippled, or
// glaring at sunset) can show a band that is merely symmetric, and the axis then falls inside
// the water, below the real shore: the straight line of the far bank above a few calm rows. The
// shore is then that line (its strongest row), else the axis as found.
int FarShore(const Survey& s, const Shore& shore) {
    if (shore.Mirror >= kMirrorClose) return shore.Row;
    const int reach = std::max(shore.Row - s.Height / 8, 2);
    int y = shore.Row - 1;
    while (y >= reach && StraightStep(s, y) < kHorizonShare) --y;
    if (y < reach || shore.Row - 1 - y < kCalmRowsInside) return shore.Row;
    int strongest = y;
    double best = 0;
    for (double share = StraightStep(s, y); y >= 2 && share >= kHorizonShare; share = StraightStep(s, --y)) {
        if (share > best) {
            best = share;
            strongest = y;
        }
    }
    return strongest;
}

// Which columns of the row `y` (whose colours are `band`) show water: smooth, and near the band's
// median colour over its smooth columns.
std::vector<uint8_t> WaterColumns(const PhotoEdges& edges, int y, const std::vector<std::array<int, 3>>& band) {
    std::vector<uint8_t> water(band.size(), 0);
    std::array<std::vector<int>, 3> channels;
    for (size_t x = 0; x < band.size(); ++x) {
        if (edges.Edge(static_cast<int>(x), y) > kWaterEdge) continue;
        for (size_t c = 0; c < 3; ++c) channels[c].push_back(band[x][c]);
    }
    if (channels[0].empty()) return water;
    std::array<int, 3> median{};
    for (size_t c = 0; c < 3; ++c) {
        auto middle = channels[c].begin() + static_cast<std::ptrdiff_t>(channels[c].size() / 2);
        std::nth_element(channels[c].begin(), middle, channels[c].end());
        median[c] = *middle;
    }
    for (size_t x = 0; x < band.size(); ++x) {
        water[x] = edges.Edge(static_cast<int>(x), y) <= kWaterEdge && PhotoEdges::Distance(band[x], median) <= kBandLeash ? 1 : 0;
    }
    return water;
}

// Gives each column that is not water the colour of the nearest one that is (none change when
// no column is water).
void TakeNearestWater(std::vector<std::array<int, 3>>& band, const std::vector<uint8_t>& water) {
    const int n = static_cast<int>(band.size());
    std::vector<int> nearest(band.size(), -1);
    for (int x = 0, last = -1; x < n; ++x) {
        if (water[static_cast<size_t>(x)] != 0) last = x;
        nearest[static_cast<size_t>(x)] = last;
    }
    for (int x = n - 1, last = -1; x >= 0; --x) {
        if (water[static_cast<size_t>(x)] != 0) last = x;
        int& near = nearest[static_cast<size_t>(x)];
        if (last >= 0 && (near < 0 || last - x < x - near)) near = last;
    }
    const std::vector<std::array<int, 3>> own = band;
    for (size_t x = 0; x < band.size(); ++x) {
        if (nearest[x] >= 0) band[x] = own[static_cast<size_t>(nearest[x])];
    }
}

// The first row from `y` down that is smooth in most of its columns (the last row when none is).
int FirstSmoothRow(const PhotoEdges& edges, int y) {
    for (; y < edges.Height() - 1; ++y) {
        int smooth = 0;
        for (int x = 0; x < edges.Width(); ++x) smooth += edges.Edge(x, y) <= kWaterEdge ? 1 : 0;
        if (2 * smooth > edges.Width()) return y;
    }
    return edges.Height() - 1;
}

}  // namespace

int FindShoreRow(const Bitmap32& picture) {
    const Survey survey = Reduce(picture);
    if (survey.Width < 8 || survey.Height < 16) return -1;
    const Shore shore = FindShore(survey);
    return shore.Row < 0 ? -1 : FarShore(survey, shore) * survey.Scale;
}

WaterGuess FindWater(const Bitmap32& picture, const PhotoEdges& edges) {
    WaterGuess guess;
    guess.Water = Selection(picture.Width(), picture.Height());
    const Survey survey = Reduce(picture);
    if (survey.Width < 8 || survey.Height < 16) return guess;
    const Shore shore = FindShore(survey);
    if (shore.Row < 0) return guess;
    const int farShore = FarShore(survey, shore);
    const int top = farShore * survey.Scale;
    // Near a mirror's axis the water shows the scenery's own edges upside down (a tree line's
    // reflection is as sharp as the tree line); they are no shore.
    const int reflectionDepth = farShore == shore.Row ? picture.Height() / 8 : 0;
    // The shore's own edge runs along these rows: it bounds the water from above, not inside it.
    const int shoreBand = FirstSmoothRow(edges, std::min(top + survey.Scale + 2 * edges.Radius(), picture.Height() - 1));
    std::vector<std::array<int, 3>> atShore(static_cast<size_t>(picture.Width()));
    for (int x = 0; x < picture.Width(); ++x) atShore[static_cast<size_t>(x)] = edges.Colour(x, shoreBand);
    // The water starts along the shore only where the shore shows water's colour: a jetty or a
    // wall standing at the shore is smooth too, but of its own colour.
    const std::vector<uint8_t> waterAtShore = WaterColumns(edges, shoreBand, atShore);
    // Below what stands at the shore the water is the water's beside it.
    TakeNearestWater(atShore, waterAtShore);
    Selection& water = guess.Water;
    std::vector<std::pair<int, int>> stack;
    for (int x = 0; x < picture.Width(); ++x) {
        if (waterAtShore[static_cast<size_t>(x)] != 0) stack.emplace_back(x, shoreBand);
    }
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        if (x < 0 || x >= picture.Width() || y < top || y >= picture.Height()) continue;
        const size_t i = water.Index(x, y);
        if (water.Inside[i] != 0) continue;
        if (y > shoreBand) {
            const auto colour = edges.Colour(x, y);
            const auto mirrored = edges.Colour(x, std::max(2 * top - 1 - y, 0));
            const bool likeWater = PhotoEdges::Distance(colour, atShore[static_cast<size_t>(x)]) <= kShoreLeash ||
                                   PhotoEdges::Distance(colour, mirrored) <= kMirrorLeash;
            const int mirrorRow = std::max(2 * top - 1 - y, 0);
            const bool reflectedEdge = y - top < reflectionDepth && edges.Edge(x, y) <= edges.Edge(x, mirrorRow) + kWaterEdge &&
                                       PhotoEdges::Distance(colour, mirrored) <= kMirrorLeash;
            if ((edges.Edge(x, y) > kWaterEdge && !reflectedEdge) || !likeWater) continue;
        } else if (waterAtShore[static_cast<size_t>(x)] == 0) {
            continue;
        }
        water.Inside[i] = 1;
        stack.emplace_back(x - 1, y);
        stack.emplace_back(x + 1, y);
        stack.emplace_back(x, y - 1);
        stack.emplace_back(x, y + 1);
    }
    const int64_t area = static_cast<int64_t>(picture.Width()) * picture.Height();
    CleanSelection(water, area / 500, edges.Radius(), true);
    if (static_cast<double>(water.Count()) < kLeastShare * static_cast<double>(area)) {
        water.Inside.assign(water.Inside.size(), 0);
        return guess;
    }
    guess.ShoreRow = top;
    guess.Mirror = shore.Mirror;
    return guess;
}

}  // namespace calmora
