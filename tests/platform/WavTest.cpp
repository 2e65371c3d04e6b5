/*
 * Checks the WAV header reader on clips that test::WavOf builds in memory. ParseWav either returns
 * a WavClip that locates the PCM data or throws a WavError, while ReadWavLayout reports what the
 * header says and so still answers for a clip that ParseWav refuses.
 */
#include <gtest/gtest.h>

#include "platform/Wav.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

TEST(Wav, PlainPcmIsRead) {
    const auto wav = test::WavOf(1, 16, 2, 22050, std::vector<uint8_t>(12, 0));
    const WavClip clip = ParseWav(wav.data(), wav.size());
    EXPECT_EQ(clip.Channels, 2);
    EXPECT_EQ(clip.SampleRate, 22050);
    EXPECT_EQ(clip.BitsPerSample, 16);
    // DataSize counts bytes, not frames: these 12 bytes are 3 frames of 2 channels at 2 bytes a
    // sample.
    EXPECT_EQ(clip.DataSize, 12u);
}

TEST(Wav, TheExtensibleFormatWithThePcmSubFormatIsPcm) {
    const auto wav = test::WavOf(1, 16, 1, 44100, {1, 2, 3, 4, 5, 6}, true);
    const WavClip clip = ParseWav(wav.data(), wav.size());
    EXPECT_EQ(clip.Channels, 1);
    EXPECT_EQ(clip.SampleRate, 44100);
    EXPECT_EQ(clip.BitsPerSample, 16);
    EXPECT_EQ(clip.DataSize, 6u);
    // DataOffset counts from the start of the file, so it has to land on the first sample byte
    // even behind the longer extensible format chunk.
    EXPECT_EQ(wav[clip.DataOffset], 1);
}

TEST(Wav, TheExtensibleFormatWithTheFloatSubFormatIsNotPcm) {
    const auto wav = test::WavOf(3, 32, 1, 44100, std::vector<uint8_t>(8, 0), true);
    try {
        ParseWav(wav.data(), wav.size());
        ADD_FAILURE() << "an extensible float clip was taken for PCM";
    } catch (const WavError& e) {
        EXPECT_NE(std::string(e.what()).find("not PCM"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("sub-format 3"), std::string::npos) << e.what();
    }
    // The layout gives the sub-format as Format, not the extensible tag that stands in the
    // header's own format field.
    const WavLayout layout = ReadWavLayout(wav.data(), wav.size());
    EXPECT_TRUE(layout.Extensible);
    EXPECT_EQ(layout.Format, kWavFloat);
}

TEST(Wav, AnExtensibleFormatChunkCutShortIsRefused) {
    auto wav = test::WavOf(1, 16, 1, 44100, {0, 0}, true);
    // Byte 16 is the low byte of the chunk's size, behind 12 bytes of RIFF header and the 4-byte
    // chunk id.
    wav[16] = 20;  // the format chunk claims 20 bytes: no room for the sub-format
    EXPECT_THROW(ParseWav(wav.data(), wav.size()), WavError);
}

}  // namespace
}  // namespace calmora
