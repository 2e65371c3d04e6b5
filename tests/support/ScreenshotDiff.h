// The changed pixels between two screenshots, inside and outside a rectangle: what the tests that
// run the programs for real read off the screen (the X11 and the Wine helpers share it).
#pragma once
#include <cstdio>
#include <string>

#include "authoring/Png.h"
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

}  // namespace calmora::test
