/*
 * Loads a project from memory, plans its loop on a seeded show, and hands out the frames as
 * tightly packed RGBA rows. Next yields pixels only after Start has succeeded; a failed Start
 * leaves frames_ null, and Next then returns an empty span. Each span views rgba_, which the
 * following Next rewrites.
 */
#include "backends/web/LoopRecording.h"

#include <cstring>

#include "backends/web/CanvasOrder.h"
#include "engine/ShowStart.h"
#include "engine/uResizer.h"
#include "platform/Random.h"

namespace calmora {
namespace {

constexpr uint32_t kSeed = 1;  // `calmora video`'s default

}  // namespace

// As `calmora video` prepares a show: seeded, on a fake clock standing at 0, with its weather.
void LoopRecording::Prepare(Show& show) {
    SetFixedSeed(kSeed);
    Randomize();
    show.Clock = std::make_unique<FakeTickSource>(0);
    show.Engine = StartShow(*project_, *show.Clock);
    show.Turn = std::make_unique<ShowInTurn>(*show.Clock, *show.Engine);
}

bool LoopRecording::Start(std::span<const uint8_t> projectFile, int fps, int maxSeconds, int width, int height, std::string& why) {
    // Users go before what they use: frames_ was built on the turns of both shows, and the shows'
    // engines read project_.
    frames_.reset();
    run_ = {};
    ahead_ = {};
    project_ = std::make_unique<TProject>();
    if (!project_->LoadFromMemory(projectFile)) {
        why = project_->LastError();
        return false;
    }
    if (width > 0 && height > 0) ResizeProject(false, *project_, width, height);
    Prepare(run_);
    // Clearing the lowest bit rounds down to even: 641 gives 640, and 1 gives 0, refused below.
    width_ = run_.Engine->Width & ~1;
    height_ = run_.Engine->Height & ~1;
    if (width_ == 0 || height_ == 0) {
        why = "the scene is too small for a video";
        return false;
    }
    if (!PlanLoop(LoopRequestOf(*run_.Engine, fps, maxSeconds), plan_, why)) return false;
    run_.Turn->SetStepMs(plan_.StepMs);
    // Without a fade no second show is started, and LoopFrames gets a null pointer for it.
    if (plan_.FadeFrames > 0) {
        Prepare(ahead_);
        ahead_.Turn->SetStepMs(plan_.StepMs);
    }
    frames_ = std::make_unique<LoopFrames>(*run_.Turn, ahead_.Turn.get(), plan_);
    return true;
}

std::span<const uint8_t> LoopRecording::Next() {
    if (!frames_) return {};
    const Bitmap32& frame = frames_->Next();
    FrameToRgba(frame, rgba_);
    // An odd last column or row is left out, as `calmora video` leaves it.
    const size_t from = static_cast<size_t>(frame.Width()) * 4;
    const size_t to = static_cast<size_t>(width_) * 4;
    if (from != to) {
        // Rows close up in ascending order, so none is overwritten before it is read. At width 5,
        // row 1 moves from byte 20 to 16, overlapping itself, hence memmove.
        for (int y = 1; y < height_; ++y) std::memmove(rgba_.data() + y * to, rgba_.data() + y * from, to);
    }
    rgba_.resize(to * static_cast<size_t>(height_));
    return rgba_;
}

}  // namespace calmora
