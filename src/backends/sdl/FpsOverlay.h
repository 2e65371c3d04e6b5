// XScreenSaver's -fps: frames per second and the process's load drawn in a corner of each frame.
#pragma once
#include <cstdint>
#include <string>

namespace calmora::sdl {

class FpsOverlay {
public:
    // Counts a frame; the figures are refreshed once a second.
    void Frame();
    // Draws the figures into 32-bit pixels (blue in the low byte) at the bottom-left corner.
    void Draw(uint32_t* pixels, int width, int height, int pitchBytes) const;
    const std::string& Text() const { return text_; }
    // "N frames in S s (F fps)" since the first frame.
    std::string Summary() const;

private:
    uint64_t windowStartNs_ = 0;
    uint64_t cpuStartNs_ = 0;
    int frames_ = 0;
    uint64_t firstNs_ = 0;
    uint64_t lastNs_ = 0;
    long totalFrames_ = 0;
    std::string text_ = "FPS: --\nLOAD: --";
};

}  // namespace calmora::sdl
