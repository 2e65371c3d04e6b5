/*
 * Checks the JPEG, Windows-1252 and WAV readers on small inputs built in memory, both well-formed
 * and damaged. Damaged input is mostly made by changing a few bytes of a good file or cutting it
 * short. The JPEG and WAV readers must report it with their own exception types, while the text
 * conversion returns no value and gives the position of the trouble.
 */
#include <gtest/gtest.h>

#include "platform/Cp1252.h"
#include "platform/Jpeg.h"
#include "platform/Wav.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

TEST(Jpeg, DecodesAtFullSizeInto32BitPixels) {
    const auto bytes = test::SolidJpeg(17, 9, 0x00204080);
    Bitmap32 b;
    DecodeJpeg(bytes.data(), bytes.size(), b);
    ASSERT_EQ(b.Width(), 17);
    ASSERT_EQ(b.Height(), 9);
    const uint32_t p = b.Pixel(8, 4);
    EXPECT_TRUE((p >> 24) == 0u || (p >> 24) == 0xFFu);  // no alpha, or opaque
    // JPEG is lossy, so a solid colour comes back close to the original rather than equal to it.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 255), 0x20, 3);
    EXPECT_NEAR(static_cast<int>(p & 255), 0x80, 3);
}

TEST(Jpeg, GarbageAndOversizedPicturesAreErrorsNotExits) {
    Bitmap32 b;
    const std::vector<uint8_t> garbage(200, 0x5A);
    EXPECT_THROW(DecodeJpeg(garbage.data(), garbage.size(), b), JpegError);
    EXPECT_THROW(DecodeJpeg(nullptr, 0, b), JpegError);
    // A header claiming 30000 x 30000 is refused before anything that size is allocated.
    auto big = test::SolidJpeg(8, 8, 0);
    // Looks for the baseline frame header, FF C0. Two length bytes and a precision byte follow the
    // marker, then height and width, high byte first, at offsets 5 to 8.
    for (size_t i = 0; i + 8 < big.size(); ++i) {
        if (big[i] == 0xFF && big[i + 1] == 0xC0) {
            big[i + 5] = 30000 >> 8;
            big[i + 6] = 30000 & 255;
            big[i + 7] = 30000 >> 8;
            big[i + 8] = 30000 & 255;
            break;
        }
    }
    // Reading the size only reports what the header claims; the limit is applied when decoding.
    EXPECT_EQ(ReadJpegSize(big.data(), big.size()).Width, 30000);
    EXPECT_THROW(DecodeJpeg(big.data(), big.size(), b), JpegError);
}

TEST(Cp1252, RoundTripsEveryByteThroughUtf8) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8).value_or(""), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80 caf\xE9"), "\xE2\x82\xAC caf\xC3\xA9");
    size_t bad = 99;
    EXPECT_FALSE(Utf8ToCp1252("ok \xE6\x97\xA5", &bad).has_value());  // a character Windows-1252 lacks
    // The position counts bytes: "ok " fills 0 to 2, so the character that doesn't fit starts at
    // 3.
    EXPECT_EQ(bad, 3u);
}

TEST(Wav, AcceptsPcmClipsAndNamesWhatIsWrongWithOthers) {
    const auto good = MakeWav16({1, -1, 2, -2}, 1, 22050);
    const WavClip clip = ParseWav(good.data(), good.size());
    EXPECT_EQ(clip.Channels, 1);
    EXPECT_EQ(clip.SampleRate, 22050);
    EXPECT_EQ(clip.DataSize, 8u);

    struct Case {
        const char* Name;
        size_t Offset;
        uint8_t Value;
    };
    // Each case changes one byte of the header. The fields at 20, 22 and 34 are little-endian, so
    // the low byte alone sets the format, channel count or sample width.
    for (const Case& c : {Case{"not RIFF", 0, 'X'}, Case{"not PCM", 20, 3}, Case{"3 channels", 22, 3}, Case{"24 bits", 34, 24}}) {
        auto bad = good;
        bad[c.Offset] = c.Value;
        EXPECT_THROW(ParseWav(bad.data(), bad.size()), WavError) << c.Name;
    }
    for (size_t cut = 0; cut < 44; ++cut) {
        EXPECT_THROW(ParseWav(good.data(), cut), WavError) << "cut at " << cut;
    }
}

}  // namespace
}  // namespace calmora
