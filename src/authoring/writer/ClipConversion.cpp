/*
 * Rewrites wide WAV samples as 16-bit ones. ConvertClipTo16Bit takes the format and the place of
 * the data from ReadWavLayout, converts sample by sample and has MakeWav16 build a new file.
 * Samples keep their order, so stereo stays interleaved.
 */
#include "authoring/writer/ClipConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Wav.h"

namespace calmora {
namespace {

int16_t FromFloat(const uint8_t* p) {
    uint32_t bits = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                    (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // NaN and the infinities become silence; lround has no meaningful result for them.
    if (!std::isfinite(value)) return 0;
    // Clamping first keeps the result within 16 bits: 1.0 gives 32767, 0.5 gives 16384, and -1.7
    // gives -32767.
    return static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f));
}

// The top 16 bits of a little-endian signed sample of `bytes` bytes: what a 16-bit player would
// have heard of it, without rounding that could overflow at full scale.
int16_t FromInteger(const uint8_t* p, int bytes) {
    // The 24-bit bytes 56 34 12 (hex) give 0x1234.
    return static_cast<int16_t>(static_cast<uint16_t>(p[bytes - 2]) | (static_cast<uint16_t>(p[bytes - 1]) << 8));
}

}  // namespace

std::optional<std::vector<uint8_t>> ConvertClipTo16Bit(const std::vector<uint8_t>& wav, std::string& what) {
    WavLayout w;
    try {
        w = ReadWavLayout(wav.data(), wav.size());
    } catch (const WavError&) {
        return std::nullopt;
    }
    const bool isFloat = w.Format == kWavFloat && w.BitsPerSample == 32;
    const bool isWidePcm = w.Format == kWavPcm && (w.BitsPerSample == 24 || w.BitsPerSample == 32);
    if (!isFloat && !isWidePcm) return std::nullopt;
    if (w.Channels != 1 && w.Channels != 2) return std::nullopt;
    const int bytes = w.BitsPerSample / 8;
    std::vector<int16_t> samples;
    samples.reserve(w.DataSize / static_cast<size_t>(bytes));
    // An incomplete sample at the end is dropped: 10 bytes of 32-bit data give two samples.
    for (size_t at = w.DataOffset; at + static_cast<size_t>(bytes) <= w.DataOffset + w.DataSize; at += static_cast<size_t>(bytes)) {
        samples.push_back(isFloat ? FromFloat(wav.data() + at) : FromInteger(wav.data() + at, bytes));
    }
    what = std::to_string(w.BitsPerSample) + (isFloat ? "-bit float" : "-bit PCM");
    return MakeWav16(samples, w.Channels, w.SampleRate);
}

}  // namespace calmora
