/*
 * Animates the water of a still picture: pixels of each mask region are copied from places shifted
 * by that region's cosine wave, and snow or rain is drawn over a second bitmap. SetProject comes
 * first, then Prepare, which fills the row tables and region extents the drawing methods index;
 * after that Step makes each frame and GetOutput gives it. Step works out one pair of
 * displacements per region and row, passes it to the span, jittered or reference path, then
 * advances the phases. Rows outside the water keep the picture Prepare put into Output.
 */
#include "engine/uAnimEngine.h"

#include <algorithm>

#include "engine/JitteredWater.h"
#include "engine/WaterRuns.h"
#include "platform/Random.h"
#include "scene/uFileIO.h"
#include "scene/uQVProject.h"
#include "weather/uRain.h"
#include "weather/uSnow.h"

namespace calmora {
namespace {

inline int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The cosine of a whole number of degrees, the very value CosDeg gives: looked up for the angles a
// wave uses (a remainder of its period or of 360), worked out beyond them.
double CosWholeDegrees(int64_t degrees) {
    constexpr int64_t kRange = 2048;
    static const std::vector<double> table = [] {
        // Index 0 stands for -2048 degrees, so -90 is found at 1958. Negative angles need entries
        // because % keeps the sign of a phase that runs backwards.
        std::vector<double> t(2 * kRange + 1);
        for (int64_t n = -kRange; n <= kRange; ++n) t[static_cast<size_t>(n + kRange)] = CosDeg(static_cast<double>(n));
        return t;
    }();
    if (degrees < -kRange || degrees > kRange) return CosDeg(static_cast<double>(degrees));
    return table[static_cast<size_t>(degrees + kRange)];
}

// Snow and rain are set up alike: `count` particles placed anew on `bitmap`.
template <typename Particles>
std::unique_ptr<Particles> MakeParticles(Bitmap32* bitmap, int32_t count) {
    auto particles = std::make_unique<Particles>();
    particles->Bitmap = bitmap;
    particles->SetCount(count);
    particles->Init();
    return particles;
}

// What snow and rain take alike from the scene and the engine before they move.
template <typename Particles>
void SetPace(Particles& particles, int32_t elapsed, int32_t speedPercent, const TWeatherParam& weather) {
    particles.ElapsedMs = elapsed;
    particles.SpeedPercent = speedPercent;
    particles.SpeedIndex = weather.SpeedIndex;
    particles.Opacity = weather.Opacity;
}

}  // namespace

int64_t PhaseAdvance(const TWaveParam& wave, int32_t elapsedMs, int32_t speedPercent) {
    // The product is formed in 64 bits: in 32 it overflows after a pause of a few days.
    const int64_t product = static_cast<int64_t>(wave.Speed) * elapsedMs;
    // Speed 10 over 40 ms at 50 percent gives 400 / 50 * 50 / 100 = 4 degrees. The divisions are
    // in floating point, so nothing is cut off before the one rounding at the end.
    return Nearest(static_cast<double>(product) / 50.0 * speedPercent / 100.0);
}

// runs_ is dereferenced to make jittered_, so it must stay declared before it in the class. The
// fields handed over are still empty here; Prepare fills them and then calls jittered_->Prepare.
TAnimEngine::TAnimEngine(TickSource& ticks)
    : ReflectionBitmap(std::make_unique<Bitmap32>()),
      Output(std::make_unique<Bitmap32>()),
      ticks_(ticks),
      runs_(std::make_unique<WaterRuns>()),
      jittered_(std::make_unique<JitteredWater>(
          JitteredWater::EngineRows{Width, Height, RegionMap, SourceRows, OutputRows, ColumnOffsets, FirstRow, LastRow, *runs_})) {}

// Defined here, where the types the header only forward-declares are complete, as unique_ptr needs
// to destroy them.
TAnimEngine::~TAnimEngine() = default;

// Keeps bare pointers, so the project must outlive their use. A later change to a wave's amplitude
// or speed shows at the next Step; the project's Speed is a copy, and jitter, reflection and mask
// take effect through Prepare.
void TAnimEngine::SetProject(TProject* project) {
    Project = project;
    picture_ = project->Picture.get();
    Mask = project->Mask.get();
    for (int r = 0; r < kRegionCount; ++r) Waves[static_cast<size_t>(r)] = project->WaveParams[static_cast<size_t>(r)].get();
    SpeedPercent = project->Speed;
}

// The order matters: bitmaps get their size before rows are taken from them, the mask rows come
// before BuildReflection and BuildRegionMap, and the offsets before jittered_->Prepare. Call it
// again when the picture or mask is replaced or resized, since the row tables point into their
// pixels.
void TAnimEngine::Prepare() {
    LastTick = ticks_.Now();
    Width = picture_->Width();
    Height = picture_->Height();
    // The mask must cover the picture; a smaller one (only possible for a project built in memory)
    // is treated as no water outside it.
    Output->SetFrameSize(Width, Height);
    Randomize();
    Phase.fill(0);
    HasReflection = false;
    for (const TWaveParam* w : Waves) HasReflection = HasReflection || w->Reflection != 0;
    if (HasReflection) {
        ReflectionBitmap->SetPictureSize(Width, Height);
        // The whole picture goes in first, so pixels that BuildReflection does not mirror still
        // show it once SourceRows point here.
        ReflectionBitmap->Draw(0, 0, *picture_);
    }
    const auto rows = static_cast<size_t>(Height);
    MaskRows.assign(rows, nullptr);
    SourceRows.assign(rows, nullptr);
    OutputRows.assign(rows, nullptr);
    ReflectionRows.assign(HasReflection ? rows : 0, nullptr);
    for (int32_t y = 0; y < Height; ++y) {
        const auto i = static_cast<size_t>(y);
        MaskRows[i] = y < Mask->Height() ? Mask->Row(y) : nullptr;
        SourceRows[i] = picture_->Row(y);
        OutputRows[i] = Output->Row(y);
        if (HasReflection) ReflectionRows[i] = ReflectionBitmap->Row(y);
    }
    if (HasReflection) BuildReflection();
    BuildRegionMap();
    RandomizeAllOffsets();
    jittered_->Prepare();
    outputLent_ = false;
    Step();
    // The step above has written water rows, and the picture goes back over them. OutputRows were
    // taken earlier, so they rely on Output keeping its storage here.
    Output->Assign(*picture_);
    weatherWhole_ = true;  // Output changed outside the water
}

void TAnimEngine::BuildRegionMap() {
    jittered_->ForgetTables();  // they follow the region map
    regionData_.assign(static_cast<size_t>(Width) * static_cast<size_t>(Height), -1);
    RegionMap.assign(static_cast<size_t>(Height), nullptr);
    // A region the mask does not use keeps first 50000 above last 0, which Step takes as not
    // active.
    FirstRow.fill(50000);
    LastRow.fill(0);
    const int32_t maskWidth = std::min(Width, Mask->Width());
    for (int32_t y = 0; y < Height; ++y) {
        int16_t* row = regionData_.data() + static_cast<size_t>(y) * static_cast<size_t>(Width);
        RegionMap[static_cast<size_t>(y)] = row;
        const uint32_t* maskRow = MaskRows[static_cast<size_t>(y)];
        if (maskRow == nullptr) continue;
        for (int32_t x = 0; x < maskWidth; ++x) {
            const int k = ColorToRegion(maskRow[x]);
            if (k > 0) {
                const auto r = static_cast<size_t>(k - 1);
                if (y <= FirstRow[r]) FirstRow[r] = y;
                if (y >= LastRow[r]) LastRow[r] = y;
            }
            // ColorToRegion gives 0 for no water and counts regions from 1, so the map holds -1
            // for no water and regions from 0.
            row[x] = static_cast<int16_t>(k - 1);
        }
    }
    runs_->Build(RegionMap.data(), Width, Height);
}

void TAnimEngine::RandomizeOffsets(int region, int32_t range) {
    auto& offsets = ColumnOffsets[static_cast<size_t>(region)];
    offsets.assign(static_cast<size_t>(Width), 0);
    // One offset per column, shared by all rows of the region and kept from frame to frame, since
    // Step draws no new ones.
    for (int32_t x = 0; x < Width; ++x) offsets[static_cast<size_t>(x)] = Random(range);
}

void TAnimEngine::RandomizeAllOffsets() {
    for (int r = 0; r < kRegionCount; ++r) RandomizeOffsets(r, Waves[static_cast<size_t>(r)]->Jitter);
}

void TAnimEngine::BuildReflection() {
    // Starts from the picture again: an earlier call left SourceRows on the reflection rows, and
    // mirroring those would mirror twice.
    for (int32_t y = 0; y < Height; ++y) SourceRows[static_cast<size_t>(y)] = picture_->Row(y);
    std::array<int32_t, kRegionCount + 1> top;
    top.fill(-1);
    const int32_t maskWidth = std::min(Width, Mask->Width());
    for (int32_t y = 0; y < Height; ++y) {
        const uint32_t* maskRow = MaskRows[static_cast<size_t>(y)];
        if (maskRow == nullptr) continue;
        for (int32_t x = 0; x < maskWidth; ++x) {
            const int k = ColorToRegion(maskRow[x]);
            if (k == 0 || Waves[static_cast<size_t>(k - 1)]->Reflection == 0) continue;
            if (top[static_cast<size_t>(k)] == -1) top[static_cast<size_t>(k)] = y;
            // Mirrors about the upper edge of the region's first row, which serves all its
            // columns. With top 100, row 100 reads row 99 and row 105 reads 94; from row 200 on m
            // is negative and the pixel stays the picture's.
            const int32_t m = 2 * top[static_cast<size_t>(k)] - y - 1;
            if (m >= 0) ReflectionRows[static_cast<size_t>(y)][x] = SourceRows[static_cast<size_t>(m)][x];
        }
    }
    for (int32_t y = 0; y < Height; ++y) SourceRows[static_cast<size_t>(y)] = ReflectionRows[static_cast<size_t>(y)];
}

void TAnimEngine::InitPerspective(std::array<RowValues, kRegionCount>& values) const {
    for (size_t r = 0; r < kRegionCount; ++r) {
        const TWaveParam& w = *Waves[r];
        RowValues& v = values[r];
        if (!v.Active || w.Perspective == 0) continue;
        // Step adds AmpInc before it uses Amp, hence the start at 0. Amplitude 10 over rows 100 to
        // 110 gives n = 10 and an increment of 1, so row 100 gets 1 and row 110 gets 11.
        v.Amp = 0;
        const double base = w.WaveCount / (360.0 / w.Period);
        // For a region one row high n would be 0, so that row takes the full amplitude at once.
        if (FirstRow[r] == LastRow[r]) {
            v.AmpInc = w.Amplitude;
            v.FreqDec = base;
        } else {
            const double n = LastRow[r] - FirstRow[r];
            v.AmpInc = w.Amplitude / n;
            v.FreqDec = base / n;
        }
    }
}

void TAnimEngine::Step() {
    const int32_t elapsed = static_cast<int32_t>(TicksSince(LastTick, ticks_.Now()));
    LastTick = ticks_.Now();

    std::array<RowValues, kRegionCount> values{};
    // With no active region the row loop does not run and first stays above last, which is how
    // WeatherFrame and a host learn that no row was written.
    int32_t firstWaterRow = Height;
    int32_t lastWaterRow = -1;
    for (size_t r = 0; r < kRegionCount; ++r) {
        const TWaveParam& w = *Waves[r];
        // A region the mask does not use is never evaluated; a used one with period 0 (refused at
        // load, possible only in memory) stands still instead of dividing by zero.
        RowValues& v = values[r];
        v.Active = FirstRow[r] <= LastRow[r] && w.Period != 0;
        if (!v.Active) continue;
        v.Amp = w.Amplitude;
        v.Freq = w.WaveCount / (360.0 / w.Period);
        firstWaterRow = std::min(firstWaterRow, FirstRow[r]);
        lastWaterRow = std::max(lastWaterRow, LastRow[r]);
    }
    InitPerspective(values);
    // Regions whose columns all have offset 0 take the span path (WaterRuns), the others are
    // drawn by JitteredWater once every row has its displacements.
    std::array<bool, kRegionCount> active{};
    for (size_t r = 0; r < kRegionCount; ++r) active[r] = values[r].Active;
    const bool jittered = jittered_->BeginFrame(active);

    for (int32_t y = firstWaterRow; y <= lastWaterRow && y < Height; ++y) {
        bool any = false;
        for (size_t r = 0; r < kRegionCount; ++r) {
            RowValues& v = values[r];
            if (!v.Active || y < FirstRow[r] || y > LastRow[r]) continue;
            const TWaveParam& w = *Waves[r];
            if (w.Perspective != 0) {
                // These sums carry over from row to row, so a region's rows must be visited top
                // down, each once and without gaps. With n = 10 the frequency loses 8 percent of
                // its base per row and ends at 12 percent.
                v.Amp = v.Amp + v.AmpInc;
                v.Freq = v.Freq - 0.8 * v.FreqDec;
            }
            // The angle grows towards the top of the picture. Height 400, y 300, Freq 2 and Phase
            // 30 give 100 * 2 * 360 / 400 + 30 = 210 degrees; with Amp 10 and Period 360 both
            // displacements are then -9.
            const int64_t a = Nearest(static_cast<double>(Height - y) * v.Freq * 360.0 / Height + static_cast<double>(Phase[r]));
            v.Dy = Nearest(v.Amp * CosWholeDegrees(a % w.Period));
            v.Dx = Nearest(v.Amp * CosWholeDegrees(a % 360));
            any = true;
        }
        if (!any) {
            // This row lies in a gap between regions. Draw is given the whole range of rows, so
            // bits left by an earlier frame are cleared.
            jittered_->Row(y).Regions = 0;
            continue;
        }
        if (UseReferenceStep) {
            DisplaceRowReference(y, values);
        } else {
            DisplaceRow(y, values);
        }
    }
    if (!UseReferenceStep && jittered) {
        jittered_->Draw(firstWaterRow, std::min(lastWaterRow, Height - 1),
                        [this](int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX) {
                            CopyJitteredPerPixel(y, region, dy, dx, fromX, toX);
                        });
    }

    for (size_t r = 0; r < kRegionCount; ++r) {
        const TWaveParam& w = *Waves[r];
        // The phases move after the drawing, so the time measured by this step shows in the next
        // frame.
        const int64_t d = PhaseAdvance(w, elapsed, SpeedPercent);
        int64_t next = 0;
        // On overflow the phase stays where it is; plain signed addition would be undefined there.
        if (__builtin_add_overflow(Phase[r], w.Direction != 0 ? d : -d, &next)) next = Phase[r];
        Phase[r] = next;
    }

    wroteFirst_ = firstWaterRow;
    wroteLast_ = std::min(lastWaterRow, Height - 1);
    if (WeatherOn) WeatherFrame(elapsed);
}

void TAnimEngine::DisplaceRowReference(int32_t y, const std::array<RowValues, kRegionCount>& values) {
    const int64_t maxRow = Height - 1;
    const int64_t maxColumn = Width - 1;
    const int16_t* regionRow = RegionMap[static_cast<size_t>(y)];
    for (int32_t x = 0; x < Width; ++x) {
        const int r = regionRow[x];
        if (r < 0) continue;
        const TWaveParam& w = *Waves[static_cast<size_t>(r)];
        const RowValues& v = values[static_cast<size_t>(r)];
        if (!v.Active) continue;
        const int64_t o = ColumnOffsets[static_cast<size_t>(r)][static_cast<size_t>(x)];
        // With y 50, x 10, offset 3, Dy 2 and Dx -4, the pixel at row 49, column 6 goes to row 47,
        // column 10. The offset moves source and target rows alike, while the wave moves the
        // source alone.
        const int64_t s = Clamp(y - o + (w.VertRipple != 0 ? v.Dy : 0), 0, maxRow);
        const int64_t t = Clamp(y - o, 0, maxRow);
        const int64_t u = w.HorzRipple != 0 ? Clamp(x + v.Dx, 0, maxColumn) : x;
        // The source must lie in the region, or land would be drawn into the water. Testing row t
        // as well keeps the write between the region's FirstRow and LastRow, the rows Step reports
        // as changed.
        if (RegionMap[static_cast<size_t>(t)][u] == r && RegionMap[static_cast<size_t>(s)][u] == r) {
            OutputRows[static_cast<size_t>(t)][x] = SourceRows[static_cast<size_t>(s)][u];
        }
    }
}

void TAnimEngine::DisplaceRow(int32_t y, const std::array<RowValues, kRegionCount>& values) {
    // Each column of a row belongs to one region, so the regions can be done one after another.
    std::array<bool, kRegionCount> seen{};
    JitteredWater::RowWaves& jitter = jittered_->Row(y);
    jitter.Regions = 0;
    size_t n = 0;
    const RegionRun* runs = runs_->Row(y, n);
    for (size_t i = 0; i < n; ++i) {
        const auto r = static_cast<size_t>(runs[i].Region);
        // A region can have several runs in a row, but both paths below take its whole row at
        // once, so its first run settles it.
        if (seen[r] || !values[r].Active) continue;
        seen[r] = true;
        const TWaveParam& w = *Waves[r];
        const int64_t dy = w.VertRipple != 0 ? values[r].Dy : 0;
        const int64_t dx = w.HorzRipple != 0 ? values[r].Dx : 0;
        if (jittered_->HasOffsets(r)) {
            // One bit per region: region 2 sets the value 4. Dy and Dx are refreshed only together
            // with their bit, so without it they may be an earlier frame's.
            jitter.Regions |= static_cast<uint8_t>(1u << r);
            jitter.Dy[r] = dy;
            jitter.Dx[r] = dx;
        } else {
            const auto s = static_cast<int32_t>(Clamp(y + dy, 0, Height - 1));
            runs_->CopySpans(y, static_cast<int32_t>(r), s, dx, SourceRows[static_cast<size_t>(s)], OutputRows[static_cast<size_t>(y)]);
        }
    }
}

void TAnimEngine::CopyJitteredPerPixel(int32_t y, int32_t region, int64_t dy, int64_t dx, int32_t fromX, int32_t toX) {
    const int64_t maxRow = Height - 1;
    const int64_t maxColumn = Width - 1;
    const int32_t* offsets = ColumnOffsets[static_cast<size_t>(region)].data();
    const auto r = static_cast<int16_t>(region);
    size_t n = 0;
    const RegionRun* runs = runs_->Row(y, n);
    for (size_t i = 0; i < n; ++i) {
        if (runs[i].Region != region) continue;
        const int32_t x1 = std::min(runs[i].X1, toX);
        for (int32_t x = std::max(runs[i].X0, fromX); x < x1; ++x) {
            const int64_t top = y - static_cast<int64_t>(offsets[x]);
            const int64_t s = std::clamp<int64_t>(top + dy, 0, maxRow);
            const int64_t t = std::clamp<int64_t>(top, 0, maxRow);
            const int64_t u = std::clamp<int64_t>(x + dx, 0, maxColumn);
            if (RegionMap[static_cast<size_t>(t)][u] == r && RegionMap[static_cast<size_t>(s)][u] == r) {
                OutputRows[static_cast<size_t>(t)][x] = SourceRows[static_cast<size_t>(s)][u];
            }
        }
    }
}

void TAnimEngine::EnableWeather(bool on) {
    WeatherOn = on;
    // The particles are given a bare pointer to the weather bitmap, so they are dropped along with
    // it and made anew. The new bitmap takes Output's size, so Prepare has to come first.
    WeatherBitmap.reset();
    Snow.reset();
    Rain.reset();
    if (!on) return;
    WeatherBitmap = std::make_unique<Bitmap32>(Output->Width(), Output->Height(), kBlack);
    weatherWhole_ = true;
    const TWeatherParam& weather = *Project->Weather;
    if (weather.Kind == kWeatherSnow) {
        Snow = MakeParticles<TSnow>(WeatherBitmap.get(), weather.Count);
    } else if (weather.Kind == kWeatherRain) {
        Rain = MakeParticles<TRain>(WeatherBitmap.get(), weather.Count);
    }
}

void TAnimEngine::WeatherFrame(int32_t elapsed) {
    if (!WeatherBitmap) return;
    // The weather bitmap is Output with the last frame's particles on it. A step writes the water
    // rows alone, so Output now differs from it only there and under those particles: putting
    // back these and copying the rows makes it Output again, without copying the whole frame.
    if (weatherWhole_ || WeatherBitmap->Width() != Output->Width() || WeatherBitmap->Height() != Output->Height()) {
        WeatherBitmap->Draw(0, 0, *Output);
        weatherWhole_ = false;
        // Nothing is left to put back.
        if (Snow) Snow->Erase(*Output, INT64_MIN, INT64_MAX);
        if (Rain) Rain->Erase(INT64_MIN, INT64_MAX);
    } else {
        // Rain puts back the pixels it blended over, so it goes before the rows are copied.
        if (Rain) Rain->Erase(wroteFirst_, wroteLast_);
        // The bottom row passed is exclusive, hence the + 1. Without active regions first is above
        // last and nothing is copied.
        if (wroteFirst_ <= wroteLast_) WeatherBitmap->CopyRect(*Output, 0, wroteFirst_, Width, int64_t{wroteLast_} + 1);
        if (Snow) Snow->Erase(*Output, wroteFirst_, wroteLast_);
    }
    const TWeatherParam& weather = *Project->Weather;
    // Both tests are needed: Kind is read from the project each frame and may have changed since
    // EnableWeather made the particles.
    if (weather.Kind == kWeatherSnow && Snow) {
        SetPace(*Snow, elapsed, SpeedPercent, weather);
        Snow->Update();
    } else if (weather.Kind == kWeatherRain && Rain) {
        SetPace(*Rain, elapsed, SpeedPercent, weather);
        Rain->LengthFactor = weather.DropLength;
        // Angle 30 becomes 150. The subtraction is done in 64 bits because a large negative angle
        // would overflow 32.
        Rain->SlantAngle = static_cast<int32_t>(180 - static_cast<int64_t>(weather.Angle));
        Rain->Update();
    }
}

void TAnimEngine::LendOutputRows(uint32_t* const* rows) {
    if (OutputRows.size() != static_cast<size_t>(Height)) return;  // not prepared
    if (rows == nullptr && !outputLent_) return;                    // nothing to give back
    outputLent_ = rows != nullptr;
    for (int32_t y = 0; y < Height; ++y) {
        const auto i = static_cast<size_t>(y);
        OutputRows[i] = rows != nullptr ? rows[i] : Output->Row(y);
    }
    jittered_->OutputRowsMoved();
}

Bitmap32& TAnimEngine::GetOutput() { return WeatherOn && WeatherBitmap ? *WeatherBitmap : *Output; }

}  // namespace calmora
