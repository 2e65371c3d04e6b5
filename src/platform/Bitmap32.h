// One 32-bit bitmap type for both picture and frame roles: contiguous rows, a pointer per row,
// a pixel is one uint32_t with blue in the low byte, then green, red and alpha (or 0).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PixelMemory.h"

namespace calmora {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;

class Bitmap32 {
public:
    Bitmap32() = default;
    Bitmap32(const Bitmap32& other) { *this = other; }
    Bitmap32& operator=(const Bitmap32& other);
    Bitmap32(Bitmap32&& other) noexcept = default;
    Bitmap32& operator=(Bitmap32&& other) noexcept = default;
    Bitmap32(int width, int height, uint32_t fill) { SetSize(width, height, fill); }

    // Negative sizes count as 0. The whole bitmap is filled with `fill` (white for pictures,
    // black for frames). Storage is reused when the pixel count does not change.
    void SetSize(int width, int height, uint32_t fill);
    // For a decoder that writes every pixel itself: sized, content undefined until written.
    void SetSizeForOverwrite(int width, int height);
    // A picture bitmap comes up white when sized.
    void SetPictureSize(int width, int height) { SetSize(width, height, kWhite); }
    // A frame bitmap comes up black when sized.
    void SetFrameSize(int width, int height) { SetSize(width, height, kBlack); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

    uint32_t* Row(int y) { return rows_[static_cast<size_t>(y)]; }
    const uint32_t* Row(int y) const { return rows_[static_cast<size_t>(y)]; }
    uint32_t* const* Rows() { return rows_.data(); }
    uint32_t* Bits() { return pixels_.get(); }
    const uint32_t* Bits() const { return pixels_.get(); }
    size_t PixelCount() const { return count_; }
    uint32_t Pixel(int x, int y) const { return rows_[static_cast<size_t>(y)][x]; }

    // Takes size and pixels of `source`. When the size is unchanged the pixel storage (and every
    // row pointer handed out before) stays valid.
    void Assign(const Bitmap32& source);
    // Opaque copy of `source` onto this bitmap with its top-left corner at (x, y), clipped.
    void Draw(int x, int y, const Bitmap32& source);
    // Nearest-neighbour stretch of the whole of `source` into the whole of this bitmap.
    void StretchFrom(const Bitmap32& source);

    // Source-over blend of an opaque colour (0x00RRGGBB) with `alpha` (0..255) onto (x, y);
    // a pixel outside the bitmap is skipped.
    void BlendPixel(int x, int y, uint32_t colour, int alpha);
    // One-pixel Bresenham line from (x0, y0) to (x1, y1): the start point is drawn, the end point
    // is not; every pixel is blended and clipped on its own.
    void BlendLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour, int alpha);
    // As above, keeping in `under` (room for `room` values) every pixel's value before its blend,
    // in the order drawn; returns how many it kept. The line blends at most max(|x1 - x0|,
    // |y1 - y0|) pixels, and at most the bitmap's longer side: room for fewer keeps the first.
    size_t BlendLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour, int alpha, uint32_t* under, size_t room);
    // Writes `values` (at most `count`) back along the pixels of the line with these ends, in the
    // order BlendLine visits them, and returns how many it used: lines put back in the reverse of
    // the order they were drawn leave the bitmap as it was before them.
    size_t PutBackLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* values, size_t count);
    // Copies [x0, x1) x [y0, y1) of `source` to the same place here, clipped to both bitmaps.
    void CopyRect(const Bitmap32& source, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

private:
    template <typename Visit>
    void WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Visit&& visit);

    int width_ = 0;
    int height_ = 0;
    void Allocate(int width, int height);
    // Not a vector: a vector would write every pixel when it grows, and a decoder that fills the
    // bitmap itself would pay for that write twice.
    PixelMemory pixels_;
    size_t count_ = 0;
    std::vector<uint32_t*> rows_;
};

// Source-over of an opaque colour with `alpha` onto a pixel, each channel rounded as
// (v + 128 + ((v + 128) >> 8)) >> 8 with v = src * a + dst * (255 - a): alpha 0 keeps the pixel,
// 255 replaces it. Red and blue are blended together in two 16-bit lanes of one word.
inline uint32_t BlendOver(uint32_t colour, uint32_t pixel, int alpha) {
    if (alpha <= 0) return pixel;
    if (alpha >= 255) return (pixel & 0xFF000000u) | (colour & 0x00FFFFFFu);
    const auto a = static_cast<uint32_t>(alpha);
    const uint32_t b = 255 - a;
    uint32_t rb = (colour & 0x00FF00FFu) * a + (pixel & 0x00FF00FFu) * b + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t g = ((colour >> 8) & 0xFFu) * a + ((pixel >> 8) & 0xFFu) * b + 0x80u;
    g = ((g + (g >> 8)) >> 8) & 0xFFu;
    return (pixel & 0xFF000000u) | rb | (g << 8);
}

}  // namespace calmora
