/*
 * Checks the project file reader in two layers. The mask codec turns a list of integers, width and
 * height followed by runs, into pixels; TFileLoader reads a whole project file into its fields and
 * hands the mask on as undecoded runs. Files come from WriteProjectFile and are then cut or edited
 * byte by byte. Errors in the mandatory part throw ProjectError, whereas the tail of sound entries
 * and trailer may be short or absent.
 */
#include <gtest/gtest.h>

#include "authoring/writer/ProjectWriter.h"
#include "scene/uFileIO.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// Each call overwrites the same p.qvp, so a file has to be loaded before the next one is written.
std::string Write(const test::TempDir& dir, const std::vector<uint8_t>& bytes) { return test::WriteFile(dir / "p.qvp", bytes); }

TEST(MaskCodec, SplitsRunsAndMapsColoursByWholeWords) {
    EXPECT_EQ(SplitRun(41).Index, 1);
    EXPECT_EQ(SplitRun(41).Count, 4);
    // Division and remainder both cut toward zero, so a negative run gives a negative count and a
    // negative index: -23 is -2 and -3.
    EXPECT_EQ(SplitRun(-23).Index, -3);
    EXPECT_EQ(SplitRun(-23).Count, -2);
    EXPECT_EQ(RegionToColor(0), 0u);
    EXPECT_EQ(RegionToColor(2), 0x00FF00FFu);
    EXPECT_EQ(ColorToRegion(0x00FFFF00), 4);
    // Colours are compared as whole 32-bit words: a stray top byte or a blue of 0xFE is no region
    // colour and counts as region 0.
    EXPECT_EQ(ColorToRegion(0x010000FF), 0);  // blue with a non-zero top byte
    EXPECT_EQ(ColorToRegion(0x00FFFFFF), 0);
    EXPECT_EQ(ColorToRegion(0x000000FE), 0);
}

// Draws a bitmap as text, one character a pixel and a slash after each row. White and the colour
// of region 0 both map to region 0, so white is tested first: 'w' is a pixel no run has reached,
// '0' one that a run has set to region 0.
std::string Picture(const Bitmap32& b) {
    std::string s;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            const uint32_t p = b.Pixel(x, y);
            s += p == kWhite ? 'w' : static_cast<char>('0' + ColorToRegion(p));
        }
        s += '/';
    }
    return s;
}

TEST(MaskCodec, DecodesRunsAcrossRowsAndSkipsEmptyRuns) {
    struct Case {
        TDynIntArray Runs;
        const char* Expected;
    };
    // In the first case 30 writes three pixels of region 0; 41 then writes one pixel of region 1
    // at the end of row 0 and three in row 1; 10 writes the last pixel. In the second, 0, -52 and
    // 4 have the counts 0, -5 and 0, so 22 goes on right behind the first row and leaves one pixel
    // white.
    const Case cases[] = {
        {{4, 2, 30, 41, 10}, "0001/1110/"},   // the worked example
        {{3, 2, 31, 0, -52, 4, 22}, "111/22w/"},  // counts 0 or negative write nothing
        {{2, 2, 11}, "1w/ww/"},
        {{2, 2, 21, 22}, "11/22/"},          // a run ending at a row end
        {{3, 2}, "www/www/"},                 // only the size: all white, region 0
    };
    for (const Case& c : cases) {
        Bitmap32 b;
        DecodeMask(c.Runs, b);
        EXPECT_EQ(Picture(b), c.Expected);
    }
}

TEST(MaskCodec, RefusesRunsPastTheLastPixelAndUnknownRegions) {
    Bitmap32 b;
    // 51 asks for 5 pixels where the mask has 4.
    EXPECT_THROW(DecodeMask({2, 2, 51}, b), ProjectError);
    EXPECT_EQ(Picture(b), "11/11/");  // what was written before the error stays
    // 15 to 19 are runs of one pixel, which fits, so the region digit alone is at fault.
    for (int digit = 5; digit <= 9; ++digit) EXPECT_THROW(DecodeMask({2, 2, 10 + digit}, b), ProjectError) << digit;
    EXPECT_THROW(DecodeMask({2}, b), ProjectError);
    EXPECT_THROW(DecodeMask({0, 5, 10}, b), ProjectError);
    EXPECT_THROW(DecodeMask({-1, 5}, b), ProjectError);
    // 10^10 pixels do not fit in 32 bits, so the size must be checked without letting the product
    // wrap.
    EXPECT_THROW(DecodeMask({100000, 100000}, b), ProjectError);
}

