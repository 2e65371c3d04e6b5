// The camera's rotation of a photo: the EXIF orientation a JPEG may carry, and the picture turned
// upright by it. The players show a picture as stored, never turned, so the authoring side warns
// about a photo whose orientation is not 1 and offers to turn the pixels themselves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Bitmap32.h"

namespace calmora {

// The orientation (1..8) of the first EXIF block of a JPEG; 1 when there is none, or when the
// block is damaged or holds a value outside 1..8.
int ExifOrientation(const uint8_t* data, size_t size);

// What an author is told about a photo whose orientation is not 1 (the studio and `pack` alike).
std::string DescribeOrientation(int orientation);

// The picture as the orientation says to show it: 2 mirrored, 3 turned half round, 4 upside
// down, 5 mirrored across the diagonal, 6 turned a quarter clockwise, 7 mirrored across the
// other diagonal, 8 turned a quarter anticlockwise (5 to 8 swap width and height); 1 and any
// other value give the picture as it is.
Bitmap32 Oriented(const Bitmap32& picture, int orientation);

}  // namespace calmora
