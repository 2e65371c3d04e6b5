// The web wallpaper's show: a scene's project file animated at the size of the page's window,
// started and stepped as `calmora render` does (a fake clock the page moves, a given seed), so
// that a page on a pinned clock draws render's frames, each drawn straight into the bytes a canvas
// takes (CanvasFrame). Portable C++: the wallpaper's WebAssembly
// module wraps it, and the unit tests drive it natively.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backends/web/CanvasFrame.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"

namespace calmora {

class WallpaperShow {
public:
    WallpaperShow();
    ~WallpaperShow();
    WallpaperShow(const WallpaperShow&) = delete;
    WallpaperShow& operator=(const WallpaperShow&) = delete;

    // A project file, or a file with a scene package appended. False with Error() when it does
    // not load; the show stops either way.
    bool Open(std::span<const uint8_t> scene);
    const std::string& Error() const { return error_; }

    // The show from its start, fitted to `width` x `height` (the whole area, or within it keeping
    // the picture's proportions), the clock standing at `now` through Prepare.
    void Start(uint32_t seed, uint32_t now, int width, int height, bool proportional);
    // Moves the clock to `now` (it may wrap) and draws the next frame.
    void StepTo(uint32_t now);

    int Width() const { return canvas_.Width(); }
    int Height() const { return canvas_.Height(); }
    // The last frame as RGBA bytes (alpha 255), as a canvas takes them, and the rows the last
    // Start or StepTo changed (none when first > last).
    std::span<const uint8_t> FrameRgba() const { return canvas_.Rgba(); }
    int ChangedFirstRow() const { return canvas_.ChangedFirstRow(); }
    int ChangedLastRow() const { return canvas_.ChangedLastRow(); }

private:
    std::vector<uint8_t> project_;  // the project file's bytes, loaded afresh at every start
    std::string error_;
    std::unique_ptr<FakeTickSource> clock_;
    std::unique_ptr<TProject> fitted_;
    CanvasFrame canvas_;  // the engine, reading fitted_ and clock_; stopped first
};

}  // namespace calmora
