/*
 * Both functions pass each pixel through one swap of blue and red and differ only in where the
 * words land, a byte vector or a bitmap.
 */
#include "backends/web/CanvasOrder.h"

#include <cstring>

namespace calmora {
namespace {

// Blue and red trade places; in memory the word reads R, G, B, 255.
uint32_t CanvasPixel(uint32_t p) { return 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu); }

}  // namespace

void FrameToRgba(const Bitmap32& frame, std::vector<uint8_t>& rgba) {
    rgba.resize(frame.PixelCount() * 4);
    const uint32_t* pixels = frame.Bits();
    for (size_t i = 0; i < frame.PixelCount(); ++i) {
        // 0x00112233 becomes 0xFF332211, which little-endian memory holds as 11 22 33 FF.
        const uint32_t word = CanvasPixel(pixels[i]);
        std::memcpy(rgba.data() + i * 4, &word, 4);
    }
}

void PictureInCanvasOrder(const Bitmap32& picture, Bitmap32& out) {
    // The old pixels need not survive: the loop writes every one.
    out.SetSizeForOverwrite(picture.Width(), picture.Height());
    const uint32_t* from = picture.Bits();
    uint32_t* to = out.Bits();
    for (size_t i = 0; i < picture.PixelCount(); ++i) to[i] = CanvasPixel(from[i]);
}

}  // namespace calmora
