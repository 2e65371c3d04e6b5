// The records a project file stores byte for byte. Each struct is exactly its stored layout
// (little-endian, no padding), so a record is read and written as one block.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace calmora {

using TDynIntArray = std::vector<int32_t>;

// One water region's waves.
struct TWaveParam {
    int32_t Amplitude = 0;   // peak displacement in pixels
    int32_t WaveCount = 0;   // wave periods over the picture height
    int32_t Speed = 0;       // phase degrees per 50 ms at 100 %
    int32_t Direction = 0;   // 0: phase decreases; otherwise increases
    uint8_t HorzRipple = 0;  // non-zero: sideways displacement
    uint8_t VertRipple = 0;  // non-zero: up/down displacement
    uint8_t Perspective = 0; // non-zero: waves grow and spread towards the bottom
    uint8_t Reserved1 = 0;
    int32_t Period = 0;      // degrees; must be positive where the region is used
    int32_t Jitter = 0;      // per-column random row offset range
    uint8_t Reserved2 = 0;
    uint8_t Reflection = 0;  // non-zero: mirror the scenery above the region
    uint8_t Reserved3[2] = {0, 0};
};
static_assert(sizeof(TWaveParam) == 32, "wave record is 32 stored bytes");

// What falls over the scene: the weather record's Kind.
enum WeatherKind : int32_t { kWeatherNone = 0, kWeatherSnow = 1, kWeatherRain = 2 };

struct TWeatherParam {
    int32_t Kind = 0;        // a WeatherKind; other values are stored as given and show nothing
    int32_t Count = 0;       // particles (at most 1000 are used)
    int32_t SpeedIndex = 0;  // into SpeedTable
    int32_t Angle = 0;       // rain: falls at 180 - Angle degrees
    int32_t DropLength = 0;  // rain: streak length factor in tenths
    int32_t Opacity = 0;     // tenths
};
static_assert(sizeof(TWeatherParam) == 24, "weather record is 24 stored bytes");

// How a sound entry plays: its PlayMode.
enum PlayMode : int32_t {
    kPlayLoop = 0,           // loops from the start of the show
    kPlayRandomWaits = 1,    // once, then again after MinInterval..MaxInterval seconds
    kPlayFixedInterval = 2,  // once every MinInterval seconds
};

struct TSoundEntry {
    uint8_t FileName[256] = {};  // byte 0 holds the length, bytes 1.. the characters
    int32_t PlayMode = 0;        // a PlayMode
    int32_t MinInterval = 0;     // seconds
    int32_t MaxInterval = 0;     // seconds (exclusive upper bound of mode 1)

    std::string Name() const { return std::string(reinterpret_cast<const char*>(FileName + 1), FileName[0]); }
    // Stores `name` cut to 255 characters; the bytes after it are cleared.
    void SetName(const std::string& name) {
        std::memset(FileName, 0, sizeof FileName);
        const size_t n = name.size() < 255 ? name.size() : 255;
        FileName[0] = static_cast<uint8_t>(n);
        std::memcpy(FileName + 1, name.data(), n);
    }
    bool IsEmpty() const { return FileName[0] == 0; }
};
static_assert(sizeof(TSoundEntry) == 268, "sound entry is 268 stored bytes");

// Speed percentages of the dialog's 21 track-bar positions and of the weather's SpeedIndex.
constexpr std::array<int32_t, 21> SpeedTable = {10, 20, 30, 45, 50, 60, 70, 75, 80, 90, 100,
                                                120, 140, 160, 180, 200, 220, 240, 360, 480, 500};
constexpr int kNeutralSpeedIndex = 10;

// A SpeedIndex from a scene file is trusted by nobody: out-of-range values take the nearest end.
inline int32_t SpeedTableAt(int32_t index) {
    if (index < 0) index = 0;
    if (index > 20) index = 20;
    return SpeedTable[static_cast<size_t>(index)];
}

constexpr int kRegionCount = 4;
constexpr int kSoundSlots = 8;
constexpr char kProjectSignature[] = "QV060697";

}  // namespace calmora
