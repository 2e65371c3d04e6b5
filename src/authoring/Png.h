// PNG reading and writing through libpng (used by the authoring tool only).
#pragma once
#include <stdexcept>
#include <string>

#include "platform/Bitmap32.h"

namespace calmora {

class PngError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr unsigned kMaxPngSide = 32767;

// Any PNG colour type is expanded to 8-bit RGB; alpha is dropped (pixels are 0x00RRGGBB).
Bitmap32 ReadPng(const std::string& path);
// 8-bit RGB.
void WritePng(const std::string& path, const Bitmap32& bitmap);

}  // namespace calmora
