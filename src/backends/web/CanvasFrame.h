// A show drawn straight into the bytes a canvas takes: the engine is started on the project's
// picture in the canvas's order (CanvasOrder.h), so its output memory is the RGBA frame and no
// frame is converted. A page puts only the rows the last step changed, from this memory.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/uAnimEngine.h"
#include "platform/Bitmap32.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora {

class CanvasFrame {
public:
    CanvasFrame() = default;
    ~CanvasFrame() { Stop(); }
    CanvasFrame(const CanvasFrame&) = delete;
    CanvasFrame& operator=(const CanvasFrame&) = delete;

    // Starts the show on `project` through StartShow (the weather on when it has any), drawn from
    // its picture as it stands now. The engine reads `project` and `clock` until Stop or the next
    // Start.
    void Start(TProject& project, TickSource& clock);
    void Stop() {
        engine_.reset();
        changedFirst_ = 0;
        changedLast_ = -1;
    }
    bool Running() const { return engine_ != nullptr; }

    // The engine's Step, and the rows it changed recorded.
    void Step();
    // The engine's Step alone, as a benchmark times it: with weather, Rgba() keeps the last frame.
    void StepEngine() { engine_->Step(); }

    int Width() const { return engine_ ? engine_->GetOutput().Width() : 0; }
    int Height() const { return engine_ ? engine_->GetOutput().Height() : 0; }
    // The last frame, 4 bytes a pixel in the order red, green, blue, alpha (always 255): the
    // engine's own memory, or with weather a copy. Empty when stopped.
    std::span<const uint8_t> Rgba() const;
    // The rows of Rgba() the last Start or Step changed (none when first > last): every row after
    // Start, none when stopped.
    int ChangedFirstRow() const { return changedFirst_; }
    int ChangedLastRow() const { return changedLast_; }

private:
    void Drawn(bool whole);

    Bitmap32 picture_;  // the project's picture in the canvas's order, which the engine draws from
    std::unique_ptr<TAnimEngine> engine_;  // reads picture_; freed first
    std::vector<uint8_t> weatherFrame_;  // the frame, with weather (see Drawn)
    int changedFirst_ = 0;
    int changedLast_ = -1;
};

}  // namespace calmora
