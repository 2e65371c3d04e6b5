// The 256 colours of a GIF, chosen from one frame by median cut, and the frame's pixels mapped
// onto them with error diffusion: a smooth gradient comes out as a fine pattern of its nearest
// colours that keeps the gradient's local mean, instead of flat bands with steps between them.
// The error flows only rightwards and downwards, so the rows above anything that moves in an
// animation stay the same indices from frame to frame.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

class GifPalette {
public:
    explicit GifPalette(const Bitmap32& frame);
    // 256 colours as 0x00RRGGBB.
    const std::vector<uint32_t>& Colours() const { return colours_; }
    // The palette index of every pixel of `frame` within width × height, row by row; pixels
    // outside the frame get index 0.
    std::vector<uint8_t> Map(const Bitmap32& frame, int width, int height) const;

private:
    std::vector<uint32_t> colours_;
    std::vector<uint8_t> lookup_;  // 15-bit colour -> index
};

}  // namespace calmora
