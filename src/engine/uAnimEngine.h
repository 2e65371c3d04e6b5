// The water engine: turns a scene into frames. Prepare builds the region map, the row extents,
// the column offsets, the reflection and the row tables; Step renders one frame of travelling
// cosine waves into Output and lays the weather over a copy of it.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap32.h"
#include "platform/TickSource.h"
#include "scene/Rounding.h"
#include "scene/uCommonConst.h"

namespace calmora {

class TProject;
class TSnow;
class TRain;
class JitteredWater;
class WaterRuns;

// How far a wave's phase moves (degrees, before the wave's direction is applied) in one step that
// follows `elapsedMs` of the clock at `speedPercent`. A video loop plans with the very same value.
int64_t PhaseAdvance(const TWaveParam& wave, int32_t elapsedMs, int32_t speedPercent);

class TAnimEngine {
public:
    // Time comes from `ticks`; chance from the process-wide generator.
    explicit TAnimEngine(TickSource& ticks = SystemTicks());
    ~TAnimEngine();
    TAnimEngine(const TAnimEngine&) = delete;
    TAnimEngine& operator=(const TAnimEngine&) = delete;

    // Takes references into `project` (picture, mask, wave records) and a snapshot of its speed.
    void SetProject(TProject* project);
    // After SetProject, before Prepare: the frames are drawn from `picture` (not owned), the
    // project's picture with its channels in another order, such as the red-first order a canvas
    // takes. The frames come in that order too: the water only moves the picture's pixels, and the
    // weather blends grey over them, which treats red and blue alike and keeps the top byte.
    void SetPicture(const Bitmap32* picture) { picture_ = picture; }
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
    // The rows of GetOutput() the last Step may have changed (none when first > last): the water
    // rows, or every row while weather is on (its particles go anywhere). A host that shows the
    // frame from a copy of its own updates only these.
    int32_t ChangedFirstRow() const { return WeatherOn ? 0 : wroteFirst_; }
    int32_t ChangedLastRow() const { return WeatherOn ? Height - 1 : wroteLast_; }

    // The straightforward per-pixel frame, kept as the yardstick of the fast one.
    bool UseReferenceStep = false;

    int32_t Height = 0;
    int32_t Width = 0;
    // Degrees, never wrapped. Held in 64 bits: a 32-bit phase overflows after days of running.
    std::array<int64_t, kRegionCount> Phase{};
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
    std::array<std::vector<int32_t>, kRegionCount> ColumnOffsets;
    std::array<TWaveParam*, kRegionCount> Waves{};  // not owned
    std::array<int32_t, kRegionCount> FirstRow{50000, 50000, 50000, 50000};
    std::array<int32_t, kRegionCount> LastRow{};
    TProject* Project = nullptr;  // not owned
    std::unique_ptr<TSnow> Snow;
    std::unique_ptr<TRain> Rain;
    bool WeatherOn = false;
    bool HasReflection = false;
    uint32_t LastTick = 0;

private:
    // What a row computes for each region: its wave's amplitude and frequency there, and the
    // displacements they give.
    struct RowValues {
        bool Active = false;  // the region occurs in the mask and can be evaluated
        double Amp = 0;
        double Freq = 0;
        double AmpInc = 0;
        double FreqDec = 0;
        int64_t Dy = 0;
        int64_t Dx = 0;
    };

    void InitPerspective(std::array<RowValues, kRegionCount>& values) const;
    // The fast row: regions without column offsets are copied a run at a time (WaterRuns); the
    // displacements of the others are kept for JitteredWater, which draws them after all rows.
    void DisplaceRow(int32_t y, const std::array<RowValues, kRegionCount>& values);
    // The per-pixel frame, the yardstick of the fast one.
    void DisplaceRowReference(int32_t y, const std::array<RowValues, kRegionCount>& values);
    // A jittered row of a region whose offsets are too large for JitteredWater's tables, tested
    // pixel by pixel as the per-pixel frame tests it.
    void CopyJitteredPerPixel(int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX);

    TickSource& ticks_;
    const Bitmap32* picture_ = nullptr;  // not owned
    std::vector<int16_t> regionData_;
    std::unique_ptr<WaterRuns> runs_;
    std::unique_ptr<JitteredWater> jittered_;  // reads runs_ and the public rows above
    // The rows of Output the last Step may have written (none when first > last), and whether
    // Output changed elsewhere since the weather bitmap last copied it.
    int32_t wroteFirst_ = 0;
    int32_t wroteLast_ = -1;
    bool weatherWhole_ = true;
    bool outputLent_ = false;  // OutputRows are a host's (LendOutputRows)
};

}  // namespace calmora
