// Animated GIF writer for rendered frames: one palette, chosen from the first frame, shared by all
// frames, each of them dithered onto it.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "authoring/GifPalette.h"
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
    std::unique_ptr<GifPalette> palette_;
    std::vector<uint8_t> out_;
};

}  // namespace calmora
