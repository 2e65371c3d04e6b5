// The mask as a PNG written without libpng, for the studio's scene folder: a palette of the
// five colours (land black) and stored deflate blocks. libpng and any viewer read it; the
// mask's few colours compress well in the zip's users' hands, not here.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace calmora {

// `regions` holds width x height region numbers (0 land, 1..4), row by row.
std::vector<uint8_t> MaskPng(std::span<const uint8_t> regions, int width, int height);

}  // namespace calmora
