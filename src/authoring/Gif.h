// Animated GIF writer for rendered frames (one palette shared by all frames).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

class GifWriter {
public:
    // The palette is chosen from the first frame added.
    GifWriter(int width, int height, int delayCentiseconds);
    void AddFrame(const Bitmap32& frame);
    // False when the file cannot be written.
    bool Save(const std::string& path) const;

private:
    void BuildPalette(const Bitmap32& frame);
    int width_;
    int height_;
    int delay_;
    std::vector<uint32_t> palette_;     // 256 colours
    std::vector<uint8_t> lookup_;       // 15-bit colour -> palette index
    std::vector<uint8_t> out_;
};

}  // namespace calmora
