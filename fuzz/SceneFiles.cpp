/*
 * Draws small pictures, masks and tones by formula and writes them as image and clip files that a
 * fuzzed scene can name. WriteSceneFiles passes the results of three helpers to the encoders and
 * reuses one picture for the JPEG, the PNG and the cut JPEG. Nothing here is random, so each call
 * starts from the same pixels and samples.
 */
#include "SceneFiles.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "authoring/reader/Png.h"
#include "platform/Bitmap32.h"
#include "platform/Jpeg.h"
#include "platform/Wav.h"
#include "scene/uFileIO.h"

namespace calmora::fuzz {
namespace {

Bitmap32 Picture(int w, int h) {
    Bitmap32 b(w, h, kBlack);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) b.Row(y)[x] = static_cast<uint32_t>((y * 11) << 16 | (x * 7) << 8 | ((x + y) * 5 & 0xFF));
    }
    return b;
}

// Sky above, then bands of water regions 1..regions below.
Bitmap32 Mask(int w, int h, int regions) {
    Bitmap32 b(w, h, kBlack);
    for (int y = h / 2; y < h; ++y) {
        // The band number stays within 1..regions because y - h / 2 is less than h - h / 2. With h
        // = 18 and 4 regions, rows 9 to 17 get 1, 1, 1, 2, 2, 3, 3, 4, 4.
        const int k = 1 + (y - h / 2) * regions / (h - h / 2);
        for (int x = 0; x < w; ++x) b.Row(y)[x] = RegionToColor(k);
    }
    return b;
}

std::vector<int16_t> Tone(int n, int channels) {
    std::vector<int16_t> s(static_cast<size_t>(n * channels));
    // The phase advances per value, not per frame, so the two channels of a stereo clip differ.
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.3));
    return s;
}

}  // namespace

void WriteSceneFiles(const std::string& folderIn) {
    const std::string folder = folderIn + "/";
    const Bitmap32 picture = Picture(kScenePictureWidth, kScenePictureHeight);
    const std::vector<uint8_t> jpeg = EncodeJpeg(picture, 90, false);
    WriteBytes(folder + "lake.jpg", jpeg);
    WritePng(folder + "lake.png", picture);
    WritePng(folder + "mask.png", Mask(kScenePictureWidth, kScenePictureHeight, 2));
    WritePng(folder + "mask4.png", Mask(kScenePictureWidth, kScenePictureHeight, 4));
    WritePng(folder + "small-mask.png", Mask(kScenePictureWidth / 2, kScenePictureHeight / 2, 1));
    Bitmap32 odd = Mask(kScenePictureWidth, kScenePictureHeight, 1);
    // A single stray pixel in the bottom row; the rest of this mask is valid.
    odd.Row(kScenePictureHeight - 1)[3] = 0x00123456;
    WritePng(folder + "odd-mask.png", odd);
    const Bitmap32 thumb = Picture(80, 60);
    WriteBytes(folder + "thumb.jpg", EncodeJpeg(thumb, 90, true));
    WritePng(folder + "thumb.png", thumb);
    WriteBytes(folder + "water.wav", MakeWav16(Tone(200, 1), 1, 22050));
    WriteBytes(folder + "bird.wav", MakeWav16(Tone(120, 1), 1, 11025));
    WriteBytes(folder + "stereo.wav", MakeWav16(Tone(100, 2), 2, 44100));
    WriteBytes(folder + "cut.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)));
}

}  // namespace calmora::fuzz
