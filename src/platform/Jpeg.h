// JPEG decoding (and encoding for the authoring tool) through libjpeg-turbo. libjpeg's error exit
// is turned into an exception: its default handler would end the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest picture we agree to decode, checked against the header before anything is allocated.
constexpr int64_t kMaxJpegPixels = 64LL * 1024 * 1024;
constexpr int kMaxJpegSide = 32767;

struct JpegSize {
    int Width = 0;
    int Height = 0;
};

// Reads the header only.
JpegSize ReadJpegSize(const uint8_t* data, size_t size);
// Decodes at full size in 24-bit colour into a 32-bit bitmap (top byte 0), sized to the picture.
void DecodeJpeg(const uint8_t* data, size_t size, Bitmap32& target);
// Baseline JPEG of the bitmap; subsampling off keeps every chroma sample (4:4:4).
std::vector<uint8_t> EncodeJpeg(const Bitmap32& source, int quality, bool subsampling);

}  // namespace calmora
