// The regions with column offsets (jitter). Column x of such a region, with offset o, writes in
// row y - o what row y computes for it, tested as the per-pixel step tests it: so one row of
// water spreads its writes over several rows, and these regions are drawn after all rows, where a
// write from a later row wins as it would in row order. Drawn by output row when every offset is
// small enough for the tables (JitteredByOutputRow.cpp), else in blocks of columns (JitteredWater.cpp).
// tests/engine/FastStepTest.cpp holds every frame to the per-pixel step's (UseReferenceStep).
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/Spans.h"
#include "engine/WaterRuns.h"
#include "scene/uCommonConst.h"

namespace calmora {

class JitteredWater {
public:
    // The engine's data read and written here; all of it stays the engine's.
    struct EngineRows {
        const int32_t& Width;
        const int32_t& Height;
        const std::vector<int16_t*>& RegionMap;
        const std::vector<const uint32_t*>& SourceRows;
        const std::vector<uint32_t*>& OutputRows;
        const std::array<std::vector<int32_t>, kRegionCount>& ColumnOffsets;
        const std::array<int32_t, kRegionCount>& FirstRow;
        const std::array<int32_t, kRegionCount>& LastRow;
        const WaterRuns& Runs;
    };
    // Per row, the displacements of the jittered regions that the row holds (bit r of Regions).
    struct RowWaves {
        uint8_t Regions = 0;
        std::array<int64_t, kRegionCount> Dy{};
        std::array<int64_t, kRegionCount> Dx{};
    };

    explicit JitteredWater(const EngineRows& engine) : in_(engine) {}

    // The region map changed: the tables built on it are rebuilt at the next frame.
    void ForgetTables() {
        for (auto& g : gateOffsets_) g.clear();
    }
    // Sizes the buffers of a frame for the engine's rows (after the region map is built).
    void Prepare();
    // The engine's OutputRows point elsewhere.
    void OutputRowsMoved();
    // Which regions have offsets this frame; `active` tells which regions are evaluated. The
    // offsets are open to anyone holding the engine, so they are looked at every frame and the
    // tables built on them rebuilt when they changed. Returns whether any region has offsets.
    bool BeginFrame(const std::array<bool, kRegionCount>& active);
    bool HasOffsets(size_t region) const { return hasOffsets_[region]; }
    // Row y's displacements, filled in by the engine's walk through the rows.
    RowWaves& Row(int32_t y) { return rows_[static_cast<size_t>(y)]; }
    // Draws rows firstRow..lastRow of the jittered regions. Rows of a region whose offsets are too
    // large for the tables go to perPixel(y, region, dy, dx, fromX, toX), in turn with the others.
    template <typename PerPixel>
    void Draw(int32_t firstRow, int32_t lastRow, PerPixel&& perPixel);

private:
    static constexpr int32_t kMaxTabledOffset = 64;
    static constexpr int64_t kShortRun = 24;  // pixels; see CommonColumns
    // While output row t is drawn, per region and offset o < Count: what row t + o computed.
    struct JitterTaps {
        int32_t Count = 0;
        std::array<int32_t, kMaxTabledOffset> Source{};  // the clamped source row
        std::array<int64_t, kMaxTabledOffset> Dx{};
        std::array<int64_t, kMaxTabledOffset> Index{};  // Source * Width + Dx
        // The region's bits (regionBits_) and the pixels of the source row.
        std::array<const uint64_t*, kMaxTabledOffset> SourceBits{};
        std::array<const uint32_t*, kMaxTabledOffset> SourcePixels{};
        // Open water: every row read or written holds just the run [OpenX0, OpenX1) of the region.
        bool Open = false;
        int32_t OpenX0 = 0;
        int32_t OpenX1 = 0;
    };

