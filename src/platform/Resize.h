// Bilinear resampling of 8-bit colour channels.
#pragma once
#include "platform/Bitmap32.h"

namespace calmora {

// Resamples the whole of `source` into `target` (already sized), each of blue, green and red
// interpolated bilinearly between the four nearest source pixels (pixel centres aligned, edges
// clamped). The top byte of every target pixel is 0.
void ResizeBilinear(const Bitmap32& source, Bitmap32& target);

}  // namespace calmora