TEST(FileLoader, ReadsEveryFieldOfAFullFile) {
    test::TempDir dir;
    ProjectFileData p = test::SmallProject(4, 2);
    // The title is kept byte for byte: 0xE9 alone is not valid UTF-8 and must not be converted or
    // refused.
    p.Title = "T\xE9";
    // Two of the four wave records are written, which leaves the loader's others at zero.
    p.WaveRecordCount = 2;
    p.Waves[0].Amplitude = 6;
    p.Waves[1].Reflection = 1;
    p.Waves[1].Period = 341;
    p.MaskRuns = {4, 2, 30, 41, 10};
    p.SoundName = "<no sound>";
    p.Weather.Kind = 2;
    p.Weather.Angle = 70;
    p.Sounds[0].SetName("water.wav");
    p.Sounds[0].MaxInterval = 9;
    p.HasTrailer = true;
    p.Trailer = "end";
    TFileLoader loader;
    loader.ReadProjectFile(Write(dir, WriteProjectFile(p)));
    EXPECT_EQ(loader.Title(), "T\xE9");
    EXPECT_EQ(loader.Description(), "A small scene");
    EXPECT_EQ(loader.WaveParams[0].Amplitude, 6);
    EXPECT_EQ(loader.WaveParams[1].Period, 341);
    EXPECT_EQ(loader.WaveParams[2].Period, 0);  // records not in the file stay zero
    EXPECT_EQ(loader.MaskRuns, (TDynIntArray{4, 2, 30, 41, 10}));
    EXPECT_EQ(loader.SoundName(), "<no sound>");
    EXPECT_EQ(loader.Weather.Angle, 70);
    EXPECT_EQ(loader.Sounds[0].Name(), "water.wav");
    EXPECT_EQ(loader.Sounds[0].MaxInterval, 9);
    EXPECT_EQ(loader.TrailerText(), "end");
    Bitmap32 picture;
    // The loader keeps the picture in its packed form until GetPicture decodes it.
    loader.GetPicture(picture);
    EXPECT_EQ(picture.Width(), 4);
}

TEST(FileLoader, TheOptionalTailNeverFailsTheLoad) {
    test::TempDir dir;
    ProjectFileData p = test::SmallProject();
    p.Sounds[0].SetName("a.wav");
    p.Sounds[1].SetName("b.wav");
    const auto full = WriteProjectFile(p);
    // The file is measured back from its end: 8 sound entries of 268 bytes, and 4 more for the
    // trailer's length if there is one.
    const size_t afterWeather = full.size() - 8 * 268 - (p.HasTrailer ? 4 : 0);

    p.HasSoundEntries = false;
    TFileLoader bare;
    bare.ReadProjectFile(Write(dir, WriteProjectFile(p)));
    EXPECT_EQ(bare.Sounds[0].Name(), "");
    EXPECT_EQ(bare.TrailerText(), "");

    // Cut inside entry 1's file name: entry 0 whole, entry 1 partial, the rest empty.
    auto cut = full;
    cut.resize(afterWeather + 268 + 3);
    TFileLoader partial;
    partial.ReadProjectFile(Write(dir, cut));
    EXPECT_EQ(partial.Sounds[0].Name(), "a.wav");
    // FileName starts with its length. The three bytes that arrived are 5, 'b' and '.', and the
    // rest stays zero, so the length promises more text than was read.
    EXPECT_EQ(partial.Sounds[1].FileName[0], 5);
    EXPECT_EQ(partial.Sounds[1].FileName[2], '.');
    EXPECT_EQ(partial.Sounds[1].FileName[3], 0);
    EXPECT_TRUE(partial.Sounds[2].IsEmpty());

    // A trailer whose length runs past the end is dropped.
    auto longTrailer = full;
    // The length says 200, but a single byte follows it.
    longTrailer.insert(longTrailer.end(), {200, 0, 0, 0, 'x'});
    TFileLoader trailer;
    trailer.ReadProjectFile(Write(dir, longTrailer));
    EXPECT_EQ(trailer.TrailerText(), "");
    EXPECT_EQ(trailer.Sounds[1].Name(), "b.wav");
}

TEST(FileLoader, StringCountsOfZeroOrLessAreEmpty) {
    test::TempDir dir;
    auto bytes = WriteProjectFile(test::SmallProject());
    // Title "Small" (count 5) becomes a negative count followed directly by the description.
    std::vector<uint8_t> edited(bytes.begin(), bytes.begin() + 8);
    // The four bytes are -10 with the low byte first. The old count and the 5 letters of "Small"
    // are skipped below, so the description is found just if a negative count moves the reader by
    // nothing.
    edited.insert(edited.end(), {0xF6, 0xFF, 0xFF, 0xFF});
    edited.insert(edited.end(), bytes.begin() + 8 + 4 + 5, bytes.end());
    TFileLoader loader;
    loader.ReadProjectFile(Write(dir, edited));
    EXPECT_EQ(loader.Title(), "");
    EXPECT_EQ(loader.Description(), "A small scene");
}

TEST(FileLoader, RejectsAWrongSignatureByteForByte) {
    test::TempDir dir;
    const auto good = WriteProjectFile(test::SmallProject());
    for (size_t i = 0; i < 8; ++i) {
        auto bad = good;
        // Flipping 0x20 changes the case of a letter, 'V' to 'v', and turns a digit into a control
        // code, '0' (0x30) into 0x10. Every byte therefore differs from the good signature in its
        // turn.
        bad[i] = static_cast<uint8_t>(bad[i] == 'Q' ? 'q' : bad[i] ^ 0x20);
        TFileLoader loader;
        try {
            loader.ReadProjectFile(Write(dir, bad));
            ADD_FAILURE() << "byte " << i;
        } catch (const ProjectError& e) {
            EXPECT_STREQ(e.what(), "Incorrect Project File!");
        }
    }
}

}  // namespace
}  // namespace calmora
