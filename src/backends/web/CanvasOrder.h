// A canvas takes pixels as the bytes red, green, blue, alpha; the engine's pictures hold words
// 0x00RRGGBB, which in memory (little-endian) read blue first. These rewrite one as the other.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

// Rewrites a frame of 0x00RRGGBB pixels as RGBA bytes with full alpha.
void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba);
// The same into a bitmap, whose words then read R, G, B, 255 in memory.
void PictureInCanvasOrder(const Bitmap32& picture, Bitmap32& out);

}  // namespace calmora
