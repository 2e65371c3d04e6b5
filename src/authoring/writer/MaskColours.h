// The five colours a mask may use, and help for a mask that uses others (a soft brush or a
// resampled mask leaves colours between them on every edge).
#pragma once
#include <cstdint>
#include <string>

#include "platform/Bitmap32.h"

namespace calmora {

// Pixels whose colour is no region colour: how many, the box they lie in (inclusive) and the first.
struct OffColours {
    int64_t Count = 0;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int FirstX = 0, FirstY = 0;
    uint32_t FirstColour = 0;
};

OffColours FindOffColours(const Bitmap32& mask);

// Replaces every pixel by the nearest region colour (Euclidean distance in RGB; of two as near,
// the lower region); returns how many pixels changed.
int64_t SnapMaskColours(Bitmap32& mask);

// What an author needs to mend the mask: the count, the box, the first pixel, the five colours
// and the option that mends it.
std::string DescribeOffColours(const OffColours& off);

}  // namespace calmora
