/*
 * Keeps a block of 32-bit pixels with a table of row pointers into it, and copies, stretches and
 * blends on them. Sizing and copying go through Allocate, which sets the dimensions, block and row
 * table together. Lines share one walk, WalkLine, which hands pixels to a visitor. Its order
 * depends on the ends and the bitmap's size alone, so PutBackLine can restore what BlendLine
 * saved.
 */
#include "platform/Bitmap32.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace calmora {

void Bitmap32::Allocate(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // A size such as 0 x 5 becomes 0 x 0, so the row table gets no entries for rows without
    // pixels.
    if (width == 0 || height == 0) width = height = 0;
    width_ = width;
    height_ = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Only the product counts: going from 4 x 6 to 3 x 8 keeps the block of 24 pixels with its old
    // content. The row table is rebuilt either way, because the distance between rows may have
    // changed.
    if (count != count_) {
        pixels_ = AllocatePixels(count);
        count_ = count;
    }
    rows_.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows_[static_cast<size_t>(y)] = pixels_.get() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
}

void Bitmap32::SetSize(int width, int height, uint32_t fill) {
    Allocate(width, height);
    std::fill(pixels_.get(), pixels_.get() + count_, fill);
}

void Bitmap32::SetSizeForOverwrite(int width, int height) { Allocate(width, height); }

Bitmap32& Bitmap32::operator=(const Bitmap32& other) {
    if (&other != this) {
        Allocate(other.width_, other.height_);
        if (count_ > 0) std::memcpy(pixels_.get(), other.pixels_.get(), count_ * sizeof(uint32_t));
    }
    return *this;
}

void Bitmap32::Assign(const Bitmap32& source) {
    if (&source == this) return;
    if (source.width_ != width_ || source.height_ != height_) Allocate(source.width_, source.height_);
    if (count_ > 0) std::memcpy(pixels_.get(), source.pixels_.get(), count_ * sizeof(uint32_t));
}

void Bitmap32::Draw(int x, int y, const Bitmap32& source) {
    // The clip is worked out in this bitmap's coordinates. With x = -3 and a source 10 wide,
    // columns 0 to 6 here take source columns 3 to 9, if this bitmap is wide enough.
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + source.width_, width_);
    const int y1 = std::min(y + source.height_, height_);
    if (x0 >= x1 || y0 >= y1) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
    for (int row = y0; row < y1; ++row) {
        std::memmove(Row(row) + x0, source.Row(row - y) + (x0 - x), bytes);
    }
}

void Bitmap32::StretchFrom(const Bitmap32& source) {
    if (Empty() || source.Empty()) return;
    if (source.width_ == width_ && source.height_ == height_) {
        Assign(source);
        return;
    }
    // Column map computed once per call; sampling at pixel centres.
    thread_local std::vector<int> columns;
    columns.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        // This is (x + 0.5) * source width / width, doubled to stay in integers: shrinking 4
        // columns to 2 takes columns 1 and 3. The result stays below the source width, and the
        // 64-bit product keeps large sizes from overflowing.
        columns[static_cast<size_t>(x)] = static_cast<int>((static_cast<int64_t>(x) * source.width_ * 2 + source.width_) / (2LL * width_));
    }
    for (int y = 0; y < height_; ++y) {
        const int sy = static_cast<int>((static_cast<int64_t>(y) * source.height_ * 2 + source.height_) / (2LL * height_));
        const uint32_t* src = source.Row(sy);
        uint32_t* dst = Row(y);
        for (int x = 0; x < width_; ++x) dst[x] = src[columns[static_cast<size_t>(x)]];
    }
}

void Bitmap32::BlendPixel(int x, int y, uint32_t colour, int alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint32_t& p = rows_[static_cast<size_t>(y)][x];
    p = BlendOver(colour, p, alpha);
}

// Visits the pixels of the one-pixel Bresenham line from (x0, y0) to (x1, y1) that lie inside the
// bitmap, start point included, end point excluded: visit(row, column).
template <typename Visit>
void Bitmap32::WalkLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, Visit&& visit) {
    const int64_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int64_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int64_t sx = x0 < x1 ? 1 : -1;
    const int64_t sy = y0 < y1 ? 1 : -1;
    // With both ends inside, so is every pixel between them, and none needs a check.
    const bool inside = x0 >= 0 && y0 >= 0 && x1 >= 0 && y1 >= 0 && x0 < width_ && x1 < width_ && y0 < height_ && y1 < height_;
    int64_t err = dx - dy;
    int64_t x = x0;
    int64_t y = y0;
    if (inside && dy >= dx) {
        // A steep line (rain) moves one row every step: the same pixels, with one decision a step.
        for (; y != y1; y += sy) {
            visit(static_cast<size_t>(y), x);
            // From (0, 0) to (1, 3), err starts at -2 and the rows 0, 1, 2 get the columns 0, 0,
            // 1.
            const bool sideways = 2 * err > -dy;
            err += (sideways ? -dy : 0) + dx;
            x += sideways ? sx : 0;
        }
        return;
    }
    while (x != x1 || y != y1) {
        if (inside || (x >= 0 && y >= 0 && x < width_ && y < height_)) {
            visit(static_cast<size_t>(y), x);
        } else if ((x < 0 && x1 <= x) || (x >= width_ && x1 >= x) || (y < 0 && y1 <= y) || (y >= height_ && y1 >= y)) {
            // Each coordinate moves monotonically towards its end: once the point is outside on a
            // side where the end lies too, no later pixel can be inside.
            break;
        }
        // Both tests must see the error from before this step, since the first one changes err.
        // From (0, 0) to (3, 1) the walk visits (0, 0), (1, 0) and (2, 1); equal ends visit
        // nothing.
        const int64_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void Bitmap32::BlendLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour, int alpha) {
    WalkLine(x0, y0, x1, y1, [&](size_t y, int64_t x) {
        uint32_t& p = rows_[y][x];
        p = BlendOver(colour, p, alpha);
    });
}

size_t Bitmap32::BlendLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t colour, int alpha, uint32_t* under, size_t room) {
    size_t kept = 0;
    WalkLine(x0, y0, x1, y1, [&](size_t y, int64_t x) {
        uint32_t& p = rows_[y][x];
        if (kept < room) under[kept++] = p;
        p = BlendOver(colour, p, alpha);
    });
    return kept;
}

// The ends must be given in the same direction as when drawing, and the bitmap must have the same
// size. Swapped ends would start the walk at the other side and leave out a different end pixel.
size_t Bitmap32::PutBackLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const uint32_t* values, size_t count) {
    size_t used = 0;
    WalkLine(x0, y0, x1, y1, [&](size_t y, int64_t x) {
        if (used < count) rows_[y][x] = values[used++];
    });
    return used;
}

void Bitmap32::CopyRect(const Bitmap32& source, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    x0 = std::max<int64_t>(x0, 0);
    y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>({x1, width_, source.width_});
    y1 = std::min<int64_t>({y1, height_, source.height_});
    // A negative width would turn into a huge byte count in the cast below. Rows need no such
    // test, as the loop does not run when y0 >= y1.
    if (x0 >= x1) return;
    const size_t bytes = static_cast<size_t>(x1 - x0) * sizeof(uint32_t);
    for (int64_t y = y0; y < y1; ++y) std::memcpy(rows_[static_cast<size_t>(y)] + x0, source.rows_[static_cast<size_t>(y)] + x0, bytes);
}

}  // namespace calmora
