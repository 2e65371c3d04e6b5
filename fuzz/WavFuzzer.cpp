// ParseWav on any bytes. A clip it accepts must describe samples that lie inside the data, in
// whole frames, in a format the audio backends take.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/Wav.h"

using namespace calmora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WavClip clip;
    try {
        clip = ParseWav(data, size);
    } catch (const WavError& e) {
        calmora::fuzz::Trace(std::string("refused: ") + e.what());
        return 0;
    }
    calmora::fuzz::Trace("accepted");
    FUZZ_CHECK(clip.Channels == 1 || clip.Channels == 2, "channels " + std::to_string(clip.Channels));
    FUZZ_CHECK(clip.BitsPerSample == 8 || clip.BitsPerSample == 16, "bits " + std::to_string(clip.BitsPerSample));
    FUZZ_CHECK(clip.SampleRate >= 1000 && clip.SampleRate <= 192000, "rate " + std::to_string(clip.SampleRate));
    FUZZ_CHECK(clip.DataOffset <= size && clip.DataSize <= size - clip.DataOffset, "the samples run past the data");
    const size_t frame = static_cast<size_t>(clip.Channels * clip.BitsPerSample / 8);
    FUZZ_CHECK(clip.DataSize % frame == 0, "a partial frame");
    // Touch every sample, as a backend would.
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < clip.DataSize; ++i) sum = sum + data[clip.DataOffset + i];
    return 0;
}
