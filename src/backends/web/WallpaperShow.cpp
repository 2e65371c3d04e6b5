/*
 * Checks and keeps a scene's project bytes, then animates a copy fitted to the requested size.
 * Start parses the kept bytes again each time, so a new size is fitted from the original project
 * and not from an already resized one. StepTo draws only while the canvas is running.
 */
#include "backends/web/WallpaperShow.h"

#include <exception>

#include "engine/uResizer.h"
#include "platform/Random.h"
#include "scene/MemoryScene.h"

namespace calmora {

WallpaperShow::WallpaperShow() : clock_(std::make_unique<FakeTickSource>(0)) {}

WallpaperShow::~WallpaperShow() = default;

bool WallpaperShow::Open(std::span<const uint8_t> scene) {
    canvas_.Stop();
    project_.clear();
    try {
        const MemoryScene memory(std::vector<uint8_t>(scene.begin(), scene.end()), "the scene");
        const std::span<const uint8_t> project = memory.Project();
        // A trial load, discarded afterwards. The bytes are kept only if it succeeds, so after a
        // failure project_ is empty and Start returns early.
        TProject check;
        if (!check.LoadFromMemory(project)) {
            error_ = check.LastError();
            return false;
        }
        project_.assign(project.begin(), project.end());
    } catch (const std::exception& e) {
        error_ = e.what();
        return false;
    }
    return true;
}

// In render's order: the generator seeded, the scene loaded at full speed, fitted, prepared.
void WallpaperShow::Start(uint32_t seed, uint32_t now, int width, int height, bool proportional) {
    canvas_.Stop();
    if (project_.empty()) return;
    SetFixedSeed(seed);
    Randomize();
    clock_->Set(now);
    // Frees the previous project, which is why the canvas had to stop first.
    fitted_ = std::make_unique<TProject>();
    if (!fitted_->LoadFromMemory(project_)) return;
    fitted_->SetSpeed(100);
    ResizeProject(proportional, *fitted_, width, height);
    canvas_.Start(*fitted_, *clock_);
}

void WallpaperShow::StepTo(uint32_t now) {
    if (!canvas_.Running()) return;
    clock_->Set(now);
    canvas_.Step();
}

}  // namespace calmora
