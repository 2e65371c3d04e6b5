// RIFF PCM WAV: the clip format of a scene. The authoring tool checks clips with it, and the
// audio backends load them through it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace calmora {

class WavError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WavClip {
    int Channels = 0;         // 1 or 2
    int SampleRate = 0;       // samples per second
    int BitsPerSample = 0;    // 8 or 16
    size_t DataOffset = 0;    // where the samples start in the file
    size_t DataSize = 0;      // bytes of samples (whole frames)
};

// What a WAV's chunks say, before asking whether the players can play it.
struct WavLayout {
    // 1 PCM, 3 IEEE float; an extensible format (0xFFFE) is given as its sub-format's code.
    int Format = 0;
    bool Extensible = false;
    int Channels = 0;
    int SampleRate = 0;
    int BitsPerSample = 0;
    size_t DataOffset = 0;
    size_t DataSize = 0;      // whole frames only
};
constexpr int kWavPcm = 1;
constexpr int kWavFloat = 3;

// Reads the chunk structure of any WAV; throws WavError when the file is no WAV or is cut short.
WavLayout ReadWavLayout(const uint8_t* data, size_t size);

// Checks and describes a WAV held in memory; throws WavError saying what is wrong. Plain PCM and
// the extensible format with the PCM sub-format are both PCM.
WavClip ParseWav(const uint8_t* data, size_t size);

// A 16-bit PCM WAV file image of the given samples (used to synthesise clips).
std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int sampleRate);

}  // namespace calmora
