// ParseWav on any bytes, against ReadWavLayout: it accepts exactly the layouts the players can
// play (PCM, mono or stereo, 8 or 16 bits, 1000 to 192000 samples a second) and describes them as
// the layout does. A clip it accepts must describe samples that lie inside the data chunk, in
// whole frames.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "platform/Wav.h"

using namespace calmora;

namespace {

bool Playable(const WavLayout& w) {
    return w.Format == 1 && (w.Channels == 1 || w.Channels == 2) && (w.BitsPerSample == 8 || w.BitsPerSample == 16) &&
           w.SampleRate >= 1000 && w.SampleRate <= 192000;
}

uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<WavLayout> layout;
    try {
        layout = ReadWavLayout(data, size);
    } catch (const WavError&) {
    }
    WavClip clip;
    try {
        clip = ParseWav(data, size);
    } catch (const WavError& e) {
        calmora::fuzz::Trace(std::string("refused: ") + e.what());
        FUZZ_CHECK(!layout || !Playable(*layout), std::string("a playable layout was refused: ") + e.what());
        return 0;
    }
    calmora::fuzz::Trace("accepted");
    FUZZ_CHECK(layout.has_value(), "a clip was accepted whose layout cannot be read");
    FUZZ_CHECK(Playable(*layout), "a layout the players cannot play was accepted");
    FUZZ_CHECK(clip.Channels == layout->Channels && clip.BitsPerSample == layout->BitsPerSample &&
                   clip.SampleRate == layout->SampleRate && clip.DataOffset == layout->DataOffset &&
                   clip.DataSize == layout->DataSize,
               "the clip is not the layout it was read from");
    FUZZ_CHECK(clip.DataOffset >= 20 && clip.DataOffset <= size && clip.DataSize <= size - clip.DataOffset,
               "the samples run past the data");
    // The samples are the body of a "data" chunk, no more than its header says.
    FUZZ_CHECK(std::memcmp(data + clip.DataOffset - 8, "data", 4) == 0, "the samples are not a data chunk's");
    FUZZ_CHECK(clip.DataSize <= Le32(data + clip.DataOffset - 4), "more samples than the data chunk holds");
    const size_t frame = static_cast<size_t>(clip.Channels * clip.BitsPerSample / 8);
    FUZZ_CHECK(clip.DataSize % frame == 0, "a partial frame");
    FUZZ_CHECK(size - clip.DataOffset - clip.DataSize < frame || clip.DataSize + frame > Le32(data + clip.DataOffset - 4),
               "whole frames of the data chunk were left out");
    // Touch every sample, as a backend would.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < clip.DataSize; ++i) sum = sum + data[clip.DataOffset + i];
    return 0;
}
