// The studio's preview in a browser: a scene held in memory (a project file, a finished
// screensaver or a photo) and the engine animating it on a clock the page moves, with each frame
// handed over as the RGBA bytes a canvas takes. Portable C++: the WebAssembly module wraps it,
// and the unit tests drive it natively.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/uAnimEngine.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora {

class StudioSession {
public:
    StudioSession();
    ~StudioSession();
    StudioSession(const StudioSession&) = delete;
    StudioSession& operator=(const StudioSession&) = delete;

    // Opens a bare project file or any file with a scene package appended. On failure returns
    // false, Error() names the file and the reason, and the open scene stays as it was.
    bool OpenScene(std::vector<uint8_t> bytes, const std::string& name);
    // Opens a JPEG photo as a new scene: the bytes are stored as they are, the whole mask is
    // land and the thumbnail is made as `pack` makes it. Failure as for OpenScene.
    bool OpenPhoto(std::vector<uint8_t> jpeg, const std::string& name);
    bool HasScene() const { return !projectFile_.empty(); }
    const std::string& Error() const { return error_; }

    // Starts the show as `calmora render` does: the generator seeded with `seed`, the clock
    // standing at `now` through Prepare, the scene's weather on when it has any.
    void Start(uint32_t seed, uint32_t now);
    // Moves the clock to `now` (it may wrap) and draws the next frame.
    void StepTo(uint32_t now);

    int Width() const { return frame_.empty() ? 0 : engine_->GetOutput().Width(); }
    int Height() const { return frame_.empty() ? 0 : engine_->GetOutput().Height(); }
    // The last frame, 4 bytes a pixel in the order red, green, blue, alpha (always 255).
    std::span<const uint8_t> FrameRgba() const { return frame_; }
    // The open scene's project file as the players would read it.
    const std::vector<uint8_t>& ProjectFile() const { return projectFile_; }
    const TProject& Project() const { return *project_; }

private:
    bool Adopt(std::vector<uint8_t> projectFile, const std::string& name);
    void ConvertFrame();

    std::vector<uint8_t> projectFile_;
    std::unique_ptr<TProject> project_;
    std::unique_ptr<FakeTickSource> clock_;
    std::unique_ptr<TAnimEngine> engine_;  // reads project_; freed first
    std::vector<uint8_t> frame_;
    std::string error_;
};

// Rewrites a frame of 0x00RRGGBB pixels as RGBA bytes with full alpha.
void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba);

}  // namespace calmora
