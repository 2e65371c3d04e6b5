// PNG reading and writing through libpng (used by the authoring tool only).
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr unsigned kMaxPngSide = 32767;

// Any PNG colour type is expanded to 8-bit RGB; alpha is dropped (pixels are 0x00RRGGBB). No
// gamma or colour profile is applied: the players show the bytes as stored. A picture of more
// pixels than a scene's JPEG may hold is refused before anything is allocated for it.
Bitmap32 ReadPng(const std::string& path);
// The same from bytes in memory; `name` is the file named in an error.
Bitmap32 DecodePng(std::span<const uint8_t> bytes, const std::string& name);
// True when the bytes start with the PNG signature.
bool IsPng(std::span<const uint8_t> bytes);
// 8-bit RGB, libpng's compression level 3: a mask's few colours come out small, a photo
// without waiting long.
std::vector<uint8_t> EncodePng(const Bitmap32& bitmap);
void WritePng(const std::string& path, const Bitmap32& bitmap);

}  // namespace calmora
