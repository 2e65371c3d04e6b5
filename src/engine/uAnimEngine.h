// The water engine: turns a scene into frames. Prepare builds the region map, the row extents,
// the column offsets, the reflection and the row tables; Step renders one frame of travelling
// cosine waves into Output and lays the weather over a copy of it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Spans.h"
#include "platform/Bitmap32.h"
#include "platform/TickSource.h"
#include "scene/Rounding.h"
#include "scene/uCommonConst.h"

namespace calmora {

class TProject;
class TSnow;
class TRain;

class TAnimEngine {
public:
    // Time comes from `ticks`; chance from the process-wide generator.
    explicit TAnimEngine(TickSource& ticks = SystemTicks());
    ~TAnimEngine();
    TAnimEngine(const TAnimEngine&) = delete;
    TAnimEngine& operator=(const TAnimEngine&) = delete;

    // Takes references into `project` (picture, mask, wave records) and a snapshot of its speed.
    void SetProject(TProject* project);
    // Builds every buffer for the current picture size, renders one step and resets Output to
    // the picture.
    void Prepare();
    void BuildRegionMap();
    void RandomizeOffsets(int region, int32_t range);
    void RandomizeAllOffsets();
    void BuildReflection();
    // One frame.
    void Step();
    void EnableWeather(bool on);
    // The weather bitmap while weather is on, else Output.
    Bitmap32& GetOutput();
    // Lets Step write the water into Height rows of Width pixels lent by a host that shows the
    // frame from memory of its own (a window's) and keeps what is written there: the copy from
    // Output into that memory is saved. The rows must hold Output's pixels when first lent and
    // stay valid until the next call or Prepare; meanwhile Output keeps what it had (the water no
    // longer moves in it). nullptr goes back to Output.
    void LendOutputRows(uint32_t* const* rows);
    // The end of Step while weather is on: the weather bitmap becomes Output again and the
    // particles move and are drawn over it (public for the benchmark).
    void WeatherFrame(int32_t elapsed);
    const Bitmap32* Picture() const { return picture_; }

    // The straightforward per-pixel frame, kept as the yardstick of the fast one.
    bool UseReferenceStep = false;

    int32_t Height = 0;
    int32_t Width = 0;
    // Degrees, never wrapped. Held in 64 bits: a 32-bit phase overflows after days of running.
    std::array<int64_t, 4> Phase{};
    std::unique_ptr<Bitmap32> ReflectionBitmap;
    Bitmap32* Mask = nullptr;  // not owned
    std::unique_ptr<Bitmap32> Output;
    std::unique_ptr<Bitmap32> WeatherBitmap;
    int32_t SpeedPercent = 100;
    std::vector<uint32_t*> MaskRows;
    std::vector<int16_t*> RegionMap;  // rows of RegionData: region 0..3, or -1 for no water
    std::vector<const uint32_t*> SourceRows;
    std::vector<uint32_t*> ReflectionRows;
    std::vector<uint32_t*> OutputRows;
    std::array<std::vector<int32_t>, 4> ColumnOffsets;
    std::array<TWaveParam*, 4> Waves{};  // not owned
    std::array<int32_t, 4> FirstRow{50000, 50000, 50000, 50000};
    std::array<int32_t, 4> LastRow{};
    TProject* Project = nullptr;  // not owned
    std::unique_ptr<TSnow> Snow;
    std::unique_ptr<TRain> Rain;
    bool WeatherOn = false;
    bool HasReflection = false;
    uint32_t LastTick = 0;

    // Water runs of every row: row y owns Runs[RowRunStart[y] .. RowRunStart[y + 1]).
    std::vector<RegionRun> Runs;
    std::vector<uint32_t> RowRunStart;

private:
    struct TRowValues {
        bool Active = false;  // the region occurs in the mask and can be evaluated
        double Amp = 0;
        double Freq = 0;
        double AmpInc = 0;
        double FreqDec = 0;
        int64_t Dy = 0;
        int64_t Dx = 0;
    };

