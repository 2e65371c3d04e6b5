// TProject::LoadFromFile on any file. A load must never raise; a project that loads must be one the
// engine can run, so every loaded project of moderate size is also prepared and stepped, with and
// without fitting, at hand-edited speeds from the settings file, across a tick-counter wrap.
#include <cstdint>
#include <span>
#include <string>

#include "FuzzSupport.h"
#include "engine/uAnimEngine.h"
#include "engine/uResizer.h"
#include "platform/Random.h"
#include "platform/TickSource.h"
#include "scene/uFileIO.h"
#include "scene/uQVProject.h"

using namespace calmora;
using namespace calmora::fuzz;

namespace {

// Larger pictures still load; running the engine on them would only slow the search down.
constexpr int64_t kMaxEnginePixels = 320 * 240;
// Speeds a hand-edited settings file can give (any integer is accepted there).
constexpr int32_t kSpeeds[] = {100, 0, -100, 500, INT32_MAX, INT32_MIN};

void CheckLoaded(const TProject& p) {
    FUZZ_CHECK(p.Picture && p.Mask && p.Thumbnail && p.Weather, "a loaded project misses a part");
    FUZZ_CHECK(!p.Picture->Empty(), "a loaded project has no picture");
    FUZZ_CHECK(p.Picture->Width() == p.Mask->Width() && p.Picture->Height() == p.Mask->Height(),
               "the mask is not the picture's size");
    unsigned used = 0;
    for (int y = 0; y < p.Mask->Height(); ++y) {
        const uint32_t* row = p.Mask->Row(y);
        for (int x = 0; x < p.Mask->Width(); ++x) {
            const int k = ColorToRegion(row[x]);
            FUZZ_CHECK(k > 0 || row[x] == 0x00FFFFFFu || row[x] == 0, "a mask pixel is no region colour");
            if (k > 0) used |= 1u << (k - 1);
        }
    }
    for (int r = 0; r < 4; ++r) {
        if ((used & (1u << r)) != 0) FUZZ_CHECK(p.GetWaveParam(r).Period > 0, "a used region has no positive period");
    }
    FUZZ_CHECK(p.SoundCount() >= 0 && p.SoundCount() <= 8, "sound count");
    FUZZ_CHECK(p.SoundFile.empty(), "the single sound name was not handed over");
}

void RunEngine(TProject& p, uint32_t start) {
    FakeTickSource ticks(start);
    TAnimEngine engine(ticks);
    engine.SetProject(&p);
    engine.Prepare();
    engine.EnableWeather(p.Weather->Kind > 0);
    for (uint32_t step : {32u, 32u, 1000000u, 0u, 32u}) {
        ticks.Advance(step);
        engine.Step();
        const Bitmap32& out = engine.GetOutput();
        FUZZ_CHECK(out.Width() == p.Picture->Width() && out.Height() == p.Picture->Height(), "the frame is not the picture's size");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetFixedSeed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = ScratchFolder() + "/project.qvp";
    WriteBytes(path, data, size);
    TProject project;
    bool loaded = false;
    try {
        loaded = project.LoadFromFile(path);
    } catch (...) {
        FUZZ_CHECK(false, "LoadFromFile raised");
    }
    FUZZ_CHECK(project.Speed == 100, "a load touched the speed");
    // The same bytes from memory give the same answer and the same scene.
    TProject fromMemory;
    const bool loadedFromMemory = fromMemory.LoadFromMemory(std::span<const uint8_t>(data, size));
    FUZZ_CHECK(loadedFromMemory == loaded && fromMemory.LastError() == project.LastError(),
               "LoadFromMemory and LoadFromFile disagree: " + fromMemory.LastError());
    if (loaded) {
        FUZZ_CHECK(fromMemory.Picture->Width() == project.Picture->Width() &&
                       fromMemory.Picture->Height() == project.Picture->Height() && fromMemory.Title == project.Title &&
                       fromMemory.Weather->Count == project.Weather->Count,
                   "LoadFromMemory read another scene");
    }
    Trace(loaded ? "loaded" : "refused: " + project.LastError());
    if (!loaded) {
        FUZZ_CHECK(!project.LastError().empty(), "a failed load without a reason");
        return 0;
    }
    CheckLoaded(project);
    const int64_t pixels = static_cast<int64_t>(project.Picture->Width()) * project.Picture->Height();
    if (pixels > kMaxEnginePixels) return 0;

    project.SetSpeed(kSpeeds[size % std::size(kSpeeds)]);
    RunEngine(project, UINT32_MAX - 40);
    // The show window fits the scene to its window first.
    ResizeProject((size & 1) != 0, project, 61, 47);
    CheckLoaded(project);
    RunEngine(project, 0);
    return 0;
}
