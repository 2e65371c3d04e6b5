// The jittered regions' tables and their drawing in blocks of columns.
#include "engine/JitteredWater.h"

namespace calmora {
namespace {

// Row y starts y * width pixels after row 0.
template <typename Pixel>
bool Contiguous(Pixel* const* rows, int32_t height, int32_t width) {
    // The first row that is not exactly y * width pixels after row 0 settles it, so padding after
    // each row is enough for a no. With no rows the answer is yes.
    for (int32_t y = 0; y < height; ++y) {
        if (rows[y] != rows[0] + static_cast<ptrdiff_t>(y) * width) return false;
    }
    return true;
}

}  // namespace

// Sizes the per-column and per-row storage from in_. BeginFrame writes into offsetStride_ by
// column, so this has to run before it.
void JitteredWater::Prepare() {
    const int32_t width = in_.Width;
    for (auto& s : scratch_) s.assign(static_cast<size_t>(width) + 2, RegionRun{});
    rows_.assign(static_cast<size_t>(in_.Height), RowWaves{});
    for (auto& s : offsetStride_) s.assign(static_cast<size_t>(width), 0);
    contiguousSource_ = Contiguous(in_.SourceRows.data(), in_.Height, width);
    contiguousOutput_ = true;  // the rows of the engine's own Output
}

// To be called whenever the pointers in in_.OutputRows change: CopyJittered addresses pixels from
// row 0 alone while contiguousOutput_ is set, and would write to wrong places on a stale flag.
void JitteredWater::OutputRowsMoved() { contiguousOutput_ = Contiguous(in_.OutputRows.data(), in_.Height, in_.Width); }

// Decides for each region whether it is jittered in this frame, and returns whether one is.
// Offsets that are all zero, or fewer than the columns, count as none.
bool JitteredWater::BeginFrame(const std::array<bool, kRegionCount>& active) {
    bool any = false;
    for (size_t r = 0; r < kRegionCount; ++r) {
        const auto& offsets = in_.ColumnOffsets[r];
        // Starting both at 0 keeps maxOffset_ from going below 0, even for an empty list.
        int32_t low = 0;
        int32_t high = 0;
        for (const int32_t o : offsets) {
            low = std::min(low, o);
            high = std::max(high, o);
        }
        hasOffsets_[r] = active[r] && (low != 0 || high != 0) && offsets.size() >= static_cast<size_t>(in_.Width);
        // The bound is strict because CopyJittered fills maxOffset_ + 1 entries of arrays that
        // hold kMaxTabledOffset. A negative offset also rules the tables out, as offsets index
        // them directly.
        smallOffsets_[r] = low >= 0 && high < kMaxTabledOffset;
        maxOffset_[r] = high;
        if (hasOffsets_[r] && smallOffsets_[r]) {
            // The tables cost a pass over the region's rows, so they are kept until the offsets
            // differ from those they were built with.
            if (gateOffsets_[r] != offsets) BuildOffsetTables(static_cast<int32_t>(r));
        }
        any = any || hasOffsets_[r];
    }
    return any;
}

// Builds two bit tables, one bit per column: in regionBits_, bit x of row y says that the map
// holds the region there; in gateBits_, bit x of row t says that row t + offsets[x], the one that
// writes the pixel, is the region at x.
void JitteredWater::BuildOffsetTables(int32_t region) {
    const auto i = static_cast<size_t>(region);
    const int32_t width = in_.Width;
    const int32_t height = in_.Height;
    const std::vector<int16_t*>& regionMap = in_.RegionMap;
    const std::vector<int32_t>& offsets = in_.ColumnOffsets[i];
    gateOffsets_[i] = offsets;
    for (size_t x = 0; x < static_cast<size_t>(width); ++x) offsetStride_[i][x] = static_cast<int64_t>(offsets[x]) * width;
    // Rounded up to whole words: 100 columns take 2, and the unused high bits stay 0.
    gateWords_ = (static_cast<size_t>(width) + 63) / 64;
    gateBits_[i].assign(static_cast<size_t>(height) * gateWords_, 0);
    regionBits_[i].assign(static_cast<size_t>(height) * gateWords_, 0);
    bitScratch_.assign(gateWords_, 0);
    const int32_t firstRow = in_.FirstRow[i];
    const int32_t lastRow = in_.LastRow[i];
    if (firstRow > lastRow) return;
    for (int32_t y = firstRow; y <= lastRow; ++y) {
        uint64_t* row = regionBits_[i].data() + static_cast<size_t>(y) * gateWords_;
        const int16_t* regions = regionMap[static_cast<size_t>(y)];
        for (int32_t x = 0; x < width; ++x) {
            if (regions[x] == region) row[static_cast<size_t>(x) >> 6] |= uint64_t{1} << (x & 63);
        }
    }
    // Rows further up than the largest offset can't be reached from firstRow, so their bits stay
    // 0. With firstRow 20 and a largest offset of 6, the first row to fill is 14.
    for (int32_t t = std::max(0, firstRow - maxOffset_[i]); t <= lastRow; ++t) {
        uint64_t* row = gateBits_[i].data() + static_cast<size_t>(t) * gateWords_;
        for (int32_t x = 0; x < width; ++x) {
            const int64_t y = static_cast<int64_t>(t) + offsets[static_cast<size_t>(x)];
            if (y >= 0 && y < height && regionMap[static_cast<size_t>(y)][x] == region) {
                row[static_cast<size_t>(x) >> 6] |= uint64_t{1} << (x & 63);
            }
        }
    }
}

// Drawing by output row indexes the source from its row 0 and looks offsets up in tables, so it
// needs contiguous source rows and small offsets in each jittered region.
bool JitteredWater::CanDrawByOutputRow() const {
    if (!contiguousSource_) return false;
    for (size_t r = 0; r < kRegionCount; ++r) {
        if (hasOffsets_[r] && !smallOffsets_[r]) return false;
    }
    return true;
}

// The rows that one row of water touches are looked up once per offset instead of once per pixel.
void JitteredWater::CopyJittered(int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX) {
    const int32_t width = in_.Width;
    const int32_t height = in_.Height;
    uint32_t* const* outputRows = in_.OutputRows.data();
    const uint32_t* const* sourceRows = in_.SourceRows.data();
    const int16_t* const* regionMap = in_.RegionMap.data();
    const int32_t count = maxOffset_[static_cast<size_t>(region)] + 1;
    uint32_t* outRow[kMaxTabledOffset];
    const uint32_t* srcRow[kMaxTabledOffset];
    const int16_t* regionT[kMaxTabledOffset];
    const int16_t* regionS[kMaxTabledOffset];
    for (int32_t o = 0; o < count; ++o) {
        const auto t = static_cast<size_t>(std::clamp<int64_t>(y - o, 0, height - 1));
        const auto s = static_cast<size_t>(std::clamp<int64_t>(static_cast<int64_t>(y) - o + dy, 0, height - 1));
        outRow[o] = outputRows[t];
        srcRow[o] = sourceRows[s];
        regionT[o] = regionMap[t];
        regionS[o] = regionMap[s];
    }
    // Both tests look at the source column u, not at the column x that is written.
    const int32_t* offsets = in_.ColumnOffsets[static_cast<size_t>(region)].data();
    const auto r = static_cast<int16_t>(region);
    const int64_t maxColumn = width - 1;
    auto clampedColumn = [&](int64_t from, int64_t to, int64_t u) {
        for (int64_t x = from; x < to; ++x) {
            const int32_t o = offsets[x];
            if (regionT[o][u] == r && regionS[o][u] == r) outRow[o][x] = srcRow[o][u];
        }
    };
    // Away from the top and bottom no row index is clamped, and the rows of every bitmap follow
    // one another: row y - o is then row y moved back by o * Width, which saves the table loads.
    const bool unclamped = contiguousSource_ && contiguousOutput_ && y - count + 1 >= 0 && y + dy - count + 1 >= 0 && y + dy <= height - 1;
    const int64_t* stride = offsetStride_[static_cast<size_t>(region)].data();
    uint32_t* outBase = outputRows[0];
    const uint32_t* srcBase = sourceRows[0];
    const int16_t* regionBase = regionMap[0];
    const int64_t outRowStart = static_cast<int64_t>(y) * width;
    const int64_t srcRowStart = (y + dy) * width;
    size_t n = 0;
    const RegionRun* runs = in_.Runs.Row(y, n);
    for (size_t i = 0; i < n; ++i) {
        if (runs[i].Region != region || runs[i].X1 <= fromX || runs[i].X0 >= toX) continue;
        const int64_t x0 = std::max(runs[i].X0, fromX);
        const int64_t x1 = std::min(runs[i].X1, toX);
        // Columns whose source column is clamped to the left or right edge, and those between.
        const int64_t lo = std::min(x1, std::max(x0, -dx));
        // With width 100 and a run over all of it, dx = -3 gives lo = 3 and hi = 100: columns 0 to
        // 2 read column 0. With dx = 5, lo = 0 and hi = 95: columns 95 to 99 read column 99. The
        // outer min and max keep lo and hi within the run when dx shifts it wholly past an edge.
        const int64_t hi = std::max(lo, std::min(x1, width - dx));
        clampedColumn(x0, lo, 0);
        if (unclamped) {
            for (int64_t x = lo; x < hi; ++x) {
                // For width 100, y = 10 and an offset of 3, k is 300, so column 5 is written at
                // 1000 + 5 - 300 = 705, which is column 5 of row 7.
                const int64_t k = stride[x];
                const int64_t target = outRowStart + x + dx - k;
                const int64_t source = srcRowStart + x + dx - k;
                if (regionBase[target] == r && regionBase[source] == r) outBase[outRowStart + x - k] = srcBase[source];
            }
        } else {
            for (int64_t x = lo; x < hi; ++x) {
                const int32_t o = offsets[x];
                const int64_t u = x + dx;
                if (regionT[o][u] == r && regionS[o][u] == r) outRow[o][x] = srcRow[o][u];
            }
        }
        clampedColumn(hi, x1, maxColumn);
    }
}

}  // namespace calmora
