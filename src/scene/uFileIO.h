// The project file reader and the region mask codec.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Bitmap32.h"
#include "scene/uCommonConst.h"

namespace calmora {

class ProjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- mask codec ----
// Region colours 1..4 as 32-bit pixel values: blue, magenta, red, yellow.
constexpr std::array<uint32_t, 4> RegionColors = {0x000000FFu, 0x00FF00FFu, 0x00FF0000u, 0x00FFFF00u};

struct MaskRun {
    int32_t Index;  // value mod 10 (sign of the value)
    int32_t Count;  // value div 10 (truncated toward zero)
};
inline MaskRun SplitRun(int32_t value) { return MaskRun{value % 10, value / 10}; }
// 0 for region 0 (and for anything outside 1..4).
inline uint32_t RegionToColor(int32_t index) { return index >= 1 && index <= 4 ? RegionColors[static_cast<size_t>(index - 1)] : 0u; }
// Whole-word comparison: 1..4 for the region colours, else 0.
inline int ColorToRegion(uint32_t pixel) {
    for (int i = 0; i < 4; ++i) {
        if (pixel == RegionColors[static_cast<size_t>(i)]) return i + 1;
    }
    return 0;
}

// Sizes `bitmap` to Runs[0] x Runs[1] (white, which is region 0) and fills it with the runs, left
// to right and top to bottom, a run continuing into the next row. Throws ProjectError on runs that
// pass the last pixel, on region digits other than 0..4 and on unusable sizes; rows written
// before the error stay written. Returns the set of regions (bit k - 1 for region k) written.
unsigned DecodeMask(const TDynIntArray& runs, Bitmap32& bitmap);

// Largest mask we accept, in pixels (as for pictures).
constexpr int64_t kMaxMaskPixels = 64LL * 1024 * 1024;

// ---- file reader ----
// One open file, or bytes in memory, read with exact-size blocks; a short read throws after
// storing what was there.
class TMyStream {
public:
    explicit TMyStream(const std::string& fileName);
    // Reads `bytes`, which must outlive the stream.
    explicit TMyStream(std::span<const uint8_t> bytes);
    ~TMyStream();
    TMyStream(const TMyStream&) = delete;
    TMyStream& operator=(const TMyStream&) = delete;

    void ReadBlock(void* buffer, size_t count);
    int32_t ReadInt();
    std::string ReadFixedString(size_t count);
    void ReadToStream(std::vector<uint8_t>& stream, size_t count);
    int64_t Remaining() const { return size_ - position_; }
    bool AtEnd() const { return position_ >= size_; }

private:
    std::FILE* file_ = nullptr;
    const uint8_t* memory_ = nullptr;  // not owned; used when there is no file
    int64_t size_ = 0;
    int64_t position_ = 0;
};

class TFileLoader {
public:
    TFileLoader() = default;

    // Parses the whole file; throws on failure ("Incorrect Project File!" for a wrong signature).
    void ReadProjectFile(const std::string& fileName);
    // The same for a project file held in memory.
    void ReadProjectBytes(std::span<const uint8_t> bytes);
    void ReadProject(TMyStream& stream);

    // Returns the regions present (see DecodeMask).
    unsigned GetMask(Bitmap32& bitmap) const { return DecodeMask(MaskRuns, bitmap); }
    void GetPicture(Bitmap32& bitmap) const;
    void GetThumbnail(Bitmap32& bitmap) const;
    void GetWaveParams(TWaveParam* destination[4]) const;
    void GetWeather(TWeatherParam& destination) const { destination = Weather; }
    void GetSounds(TSoundEntry* destination) const;

    const std::string& Title() const { return Title_; }
    const std::string& Description() const { return Description_; }
    const std::string& SoundName() const { return SoundName_; }
    const std::string& TrailerText() const { return TrailerText_; }

    TDynIntArray MaskRuns;
    std::vector<uint8_t> PictureJpeg;
    std::vector<uint8_t> ThumbnailJpeg;
    std::array<TWaveParam, 4> WaveParams{};
    int32_t WaveRecordCount = 0;
    TWeatherParam Weather{};
    std::array<TSoundEntry, 8> Sounds{};
    bool HasSoundEntries = false;
    bool HasTrailer = false;

private:
    std::string Title_;
    std::string Description_;
    std::string SoundName_;
    std::string TrailerText_;
};

// Reads a length-prefixed string (count 0 or less is empty).
std::string ReadCountedString(TMyStream& stream);

}  // namespace calmora
