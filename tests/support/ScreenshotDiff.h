// The changed pixels between two screenshots, inside and outside a rectangle, and how like a
// reference picture a part of a screenshot is: what the tests that run the programs for real read
// off the screen (the X11 and the Wine helpers share it).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "authoring/reader/Png.h"
#include "platform/Bitmap32.h"

namespace calmora::test {

// Prints "inside=N outside=M" for the rectangle [x0, x1) x [y0, y1) and returns 0; returns 1 when
// the screenshots differ in size.
inline int PrintChangedPixels(const std::string& a, const std::string& b, int x0, int y0, int x1, int y1) {
    const Bitmap32 first = ReadPng(a);
    const Bitmap32 second = ReadPng(b);
    if (first.Width() != second.Width() || first.Height() != second.Height()) {
        std::fprintf(stderr, "the screenshots differ in size\n");
        return 1;
    }
    long inside = 0;
    long outside = 0;
    for (int y = 0; y < first.Height(); ++y) {
        for (int x = 0; x < first.Width(); ++x) {
            if (first.Pixel(x, y) == second.Pixel(x, y)) continue;
            (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside) += 1;
        }
    }
    std::printf("inside=%ld outside=%ld\n", inside, outside);
    return 0;
}

// Prints "mad=D", the mean channel difference between the W x H region of screenshot A at (AX, AY)
// and REF stretched to W x H (pixels of the region off the screenshot are left out), and returns 0.
inline int PrintLikeness(const std::string& a, int ax, int ay, const std::string& ref, int width, int height) {
    const Bitmap32 shot = ReadPng(a);
    const Bitmap32 reference = ReadPng(ref);
    Bitmap32 scaled;
    scaled.SetFrameSize(width, height);
    scaled.StretchFrom(reference);
    double total = 0;
    long count = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int sx = ax + x;
            const int sy = ay + y;
            if (sx < 0 || sy < 0 || sx >= shot.Width() || sy >= shot.Height()) continue;
            const uint32_t p = shot.Pixel(sx, sy);
            const uint32_t q = scaled.Pixel(x, y);
            for (int shift = 0; shift < 24; shift += 8) {
                total += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF));
            }
            count += 3;
        }
    }
    std::printf("mad=%.2f\n", count > 0 ? total / static_cast<double>(count) : 255.0);
    return 0;
}

}  // namespace calmora::test
