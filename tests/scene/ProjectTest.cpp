/*
 * Checks TProject, which turns a loaded file into a scene ready for use. LoadFromFile reads the
 * fields, decodes picture and mask, fills in defaults and checks that the parts fit together. It
 * returns false on failure, leaves the reason in LastError and keeps no part of the scene. Most
 * tests start from test::SmallProject, change a few fields and go through Load.
 */
#include <gtest/gtest.h>

#include "authoring/writer/ProjectWriter.h"
#include "scene/uFileIO.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// The folder is local to the call, so the tests can look just at what LoadFromFile has put into
// the project, not at the file.
bool Load(TProject& project, const ProjectFileData& data) {
    test::TempDir dir;
    return project.LoadFromFile(test::WriteFile(dir / "p.qvp", WriteProjectFile(data)));
}

TEST(Project, StartsEmptyAtSpeed100) {
    TProject p;
    EXPECT_EQ(p.Speed, 100);
    EXPECT_TRUE(p.Picture->Empty());
    EXPECT_EQ(p.SoundCount(), 0);
    EXPECT_EQ(p.Title, "");
}

TEST(Project, WeatherOpacityDefaultsDependOnTheKind) {
    struct Case {
        int32_t Kind, Opacity, Expected;
    };
    // An opacity of 0 counts as not set: kind 1 then gets 9 and kind 2 gets 6, while kinds 0 and 3
    // keep 0. A value that was set, such as 4, stays.
    for (const Case c : {Case{1, 0, 9}, Case{2, 0, 6}, Case{0, 0, 0}, Case{1, 4, 4}, Case{3, 0, 0}}) {
        ProjectFileData d = test::SmallProject();
        d.Weather.Kind = c.Kind;
        d.Weather.Opacity = c.Opacity;
        TProject p;
        ASSERT_TRUE(Load(p, d)) << p.LastError();
        EXPECT_EQ(p.Weather->Opacity, c.Expected) << "kind " << c.Kind;
    }
}

TEST(Project, TheSingleSoundNameBecomesALoopingEntry) {
    struct Case {
        const char* Name;
        int ExpectedCount;
    };
    // The no-sound text is recognised in either case and adds nothing, as does an empty name.
    // "rain.wav" goes into the first free entry, index 2.
    for (const Case c : {Case{"<NO SOUND>", 2}, Case{"<No Sound>", 2}, Case{"", 2}, Case{"rain.wav", 3}}) {
        ProjectFileData d = test::SmallProject();
        d.Sounds[0].SetName("a.wav");
        d.Sounds[1].SetName("b.wav");
        // The unnamed entry holds leftover values, which show what the move overwrites: PlayMode
        // goes from 5 to 0.
        d.Sounds[2].PlayMode = 5;
        d.Sounds[2].MinInterval = 3;
        d.SoundName = c.Name;
        TProject p;
        ASSERT_TRUE(Load(p, d));
        EXPECT_EQ(p.SoundCount(), c.ExpectedCount) << c.Name;
        // The name is cleared in every case, so the sound entries are the one place to look after
        // a load.
        EXPECT_EQ(p.SoundFile, "");
        if (c.ExpectedCount == 3) {
            EXPECT_EQ(p.Sounds[2].Name(), "rain.wav");
            EXPECT_EQ(p.Sounds[2].PlayMode, 0);
            EXPECT_EQ(p.Sounds[2].MinInterval, 3);  // the intervals stay as read
        }
    }
    ProjectFileData full = test::SmallProject();
    // With all eight entries taken the single name is dropped, and the load still succeeds.
    for (auto& s : full.Sounds) s.SetName("x.wav");
    full.SoundName = "dropped.wav";
    TProject p;
    ASSERT_TRUE(Load(p, full));
    EXPECT_EQ(p.SoundCount(), 8);
}

TEST(Project, SoundCountStopsAtTheFirstEmptyEntry) {
    TProject p;
    p.Sounds[1].SetName("later.wav");
    // A name at index 1 behind an empty entry 0 is not counted; once entry 0 is named, both are.
    EXPECT_EQ(p.SoundCount(), 0);
    p.Sounds[0].SetName("first.wav");
    EXPECT_EQ(p.SoundCount(), 2);
}

