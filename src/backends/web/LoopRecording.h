// The studio's loop video: the open scene's loop planned and drawn as `calmora video` draws it
// with its defaults (seed 1, a fake clock from 0, weather cross-faded at the seam), each frame
// handed over as RGBA bytes for the page's encoder, the scene's size cut to even as a video needs.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "authoring/LoopFrames.h"
#include "authoring/VideoLoop.h"
#include "engine/uAnimEngine.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora {

class LoopRecording {
public:
    // Plans the loop of the project file at `fps` within `maxSeconds`, the scene fitted to
    // `width` x `height` when they are above 0 (as --fit does); false with `why` when the scene
    // does not load or no loop fits.
    bool Start(std::span<const uint8_t> projectFile, int fps, int maxSeconds, int width, int height, std::string& why);
    const LoopPlan& Plan() const { return plan_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The next of the plan's frames, 4 bytes a pixel (red, green, blue, 255).
    std::span<const uint8_t> Next();

private:
    struct Show {
        std::unique_ptr<FakeTickSource> Clock;
        std::unique_ptr<TAnimEngine> Engine;
        std::unique_ptr<ShowInTurn> Turn;
    };
    void Prepare(Show& show);

    std::unique_ptr<TProject> project_;  // both shows read it; they are freed first
    Show run_;
    Show ahead_;
    LoopPlan plan_;
    std::unique_ptr<LoopFrames> frames_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> rgba_;
};

}  // namespace calmora