    void InitPerspective(std::array<TRowValues, 4>& values) const;
    void DisplaceRow(int32_t y, const std::array<TRowValues, 4>& values);
    void DisplaceRowReference(int32_t y, const std::array<TRowValues, 4>& values);
    void CopySpans(int32_t y, int32_t region, const TRowValues& v);
    // Jittered regions are drawn after the rows: by output row when no offset can reach above the
    // top, else in blocks of columns (see uAnimEngineJitter.cpp).
    bool CanDrawByOutputRow() const;
    void DrawJitteredByOutputRow(int32_t firstRow, int32_t lastRow);
    void FillTaps(int32_t t, int32_t region, int32_t lastRow);
    size_t CommonColumns(int32_t t, int32_t region, int32_t reach, int32_t lastRow, RegionRun* out);
    size_t BorderColumns(int32_t t, int32_t region, int32_t lastRow, size_t nCommon, bool exact, RegionRun* out);
    void CopyBorder(int32_t t, int32_t region, const RegionRun* spans, size_t n);
    // What depends on the mask and a region's offsets alone, built when they change: the gate
    // (bit (t, x) tells whether row t + o(x) is the region at column x, that is whether column x
    // of row t + o(x) writes row t at all) and the offsets as row strides.
    void BuildOffsetTables(int32_t region);
    void CopyBorderInRowOrder(int32_t t, int32_t reach, int32_t lastRow, const std::array<size_t, 4>& nCommon);
    // Rows from..to (within the picture) hold the same runs of `region`.
    bool RowsAlike(int32_t region, int32_t from, int32_t to) const {
        return sameUntil_[static_cast<size_t>(region)][static_cast<size_t>(from)] >= to;
    }
    void CopyJittered(int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX);
    void CopyJitteredPerPixel(int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX);
    void DrawJitteredRegions(int32_t firstRow, int32_t lastRow);
    // The runs of `region` alone in row y.
    const RegionRun* RegionSpans(int32_t y, int32_t region, size_t& n) const;

    TickSource& ticks_;
    Bitmap32* picture_ = nullptr;  // not owned
    std::vector<int16_t> regionData_;
    // Runs of each region alone: row y of region r owns regionRuns_[r][regionRowStart_[r][y] .. [y + 1]).
    std::array<std::vector<RegionRun>, 4> regionRuns_;
    std::array<std::vector<uint32_t>, 4> regionRowStart_;
    // Per region and row y, the last row down to which every row holds the same runs as row y.
    std::array<std::vector<int32_t>, 4> sameUntil_;
    std::array<bool, 4> hasOffsets_{};
    // Per row, the displacements of the jittered regions that the row holds (bit r of Regions).
    struct TJitterRow {
        uint8_t Regions = 0;
        std::array<int64_t, 4> Dy{};
        std::array<int64_t, 4> Dx{};
    };
    std::vector<TJitterRow> jitterRows_;
    // The rows of Output the last Step may have written (none when first > last), and whether
    // Output changed elsewhere since the weather bitmap last copied it.
    int32_t wroteFirst_ = 0;
    int32_t wroteLast_ = -1;
    bool weatherWhole_ = true;
    std::array<std::vector<int64_t>, 4> offsetStride_;  // offset * Width per column
    bool contiguousSource_ = false;                     // SourceRows[y] == SourceRows[0] + y * Width
    bool contiguousOutput_ = false;                     // likewise OutputRows
    bool outputLent_ = false;                           // OutputRows are a host's (LendOutputRows)
    std::array<bool, 4> smallOffsets_{};  // every offset of the region below kMaxTabledOffset
    std::array<int32_t, 4> maxOffset_{};
    // Span lists of one row, each sized by Prepare so that a frame allocates nothing. While an
    // output row of jittered water is drawn, 0..3 hold the columns that each region copies
    // without tests and 4..7 the columns it tests; 8 and 9 are working space.
    std::array<std::vector<RegionRun>, 10> scratch_;
    static constexpr int32_t kMaxTabledOffset = 64;
    static constexpr int64_t kShortRun = 24;  // pixels; see CommonColumns
    // While output row t is drawn, per region and offset o < Count: what row t + o computed.
    struct TJitterTaps {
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
    std::array<TJitterTaps, 4> taps_;
    std::array<std::vector<uint64_t>, 4> gateBits_;
    // Per region with offsets, bit (y, x): the mask holds the region at (x, y). A sixteenth of the
    // region map's memory, so that the border tests find their rows in the cache.
    std::array<std::vector<uint64_t>, 4> regionBits_;
    std::vector<uint64_t> bitScratch_;  // one row of bits, for CommonColumns
    std::array<std::vector<int32_t>, 4> gateOffsets_;  // the offsets the tables were built for
    size_t gateWords_ = 0;                               // 64-bit words per row
};

}  // namespace calmora
