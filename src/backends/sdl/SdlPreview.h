// The still preview into a foreign X11 window (the Linux form of "/p ID").
#pragma once
#include <cstdint>
#include <string>

namespace calmora::sdl {

// Draws the scene of `programPath` once into X11 window `host`; SDL's video subsystem must be up.
void RunSdlPreview(uint64_t host, const std::string& programPath, const std::string& tempProjectFile);

}  // namespace calmora::sdl
