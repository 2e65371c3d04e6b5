/*
 * Walks the chunks of a WAV image to find its format and samples, and builds such an image from
 * samples. ReadWavLayout records what the chunks say without judging whether it can be played;
 * ParseWav calls it and then narrows the result to mono or stereo PCM of 8 or 16 bits. Reading
 * copies no samples: the offsets refer to the caller's buffer.
 */
#include "platform/Wav.h"

#include <cstring>
#include <string>

#include "platform/LittleEndian.h"

namespace calmora {
namespace {

constexpr uint16_t kExtensible = 0xFFFE;
// The sub-format GUIDs of the extensible format are the format code followed by these 14 bytes.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

std::string FormatName(const WavLayout& w) {
    if (w.Extensible) return "extensible format, sub-format " + std::to_string(w.Format);
    return "format " + std::to_string(w.Format);
}

}  // namespace

WavLayout ReadWavLayout(const uint8_t* data, size_t size) {
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        throw WavError("not a RIFF WAVE file");
    }
    WavLayout w;
    bool haveFormat = false;
    bool haveData = false;
    size_t pos = 12;
    while (pos + 8 <= size && !haveData) {
        const uint8_t* chunk = data + pos;
        const uint32_t length = LoadLe32(chunk + 4);
        const size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The loop condition keeps body at or below size, so size - body cannot wrap. Sixteen
            // bytes cover the fields read below.
            if (length < 16 || length > size - body) throw WavError("the format chunk is cut short");
            w.Format = LoadLe16(data + body);
            w.Channels = LoadLe16(data + body + 2);
            w.SampleRate = static_cast<int>(LoadLe32(data + body + 4));
            w.BitsPerSample = LoadLe16(data + body + 14);
            if (w.Format == kExtensible) {
                // The real format is the sub-format GUID at offset 24 of the extension.
                if (length < 40) throw WavError("the extensible format chunk is cut short");
                w.Extensible = true;
                const uint8_t* guid = data + body + 24;
                // An unknown GUID gives -1, which equals no format code, so ParseWav refuses it
                // while the layout can still be read.
                w.Format = std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) == 0 ? LoadLe16(guid) : -1;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The trimming below needs the channels and sample width, so the format has to be
            // known by now.
            if (!haveFormat) throw WavError("the data chunk comes before the format chunk");
            const size_t available = size - body;
            size_t bytes = length <= available ? length : available;  // a short last chunk is tolerated
            const size_t frame = static_cast<size_t>(w.Channels) * static_cast<size_t>(w.BitsPerSample / 8);
            // Stereo 16-bit has frames of 4 bytes, so 1003 bytes become 1000. No channels or fewer
            // than 8 bits make frame 0, and the size stays untrimmed.
            if (frame != 0) bytes -= bytes % frame;
            w.DataOffset = body;
            w.DataSize = bytes;
            haveData = true;
        }
        // Tested before pos moves, so an oversized length cannot carry pos beyond the buffer. The
        // checks after the loop decide whether enough was found.
        if (length > size - body) break;
        // Chunks start at even offsets and the pad byte is not counted in length: a 5-byte body is
        // followed by the next chunk 6 bytes on.
        pos = body + length + (length & 1u);
    }
    if (!haveFormat) throw WavError("no format chunk");
    if (!haveData) throw WavError("no data chunk");
    return w;
}

WavClip ParseWav(const uint8_t* data, size_t size) {
    const WavLayout w = ReadWavLayout(data, size);
    if (w.Format != kWavPcm) throw WavError("not PCM (" + FormatName(w) + ")");
    if (w.Channels != 1 && w.Channels != 2) throw WavError("only mono or stereo clips are supported");
    if (w.BitsPerSample != 8 && w.BitsPerSample != 16) throw WavError("only 8- or 16-bit samples are supported");
    if (w.SampleRate < 1000 || w.SampleRate > 192000) throw WavError("unsupported sample rate");
    WavClip clip;
    clip.Channels = w.Channels;
    clip.SampleRate = w.SampleRate;
    clip.BitsPerSample = w.BitsPerSample;
    clip.DataOffset = w.DataOffset;
    clip.DataSize = w.DataSize;
    return clip;
}

std::vector<uint8_t> MakeWav16(const std::vector<int16_t>& samples, int channels, int sampleRate) {
    std::vector<uint8_t> out;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: the 44-byte header less 8, plus the samples.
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