    // What depends on the mask and a region's offsets alone, built when they change: the gate
    // (bit (t, x) tells whether row t + o(x) is the region at column x, that is whether column x
    // of row t + o(x) writes row t at all) and the offsets as row strides.
    void BuildOffsetTables(int32_t region);
    bool CanDrawByOutputRow() const;
    void DrawByOutputRow(int32_t firstRow, int32_t lastRow);
    void CopyTopRow(int32_t firstRow, int32_t lastRow);
    void FillTaps(int32_t t, int32_t region, int32_t lastRow);
    size_t CommonColumns(int32_t t, int32_t region, int32_t reach, int32_t lastRow, RegionRun* out);
    size_t BorderColumns(int32_t t, int32_t region, int32_t lastRow, size_t nCommon, bool exact, RegionRun* out);
    void CopyBorder(int32_t t, int32_t region, const RegionRun* spans, size_t n);
    void CopyBorderInRowOrder(int32_t t, int32_t reach, int32_t lastRow, const std::array<size_t, kRegionCount>& nCommon);
    void CopyJittered(int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX);

    const EngineRows in_;
    std::array<bool, kRegionCount> hasOffsets_{};
    std::array<bool, kRegionCount> smallOffsets_{};  // every offset of the region below kMaxTabledOffset
    std::array<int32_t, kRegionCount> maxOffset_{};
    std::vector<RowWaves> rows_;
    std::array<std::vector<int64_t>, kRegionCount> offsetStride_;  // offset * Width per column
    bool contiguousSource_ = false;  // SourceRows[y] == SourceRows[0] + y * Width
    bool contiguousOutput_ = false;  // likewise OutputRows
    // Span lists of one row, each sized by Prepare so that a frame allocates nothing. While an
    // output row is drawn, 0..3 hold the columns that each region copies without tests and 4..7
    // the columns it tests; 8 and 9 are working space.
    std::array<std::vector<RegionRun>, 10> scratch_;
    std::array<JitterTaps, kRegionCount> taps_;
    std::array<std::vector<uint64_t>, kRegionCount> gateBits_;
    // Per region with offsets, bit (y, x): the mask holds the region at (x, y). A sixteenth of the
    // region map's memory, so that the border tests find their rows in the cache.
    std::array<std::vector<uint64_t>, kRegionCount> regionBits_;
    std::vector<uint64_t> bitScratch_;  // one row of bits, for CommonColumns
    std::array<std::vector<int32_t>, kRegionCount> gateOffsets_;  // the offsets the tables were built for
    size_t gateWords_ = 0;                                        // 64-bit words per row
};

// With column offsets, column x of row y writes row y - o, so one row of water spreads its writes
// over several rows. Done row after row across the whole width, those rows no longer fit the
// processor's nearest cache; so the rows are drawn a block of columns at a time. The result is
// the same: a pixel is only ever written from its own column, and within a column the rows still
// come in order. (Rows of regions without offsets are written in their own row only, and reading
// happens from the source rows, which no step writes.)
template <typename PerPixel>
void JitteredWater::Draw(int32_t firstRow, int32_t lastRow, PerPixel&& perPixel) {
    if (CanDrawByOutputRow()) {
        DrawByOutputRow(firstRow, lastRow);
        return;
    }
    constexpr int32_t kBlock = 256;
    const int32_t width = in_.Width;
    for (int32_t from = 0; from < width; from += kBlock) {
        const int32_t to = std::min(width, from + kBlock);
        for (int32_t y = firstRow; y <= lastRow; ++y) {
            const RowWaves& row = rows_[static_cast<size_t>(y)];
            if (row.Regions == 0) continue;
            for (int32_t r = 0; r < kRegionCount; ++r) {
                if ((row.Regions & (1u << r)) == 0) continue;
                const auto i = static_cast<size_t>(r);
                if (smallOffsets_[i]) {
                    CopyJittered(y, r, row.Dy[i], row.Dx[i], from, to);
                } else {
                    perPixel(y, r, row.Dy[i], row.Dx[i], from, to);
                }
            }
        }
    }
}

}  // namespace calmora