TEST(Project, AFailedLoadLeavesAnEmptySceneAndKeepsTheSpeed) {
    test::TempDir dir;
    TProject p;
    p.SetSpeed(65);
    EXPECT_FALSE(p.LoadFromFile(test::WriteFile(dir / "bad", {'q', 'v', '0', '6', '0', '6', '9', '7'})));
    EXPECT_EQ(p.LastError(), "Incorrect Project File!");
    // Picture and Mask stay valid objects after a failure and are merely empty, so callers may use
    // them without a null check.
    EXPECT_TRUE(p.Picture->Empty());
    EXPECT_TRUE(p.Mask->Empty());
    EXPECT_EQ(p.GetWaveParam(0).Period, 0);
    EXPECT_EQ(p.Title, "");
    EXPECT_EQ(p.Speed, 65);
}

TEST(Project, LoadsPictureMaskAndRecordsInOrder) {
    ProjectFileData d = test::SmallProject(4, 2);
    d.MaskRuns = {4, 2, 30, 41, 10};
    d.Waves[0].Amplitude = 11;
    d.Waves[3].Jitter = 4;
    TProject p;
    ASSERT_TRUE(Load(p, d)) << p.LastError();
    EXPECT_EQ(p.Picture->Width(), 4);
    // Of the runs, 30 covers x = 0 to 2, so the pixel at x = 3 is the first of 41, region 1.
    // Region numbers start at 1 and RegionColors at 0.
    EXPECT_EQ(p.Mask->Pixel(3, 0), RegionColors[0]);
    EXPECT_EQ(p.GetWaveParam(0).Amplitude, 11);  // index 0 is region 1
    EXPECT_EQ(p.GetWaveParam(3).Jitter, 4);
    EXPECT_EQ(p.Thumbnail->Width(), 4);
}

TEST(Project, APeriodOfZeroIsRefusedOnlyWhereTheMaskUsesTheRegion) {
    ProjectFileData d = test::SmallProject(4, 2);
    d.MaskRuns = {4, 2, 30, 42, 10};  // region 2 only
    d.WaveRecordCount = 2;            // regions 3 and 4 get zero records
    d.Waves[0].Period = 0;            // region 1 is not in the mask
    TProject p;
    // Regions 1, 3 and 4 all have a period of 0 here, which passes because no pixel belongs to
    // them.
    EXPECT_TRUE(Load(p, d)) << p.LastError();
    d.Waves[1].Period = 0;
    EXPECT_FALSE(Load(p, d));
    EXPECT_NE(p.LastError().find("region 2"), std::string::npos);
    // Negative periods are refused as well, so the rule for a region in use is a period above 0.
    d.Waves[1].Period = -360;
    EXPECT_FALSE(Load(p, d));
}

TEST(Project, AMaskOfAnotherSizeThanThePictureIsRefused) {
    ProjectFileData d = test::SmallProject(8, 6);
    // 400 is 40 pixels of region 0 and fills 8 by 5 exactly. The mask is valid in itself and fails
    // just against the picture's height of 6.
    d.MaskRuns = {8, 5, 400};
    TProject p;
    EXPECT_FALSE(Load(p, d));
    EXPECT_NE(p.LastError().find("not the size"), std::string::npos);
}

// The mask and the picture decode side by side; each failure is still told as its own, and the
// mask's first when both fail, as when the mask is decoded first.
TEST(Project, AFailingMaskOrPictureIsNamed) {
    struct Case {
        bool BadMask, BadPicture;
        const char* Expected;
    };
    // When both are bad the mask's message must win, whichever of the two decodes finishes first.
    for (const Case c : {Case{true, false, "names no region"}, Case{false, true, "JPEG"}, Case{true, true, "names no region"}}) {
        ProjectFileData d = test::SmallProject(8, 6);
        // 207 is 20 pixels of region 7. That fits into the 48 pixels, so the unknown region is the
        // sole error.
        if (c.BadMask) d.MaskRuns = {8, 6, 207};
        if (c.BadPicture) d.PictureJpeg = std::vector<uint8_t>(300, 0x5A);
        TProject p;
        EXPECT_FALSE(Load(p, d));
        EXPECT_NE(p.LastError().find(c.Expected), std::string::npos) << p.LastError();
    }
}

}  // namespace
}  // namespace calmora
