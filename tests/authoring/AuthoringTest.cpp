#include <gtest/gtest.h>

#include <functional>

#include "authoring/DemoScene.h"
#include "authoring/MaskEncoder.h"
#include "authoring/Png.h"
#include "authoring/ProjectWriter.h"
#include "authoring/SceneIni.h"
#include "authoring/Unpack.h"
#include "platform/FileSystem.h"
#include "scene/uFileIO.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

std::string ReadText(const std::string& path) {
    std::string t;
    ReadWholeFile(path, t);
    return t;
}

void WriteText(const std::string& path, const std::string& text) { ASSERT_TRUE(WriteWholeFile(path, text)); }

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

    ASSERT_NO_THROW(UnpackScene(dir / "demo.qvp", dir / ""));  // bare file: no clips
    test::TempDir out;
    UnpackScene(dir / "demo.qvp", out.Path());
    WriteText(out / "sound1.wav", ReadText(dir / "water.wav"));
    WriteText(out / "sound2.wav", ReadText(dir / "bird.wav"));
    std::string ini = ReadText(out / "scene.ini");
    // Clips of a bare project are not in it; point the sections at the copies made above.
    for (int i : {1, 2}) {
        const std::string section = "[Sound" + std::to_string(i) + "]\n";
        ini.replace(ini.find(section), section.size(), section + "File=sound" + std::to_string(i) + ".wav\n");
    }
    WriteText(out / "scene.ini", ini);
    EXPECT_EQ(WriteProjectFile(ReadAuthoredScene(out / "scene.ini").Project), bytes);
}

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
    Bitmap32 small(4, 4, 0);
    WritePng(dir / "small.png", small);
    Bitmap32 green(kDemoWidth, kDemoHeight, 0);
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

TEST(Authoring, TextEscapesRoundTrip) {
    for (const std::string& text : std::vector<std::string>{"plain", "two\r\nlines", "back\\slash", " padded ", "tab\there", std::string("\x01\x1F", 2)}) {
        EXPECT_EQ(UnescapeText(EscapeText(text)), text);
    }
    EXPECT_EQ(UnescapeText("a\\nb\\\\c"), "a\r\nb\\c");
}

TEST(Authoring, MaskEncodingIsTheInverseOfDecoding) {
    const Bitmap32 mask = test::MaskOf({"0012", "3440", "0000"});
    const TDynIntArray runs = EncodeMask(mask);
    EXPECT_EQ(runs, (TDynIntArray{4, 3, 20, 11, 12, 13, 24, 50}));
    Bitmap32 back;
    DecodeMask(runs, back);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(ColorToRegion(back.Pixel(x, y)), ColorToRegion(mask.Pixel(x, y)));
}

}  // namespace
}  // namespace calmora
