/*
 * Tests the way from a scene folder to a packed project and back. Most cases write the demo scene
 * into a fresh temporary folder, change one thing in its scene.ini, mask, photo or clips, and read
 * it again with ReadAuthoredScene. They then look at what comes out: an AuthoringError with a
 * helpful text, entries in Warnings or Notes, or the data in Project and Clips. The last two tests
 * need no folder and check the text escapes and the mask runs directly. Many expectations rest on
 * the exact wording and line order of the demo's scene.ini, so a change there has to be followed
 * here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "authoring/DemoScene.h"
#include "authoring/writer/MaskEncoder.h"
#include "authoring/reader/Png.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/writer/SceneFolder.h"
#include "authoring/reader/SceneIni.h"
#include "authoring/Unpack.h"
#include "platform/FileSystem.h"
#include "platform/Wav.h"
#include "scene/uFileIO.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

using test::ReadText;
using test::WriteText;

// Packs the demo, loads the result with TProject, unpacks it, packs the unpacked folder again and
// compares the two project files byte for byte. Whatever unpacking lost or altered would show up
// as a difference in the bytes.
TEST(Authoring, TheDemoScenePacksLoadsAndRoundTripsThroughUnpack) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    const AuthoredScene scene = ReadAuthoredScene(dir / "scene.ini");
    ASSERT_EQ(scene.Clips.size(), 2u);
    const auto bytes = WriteProjectFile(scene.Project);
    test::WriteFile(dir / "demo.qvp", bytes);

    TProject p;
    ASSERT_TRUE(p.LoadFromFile(dir / "demo.qvp")) << p.LastError();
    EXPECT_EQ(p.Picture->Width(), kDemoWidth);
    EXPECT_EQ(p.Thumbnail->Width(), 80);
    EXPECT_EQ(p.Description, "Moonrise over a mountain lake.\r\nThe water mirrors the ridges; a bird calls now and then.");
    EXPECT_EQ(p.SoundCount(), 2);
    EXPECT_EQ(p.Sounds[1].Name(), "bird.wav");
    EXPECT_EQ(p.Sounds[1].PlayMode, 1);
    EXPECT_NE(p.GetWaveParam(0).Reflection, 0);

    // Unpacks into the folder that holds the demo itself. After this the test takes just demo.qvp
    // and the two clips from there.
    ASSERT_NO_THROW(UnpackScene(dir / "demo.qvp", dir / ""));  // bare file: no clips
    test::TempDir out;
    UnpackScene(dir / "demo.qvp", out.Path());
    WriteText(out / "sound1.wav", ReadText(dir / "water.wav"));
    WriteText(out / "sound2.wav", ReadText(dir / "bird.wav"));
    std::string ini = ReadText(out / "scene.ini");
    // Clips of a bare project are not in it; point the sections at the copies made above.
    for (int i : {1, 2}) {
        const std::string section = "[Sound" + std::to_string(i) + "]\n";
        // The section text includes its line end, so File= lands as the first key under the
        // header. If the header were absent, find would give npos and replace would throw, which
        // fails the test.
        ini.replace(ini.find(section), section.size(), section + "File=sound" + std::to_string(i) + ".wav\n");
    }
    WriteText(out / "scene.ini", ini);
    const AuthoredScene again = ReadAuthoredScene(out / "scene.ini");
    // The project stores clip names such as bird.wav, and they must survive although the clips are
    // now read from sound1.wav and sound2.wav.
    EXPECT_EQ(WriteProjectFile(again.Project), bytes);
    // What unpack writes is itself a scene.ini that passes every check.
    EXPECT_TRUE(again.Warnings.empty()) << again.Warnings.front();
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(scene.Warnings.empty()) << scene.Warnings.front();
}

// The players never turn a picture, so a photo the camera marked as turned is stored as it is,
// with a warning that says how it will look.
TEST(Authoring, AnExifOrientationIsKeptWithAWarning) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    const std::vector<uint8_t> turned = test::WithExifOrientation(test::ReadFile(dir / "lake.jpg"), 6);
    test::WriteFile(dir / "turned.jpg", turned);
    std::string ini = ReadText(dir / "scene.ini");
    // 8 is the length of "lake.jpg". The edited copy goes to its own ini file, beside the demo's
    // files, so that the names in it still resolve.
    ini.replace(ini.find("lake.jpg"), 8, "turned.jpg");
    WriteText(dir / "turned.ini", ini);
    const AuthoredScene scene = ReadAuthoredScene(dir / "turned.ini");
    // The untouched demo gives no warnings, so the single one here comes from the orientation tag.
    // ASSERT stops the test before Warnings[0] is read from an empty list.
    ASSERT_EQ(scene.Warnings.size(), 1u);
    EXPECT_NE(scene.Warnings[0].find("[Scene] Picture: "), std::string::npos) << scene.Warnings[0];
    EXPECT_NE(scene.Warnings[0].find("turned.jpg: the camera marked it to be turned a quarter clockwise (EXIF orientation 6)"),
              std::string::npos)
        << scene.Warnings[0];
    // The stored bytes equal the input file, tag included: the photo is not encoded again.
    EXPECT_EQ(scene.Project.PictureJpeg, turned);
}

// Runs a table of small edits to a good scene.ini and checks how each is received. Names are
// compared without regard to case: "[wave1]" and "speed" count as repeats of "[Wave1]" and
// "Speed".
TEST(Authoring, SceneIniIsCheckedLikeCode) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    const std::string good = ReadText(dir / "scene.ini");
    // Error means that reading throws, Warning that it succeeds with a matching entry in Warnings,
    // Clean that it succeeds with none. The Clean cases guard against false alarms: region 3 does
    // not occur in the demo's mask, for instance, so [Wave3] may describe still water.
    enum class Outcome { Error, Warning, Clean };
    struct Case {
        const char* Name;
        std::function<std::string(std::string)> Edit;
        // A part of the message, not the whole, so a case can leave out the file and line. Clean
        // cases leave it empty and it is not looked at.
        const char* Expected;
        Outcome Kind;
    };
    auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](std::string s) {
            s.replace(s.find(from), from.size(), to);
            return s;
        };
    };
    // The added texts begin with a line break, so their header starts a line of its own, and the
    // line numbers before it stay as they were.
    auto append = [](const std::string& text) { return [text](const std::string& s) { return s + text; }; };
    // The demo's scene.ini: [Scene] on line 2, [Wave1] on line 8 with Amplitude on 10, Speed on 12.
    const Case cases[] = {
        {"misspelt key", replace("Amplitude=1", "Amplitdue=4"),
         "bad.ini:10: [Wave1] Amplitdue: unknown key; did you mean Amplitude?", Outcome::Error},
        {"unknown key", replace("Amplitude=1", "Amplitude=1\nColour=3"), "bad.ini:11: [Wave1] Colour: unknown key",
         Outcome::Error},
        {"misspelt section", append("\n[Wether]\nKind=1\n"), "[Wether]: unknown section; did you mean Weather?",
         Outcome::Error},
        {"unknown section", append("\n[Lighting]\n"), "[Lighting]: unknown section", Outcome::Error},
        {"section twice", append("\n[wave1]\nAmplitude=2\n"), "[wave1]: the section is given twice (first at line 8)",
         Outcome::Error},
        {"key twice", replace("Speed=12", "Speed=12\nspeed=13"),
         "bad.ini:13: [Wave1] speed: the key is given twice (first at line 12)", Outcome::Error},
        {"a line without =", replace("Amplitude=1", "Amplitude 4"), "bad.ini:10: the line is neither", Outcome::Error},
        {"key before any section", [](const std::string& s) { return "Title=x\n" + s; },
         "bad.ini:1: Title: the key comes before any [Section]", Outcome::Error},
        {"old errors gain the line", replace("Speed=12", "Speed=fast"), "bad.ini:12: [Wave1] Speed: \"fast\" is not an integer",
         Outcome::Error},
        {"character position", replace("Title=Lake at dusk", "Title=Lake \xE2\x98\x83"),
         "bad.ini:3: [Scene] Title: the character '\xE2\x98\x83' at position 6 cannot be stored in Windows-1252",
         Outcome::Error},
        {"rain without streaks", append("\n[Weather]\nKind=2\nCount=300\nDropLength=0\n"),
         "[Weather] DropLength: 0 draws drops of no length: no rain will be seen", Outcome::Warning},
        {"rain without drops", append("\n[Weather]\nKind=2\nCount=0\nDropLength=8\n"), "[Weather] Count: 0 drops: no rain",
         Outcome::Warning},
        {"snow without flakes", append("\n[Weather]\nKind=1\n"), "[Weather] Count: 0 flakes: no snow will be seen",
         Outcome::Warning},
        {"unknown weather", append("\n[Weather]\nKind=3\nCount=10\n"),
         "[Weather] Kind: 3 is neither 0 (none), 1 (snow) nor 2 (rain)", Outcome::Warning},
        {"still water", replace("Amplitude=1", "Amplitude=0"),
         "bad.ini:10: [Wave1] Amplitude: 0 with Jitter=0: the water of region 1 will not move", Outcome::Warning},
        {"no ripple direction", replace("VertRipple=1\nPerspective=1\nReflection=1", "VertRipple=0\nPerspective=1\nReflection=1"),
         "[Wave1] HorzRipple: HorzRipple and VertRipple are both 0 with Jitter=0: the water of region 1 will not move",
         Outcome::Warning},
        {"jitter still moves the water", replace("Amplitude=3", "Amplitude=0"), "", Outcome::Clean},
        {"an unused region may stand still", append("\n[Wave3]\nPeriod=90\n"), "", Outcome::Clean},
        {"no weather", append("\n[Weather]\nKind=0\n"), "", Outcome::Clean},
    };
    for (const Case& c : cases) {
        // The edit runs outside the try block, and the file sits next to the demo's picture, mask
        // and clips so that their relative names are found.
        WriteText(dir / "bad.ini", c.Edit(good));
        try {
            const AuthoredScene scene = ReadAuthoredScene(dir / "bad.ini");
            if (c.Kind == Outcome::Error) {
                ADD_FAILURE() << c.Name << ": no error";
            } else if (c.Kind == Outcome::Clean) {
                EXPECT_TRUE(scene.Warnings.empty()) << c.Name << ": " << scene.Warnings.front();
            } else {
                bool found = false;
                // One edit may cause several warnings, so it is enough that one of them matches.
                for (const std::string& w : scene.Warnings) found = found || w.find(c.Expected) != std::string::npos;
                EXPECT_TRUE(found) << c.Name << ": " << (scene.Warnings.empty() ? "no warning" : scene.Warnings.front());
            }
        } catch (const AuthoringError& e) {
            // Reached for a Warning or Clean case too, where the exception itself is the failure.
            // Other exception types are not caught and end the test.
            EXPECT_EQ(c.Kind, Outcome::Error) << c.Name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.Expected), std::string::npos) << c.Name << ": " << e.what();
        }
    }
}

// The same spoilt mask is read twice: by default it must be refused with a message that explains
// the way out, and with SnapMask it must be accepted with a note.
TEST(Authoring, ASoftEdgedMaskIsRefusedWithHelpAndSnapped) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    Bitmap32 mask = ReadPng(dir / "mask.png");
    // Row takes the row first, while Pixel and the message give the column first, so this is pixel
    // (10, 5). The three spots span columns 10 to 60 and rows 5 to 20, which is the box "(10,
    // 5)-(60, 20)" expected below.
    mask.Row(5)[10] = 0x101010;   // nearly black
    mask.Row(12)[30] = 0xE000E0;  // nearly magenta
    mask.Row(20)[60] = 0x0000E0;  // nearly blue
    WritePng(dir / "mask.png", mask);
    try {
        ReadAuthoredScene(dir / "scene.ini");
        ADD_FAILURE() << "a soft-edged mask was taken";
    } catch (const AuthoringError& e) {
        const std::string message = e.what();
        for (const char* part : {"[Scene] Mask", "3 pixels have no region colour", "within (10, 5)-(60, 20)",
                                 "black #000000 (region 0)", "blue #0000FF (region 1)", "magenta #FF00FF (region 2)",
                                 "red #FF0000 (region 3)", "yellow #FFFF00 (region 4)", "calmora pack --snap-mask"}) {
            EXPECT_NE(message.find(part), std::string::npos) << part << " missing in: " << message;
        }
    }
    AuthoringOptions options;
    options.SnapMask = true;
    const AuthoredScene scene = ReadAuthoredScene(dir / "scene.ini", options);
    ASSERT_EQ(scene.Notes.size(), 1u);
    EXPECT_NE(scene.Notes[0].find("3 pixels snapped"), std::string::npos) << scene.Notes[0];
    Bitmap32 decoded;
    // Decodes the runs that would be packed, so the check covers the stored mask and not just the
    // snapped picture.
    DecodeMask(scene.Project.MaskRuns, decoded);
    EXPECT_EQ(ColorToRegion(decoded.Pixel(10, 5)), 0);
    EXPECT_EQ(ColorToRegion(decoded.Pixel(30, 12)), 2);
    EXPECT_EQ(ColorToRegion(decoded.Pixel(60, 20)), 1);
}

// Reads the samples of a 16-bit clip, low byte first. The cast turns 0xFFFF into -1, and the loop
// bound drops an odd byte at the end. A wrong bit depth is recorded as a failure of the calling
// test, but the reading goes on.
std::vector<int16_t> SamplesOf(const std::vector<uint8_t>& wav) {
    const WavClip clip = ParseWav(wav.data(), wav.size());
    EXPECT_EQ(clip.BitsPerSample, 16);
    std::vector<int16_t> samples;
    for (size_t i = 0; i + 1 < clip.DataSize; i += 2) {
        samples.push_back(static_cast<int16_t>(wav[clip.DataOffset + i] | (wav[clip.DataOffset + i + 1] << 8)));
    }
    return samples;
}

TEST(Authoring, FloatAnd24BitClipsArePackedAs16BitPcm) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    std::vector<uint8_t> floats;
    for (const float f : {0.0f, 0.5f, -1.0f, 1.0f, 2.0f}) {
        uint8_t b[4];
        // Copies the float's bytes as they lie in memory. WAV data is little-endian, so this
        // expects a little-endian machine.
        std::memcpy(b, &f, 4);
        floats.insert(floats.end(), b, b + 4);
    }
    test::WriteFile(dir / "water.wav", test::WavOf(3, 32, 1, 8000, floats));
    // Stereo 24-bit: 0x123456, -1, the lowest value and the highest.
    test::WriteFile(dir / "bird.wav", test::WavOf(1, 24, 2, 11025,
                                                  {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0x7F}, true));
    const AuthoredScene scene = ReadAuthoredScene(dir / "scene.ini");
    ASSERT_EQ(scene.Clips.size(), 2u);
    // Full scale is 32767 on both sides: 0.5 gives 16383.5, rounded to 16384, and -1.0 gives
    // -32767. The 2.0 lies beyond full scale and is limited to 32767.
    EXPECT_EQ(SamplesOf(scene.Clips[0]), (std::vector<int16_t>{0, 16384, -32767, 32767, 32767}));
    // The low byte is cut off, not rounded: 0x123456 becomes 0x1234 and -1 stays -1, where
    // rounding would give 0. Cutting also keeps the highest value, 0x7FFFFF, within range as
    // 0x7FFF.
    EXPECT_EQ(SamplesOf(scene.Clips[1]), (std::vector<int16_t>{0x1234, -1, -32768, 32767}));
    const WavClip bird = ParseWav(scene.Clips[1].data(), scene.Clips[1].size());
    EXPECT_EQ(bird.Channels, 2);
    EXPECT_EQ(bird.SampleRate, 11025);
    ASSERT_EQ(scene.Notes.size(), 2u);
    EXPECT_NE(scene.Notes[0].find("water.wav: 32-bit float converted to 16-bit PCM"), std::string::npos) << scene.Notes[0];
    EXPECT_NE(scene.Notes[1].find("bird.wav: 24-bit PCM converted to 16-bit PCM"), std::string::npos) << scene.Notes[1];
    EXPECT_EQ(scene.Project.Sounds[0].Name(), "water.wav");
}

// Every case must fail, and its message must hold the ini file's name as well as the place given
// in Expected, so that an author can find the mistake.
TEST(Authoring, ErrorsNameTheFileTheSectionAndTheKey) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    const std::string good = ReadText(dir / "scene.ini");
    struct Case {
        const char* Name;
        std::function<std::string(std::string)> Edit;
        const char* Expected;
    };
    auto replace = [](const std::string& from, const std::string& to) {
        return [from, to](std::string s) {
            s.replace(s.find(from), from.size(), to);
            return s;
        };
    };
    // The edits again change the first match, so Period=300 and HorzRipple=1 are the ones in
    // [Wave2]. Renaming [Sound2] to [Sound4] leaves a gap after [Sound1]. The bad clip names a
    // file that exists but is a JPEG, so the content is refused and not a missing file.
    const Case cases[] = {
        {"no picture", replace("Picture=lake.jpg", "Picture=missing.jpg"), "[Scene] Picture"},
        {"mask of wrong size", replace("Mask=mask.png", "Mask=small.png"), "[Scene] Mask"},
        {"bad mask colour", replace("Mask=mask.png", "Mask=green.png"), "pixel (1, 0)"},
        {"period 0 in a used region", replace("Period=300", "Period=0"), "[Wave2] Period"},
        {"flag out of range", replace("HorzRipple=1", "HorzRipple=256"), "[Wave2] HorzRipple"},
        {"not a number", replace("Speed=12", "Speed=fast"), "[Wave1] Speed"},
        {"title outside Windows-1252", replace("Title=Lake at dusk", "Title=\xE6\xB9\x96"), "[Scene] Title"},
        {"bad clip", replace("File=bird.wav", "File=lake.jpg"), "[Sound2] File"},
        {"gap in sounds", replace("[Sound2]", "[Sound4]"), "[Sound4]"},
        {"too many wave records", replace("[Scene]", "[Scene]\nWaveRecords=5"), "[Scene] WaveRecords"},
        {"weather speed index", [](std::string s) { return s + "[Weather]\nSpeedIndex=21\n"; }, "[Weather] SpeedIndex"},
    };
    // All black, which is a valid region colour, so the size is the one thing wrong with it.
    Bitmap32 small(4, 4, 0);
    WritePng(dir / "small.png", small);
    Bitmap32 green(kDemoWidth, kDemoHeight, 0);
    // The picture has the right size and one pixel that matches no region colour, at column 1 of
    // row 0, hence "pixel (1, 0)".
    green.Row(0)[1] = 0x0000FF00;
    WritePng(dir / "green.png", green);
    for (const Case& c : cases) {
        WriteText(dir / "bad.ini", c.Edit(good));
        try {
            ReadAuthoredScene(dir / "bad.ini");
            ADD_FAILURE() << c.Name;
        } catch (const AuthoringError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("bad.ini"), std::string::npos) << c.Name << ": " << message;
            EXPECT_NE(message.find(c.Expected), std::string::npos) << c.Name << ": " << message;
        }
    }
}

// The samples include what a line of an ini file would lose or misread: line breaks, outer spaces,
// backslashes and control characters.
TEST(Authoring, TextEscapesRoundTrip) {
    for (const std::string& text : std::vector<std::string>{"plain", "two\r\nlines", "back\\slash", " padded ", "tab\there", std::string("\x01\x1F", 2)}) {
        EXPECT_EQ(UnescapeText(EscapeText(text)), text);
    }
    // Pins down the written form, since the loop above would also pass if both functions returned
    // their input unchanged. The escape \n stands for CR LF and a doubled backslash for one.
    EXPECT_EQ(UnescapeText("a\\nb\\\\c"), "a\r\nb\\c");
}

TEST(Authoring, MaskEncodingIsTheInverseOfDecoding) {
    const Bitmap32 mask = test::MaskOf({"0012", "3440", "0000"});
    const TDynIntArray runs = EncodeMask(mask);
    // Width and height come first, then runs of count * 10 + region in reading order: 20 is two
    // pixels of region 0 and 24 is two of region 4. Runs go on across row ends: 50 is the last
    // pixel of the second row together with the four of the third.
    EXPECT_EQ(runs, (TDynIntArray{4, 3, 20, 11, 12, 13, 24, 50}));
    Bitmap32 back;
    DecodeMask(runs, back);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(ColorToRegion(back.Pixel(x, y)), ColorToRegion(mask.Pixel(x, y)));
}

}  // namespace
}  // namespace calmora
