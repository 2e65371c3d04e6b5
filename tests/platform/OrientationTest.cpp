// The camera's rotation: read from EXIF, and applied to the pixels when the author asks.
#include <gtest/gtest.h>

#include "platform/Jpeg.h"
#include "platform/Orientation.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

TEST(Orientation, IsReadFromExifInEitherByteOrder) {
    const std::vector<uint8_t> plain = test::SolidJpeg(8, 8, 0x00808080);
    EXPECT_EQ(ExifOrientation(plain.data(), plain.size()), 1);
    for (const bool bigEndian : {false, true}) {
        for (int o = 1; o <= 8; ++o) {
            const std::vector<uint8_t> jpeg = test::WithExifOrientation(plain, o, bigEndian);
            EXPECT_EQ(ExifOrientation(jpeg.data(), jpeg.size()), o) << o << (bigEndian ? " MM" : " II");
            Bitmap32 decoded;
            DecodeJpeg(jpeg.data(), jpeg.size(), decoded);  // still a JPEG
        }
    }
}

TEST(Orientation, ADamagedOrOddBlockCountsAsUpright) {
    const std::vector<uint8_t> good = test::WithExifOrientation(test::SolidJpeg(8, 8, 0), 6);
    EXPECT_EQ(ExifOrientation(test::WithExifOrientation(test::SolidJpeg(8, 8, 0), 9).data(), good.size()), 1);
    // Every cut of the file, and the IFD's entry count made huge: no read past the end.
    for (size_t n = 0; n < 60; ++n) EXPECT_EQ(ExifOrientation(good.data(), n), n >= 38 ? 6 : 1) << n;
    std::vector<uint8_t> many = good;
    many[20] = 0xFF;  // IFD0's entry count (Intel order), low byte
    many[21] = 0xFF;
    EXPECT_EQ(ExifOrientation(many.data(), many.size()), 6) << "the tag is still the first entry";
    many[22] = 0x13;  // not the orientation tag: the reader walks on and stops at the block's end
    EXPECT_EQ(ExifOrientation(many.data(), many.size()), 1);
    EXPECT_EQ(ExifOrientation(nullptr, 0), 1);
}

TEST(Orientation, TurnsThePixelsAsTheTagSays) {
    // 3 x 2:  a b c
    //         d e f
    Bitmap32 picture(3, 2, 0);
    const char* letters = "abcdef";
    for (int i = 0; i < 6; ++i) picture.Row(i / 3)[i % 3] = static_cast<unsigned char>(letters[i]);
    const auto text = [](const Bitmap32& b) {
        std::string out;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) out += static_cast<char>(b.Pixel(x, y));
            out += '/';
        }
        return out;
    };
    const char* expected[] = {"abc/def/", "abc/def/", "cba/fed/", "fed/cba/", "def/abc/",
                              "ad/be/cf/", "da/eb/fc/", "fc/eb/da/", "cf/be/ad/"};
    for (int o = 0; o <= 8; ++o) EXPECT_EQ(text(Oriented(picture, o)), expected[o]) << o;
}

}  // namespace
}  // namespace calmora
