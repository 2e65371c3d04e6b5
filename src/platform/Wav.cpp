#include "platform/Wav.h"

#include <cstring>
#include <string>

#include "platform/LittleEndian.h"

namespace calmora {

WavClip ParseWav(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        throw WavError("not a RIFF WAVE file");
    }
    WavClip clip;
    bool haveFormat = false;
    bool haveData = false;
    size_t pos = 12;
    while (pos + 8 <= size && !haveData) {
        const uint8_t* chunk = data + pos;
        const uint32_t length = LoadLe32(chunk + 4);
        const size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > size - body) throw WavError("the format chunk is cut short");
            const uint16_t format = LoadLe16(data + body);
            clip.Channels = LoadLe16(data + body + 2);
            clip.SampleRate = static_cast<int>(LoadLe32(data + body + 4));
            clip.BitsPerSample = LoadLe16(data + body + 14);
            if (format != 1) throw WavError("not PCM (format " + std::to_string(format) + ")");
            if (clip.Channels != 1 && clip.Channels != 2) throw WavError("only mono or stereo clips are supported");
            if (clip.BitsPerSample != 8 && clip.BitsPerSample != 16) throw WavError("only 8- or 16-bit samples are supported");
            if (clip.SampleRate < 1000 || clip.SampleRate > 192000) throw WavError("unsupported sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) throw WavError("the data chunk comes before the format chunk");
            const size_t available = size - body;
            size_t bytes = length <= available ? length : available;  // a short last chunk is tolerated
            const size_t frame = static_cast<size_t>(clip.Channels) * static_cast<size_t>(clip.BitsPerSample / 8);
            bytes -= bytes % frame;
            clip.DataOffset = body;
            clip.DataSize = bytes;
            haveData = true;
        }
        if (length > size - body) break;
        pos = body + length + (length & 1u);
    }
    if (!haveFormat) throw WavError("no format chunk");
    if (!haveData) throw WavError("no data chunk");
    return clip;
}

std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    std::vector<uint8_t> out;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    AppendLe32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    AppendLe32(out, 16);
    AppendLe16(out, 1);
    AppendLe16(out, static_cast<uint16_t>(channels));
    AppendLe32(out, static_cast<uint32_t>(sampleRate));
    AppendLe32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    AppendLe16(out, static_cast<uint16_t>(channels * 2));
    AppendLe16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    AppendLe32(out, dataBytes);
    for (const int16_t s : samples) AppendLe16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace calmora
