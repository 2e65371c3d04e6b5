// A scene built in memory around an engine on a fake clock.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/uAnimEngine.h"
#include "platform/Random.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"

namespace calmora::test {

// Pixel value that names its own place: row * 4096 + column.
inline uint32_t At(int x, int y) { return static_cast<uint32_t>(y) * 4096u + static_cast<uint32_t>(x); }

// Each pixel stores its own coordinates, so a pixel in an output frame tells where it was taken
// from: (3, 2) holds 2 * 4096 + 3 = 8195. Values stay unique up to a width of 4096.
inline Bitmap32 PlacePicture(int width, int height) {
    Bitmap32 b(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.Row(y)[x] = At(x, y);
    return b;
}

// Call Prepare before Frame, as Engine is null until then. Change the waves or the project before
// Prepare too, so the engine starts from them.
struct EngineScene {
    explicit EngineScene(const std::vector<std::string>& maskRows, uint32_t startTick = 1000) : Clock(startTick) {
        *Project.Mask = MaskOf(maskRows);
        *Project.Picture = PlacePicture(Project.Mask->Width(), Project.Mask->Height());
        for (int r = 0; r < 4; ++r) Project.GetWaveParam(r).Period = 360;
    }
    // The engine was handed the clock and the project's address, so it goes before both.
    ~EngineScene() { Engine.reset(); }

    // Takes the mask digit, 1 to 4, while GetWaveParam counts from 0.
    TWaveParam& Wave(int region) { return Project.GetWaveParam(region - 1); }

    TAnimEngine& Prepare(uint32_t seed = 7, bool reference = false) {
        // Seeded ahead of the engine's construction, so that random draws made from there on
        // repeat between runs.
        SetFixedSeed(seed);
        Engine = std::make_unique<TAnimEngine>(Clock);
        Engine->UseReferenceStep = reference;
        Engine->SetProject(&Project);
        Engine->Prepare();
        return *Engine;
    }
    const Bitmap32& Frame(uint32_t elapsed) {
        // The clock moves first, so the one Step that follows sees the whole elapsed time at once.
        Clock.Advance(elapsed);
        Engine->Step();
        return Engine->GetOutput();
    }

    FakeTickSource Clock;
    TProject Project;
    std::unique_ptr<TAnimEngine> Engine;
};

// Rows of n copies of the same mask row.
inline std::vector<std::string> Rows(int n, const std::string& row) { return std::vector<std::string>(static_cast<size_t>(n), row); }

}  // namespace calmora::test
