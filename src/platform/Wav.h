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

// Checks and describes a WAV held in memory; throws WavError saying what is wrong.
WavClip ParseWav(const uint8_t* data, size_t size);

// A 16-bit PCM WAV file image of the given samples (used to synthesise clips).
std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int sampleRate);

}  // namespace calmora
