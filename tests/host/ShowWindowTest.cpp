/*
 * Each test starts the show's form on a rig of fakes and then calls its handlers by hand, as a
 * window system would. Start brings the form up, each AppIdle call may draw one frame, and the
 * key, mouse and close handlers end the show. What the form does outward is read back from the
 * rig: the call log gives the order of calls, the fake view holds the last frame's place and size,
 * and the fake clock moves only with the code under test or the test itself. Settings, overrides
 * and the temporary folder have to be in place before Start, because start-up reads them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"
#include "support/ShowRig.h"

namespace calmora {
namespace {

using test::ShowRig;

// Each tuple gives the play mode and the shortest and longest interval of one sound. The sounds go
// into slots the small project already has, in list order, so the list must not be longer than
// those slots. An empty list leaves the slots as they were.
ProjectFileData SceneWithSounds(int width, int height, const std::vector<std::tuple<int, int, int>>& sounds) {
    ProjectFileData p = test::SmallProject(width, height);
    p.Title = "Lake at dusk";
    for (size_t i = 0; i < sounds.size(); ++i) {
        auto [mode, lo, hi] = sounds[i];
        p.Sounds[i].SetName("clip" + std::to_string(i) + ".wav");
        p.Sounds[i].PlayMode = mode;
        p.Sounds[i].MinInterval = lo;
        p.Sounds[i].MaxInterval = hi;
    }
    return p;
}

// Each call in `order` appears in the log, after the one before it.
void ExpectInOrder(const test::CallLog& log, const std::vector<std::string>& order) {
    // Starting at -1 lets the first call sit at index 0 of the log. A call that is missing is also
    // reported as -1, which is never greater than `last`, so one comparison catches both faults.
    int last = -1;
    for (const std::string& call : order) {
        const int at = log.IndexOf(call);
        EXPECT_GT(at, last) << call << " missing or out of order";
        // After a failure the mark stays where it was, so the calls that follow are still held
        // against the last good position.
        if (at > last) last = at;
    }
}

// The clip of the first sound is extracted under number 2, and start-up replaces the sound's name
// "clip0.wav" with that path. The caption comes last, after one round of messages. No frame is
// drawn yet: the first one waits for AppIdle.
TEST(ShowWindow, FullScreenStartUpRunsInOrder) {
    ShowRig rig;
    rig.Password.Platform = 1;
    TfmStndAlneScr& form = rig.Start(SceneWithSounds(64, 48, {{0, 0, 0}}), {test::ShortClip()});
    const std::string clip = rig.Temp.ClipFile(2);
    ExpectInOrder(rig.Log, {"ApplyForm 0", "Open", "SetBounds 0 0 1024 768", "MakeTopmost", "ScreenSaverRunning 1",
                            "ShowCursor 0", "Load 0 " + clip, "Volume 0 -800", "Play 0 1", "ProcessMessages",
                            "SetCaption Lake at dusk"});
    EXPECT_EQ(rig.Log.StartingWith("Blit").size(), 0u);
    EXPECT_TRUE(form.IdleHandlerInstalled());
    ASSERT_TRUE(form.Project);
    // Stretched (the default) to the screen, not proportional.
    EXPECT_EQ(form.Project->Picture->Width(), 1024);
    EXPECT_EQ(form.Project->Picture->Height(), 768);
    EXPECT_TRUE(FileExists(rig.Temp.ProjectFile()));
    EXPECT_TRUE(FileExists(clip));
    EXPECT_EQ(form.Project->Sounds[0].Name(), clip);
    EXPECT_TRUE(rig.View.Errors.empty());
}

// The form is centred on the 1024 x 768 screen: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
// The fake window's frame takes 16 pixels of width and 39 of height, which leaves a client area of
// 184 x 61 for the scene.
TEST(ShowWindow, WindowedFormIsThePicturesSizeCentredAndIgnoresInput) {
    ShowRig rig;
    TfmStndAlneScr& form = rig.Start(SceneWithSounds(200, 100, {}), {}, true);
    EXPECT_EQ(rig.Log.IndexOf("ApplyForm 1"), 0);
    EXPECT_GE(rig.Log.IndexOf("SetBounds 412 334 200 100"), 0);
    EXPECT_EQ(rig.Log.IndexOf("MakeTopmost"), -1);
    EXPECT_EQ(rig.Log.StartingWith("ShowCursor").size(), 0u);
    // The outer size is the picture's, so the scene is fitted to the smaller client area.
    EXPECT_EQ(form.Project->Picture->Width(), 184);
    EXPECT_EQ(form.Project->Picture->Height(), 61);
    // The client area has not changed here, so this resize must leave the frame at 184 x 61 and at
    // the left edge.
    form.FormResize();
    bool done = true;
    form.AppIdle(done);
    EXPECT_EQ(rig.View.LastBlitX, 0);
    EXPECT_EQ(rig.View.LastBlitW, 184);
    EXPECT_EQ(rig.View.LastBlitH, 61);
    // A resize rescales the animation to the new client area.
    rig.View.ClientW = 300;
    rig.View.ClientH = 200;
    form.FormResize();
    form.AppIdle(done);
    EXPECT_EQ(rig.View.LastBlitW, 300);
    EXPECT_EQ(rig.View.LastBlitH, 200);
    // Ten moves of 50 pixels each way are more than the five ignored ones and far beyond two
    // pixels, so full screen they would close the show. In a window neither they nor the key and
    // the button may do so.
    for (int i = 0; i < 10; ++i) form.FormMouseMove(i * 50, i * 50);
    form.FormKeyDown();
    form.FormMouseDown();
    EXPECT_FALSE(rig.View.Closed);
    EXPECT_FALSE(form.IsClosed());
}

// The place and size expected of the frame on the 1024 x 768 screen. X and Y turn negative when
// the picture is larger than the screen, so that its middle stays visible.
struct OffsetCase {
    const char* Settings;
    int X, Y, Width, Height;
};

// The scene is 1280 x 1024. Unstretched it is centred at (1024 - 1280) / 2 = -128 and (768 - 1024)
// / 2 = -128. Proportionally it is limited by the height: 768 * 1280 / 1024 = 960 wide, which
// leaves (1024 - 960) / 2 = 32 at the left. Proportional has no effect while Stretch is off, as
// the last case shows.
TEST(ShowWindow, FramesAreCentredUnlessStretchedToFill) {
    const std::vector<OffsetCase> cases = {
        {"[Config]\nStretch=0\n", -128, -128, 1280, 1024},
        {"[Config]\nStretch=1\nProportional=0\n", 0, 0, 1024, 768},
        {"[Config]\nStretch=1\nProportional=1\n", 32, 0, 960, 768},
        {"[Config]\nStretch=0\nProportional=1\n", -128, -128, 1280, 1024},
    };
    const ProjectFileData scene = SceneWithSounds(1280, 1024, {});
    for (const OffsetCase& c : cases) {
        ShowRig rig;
        rig.Settings(c.Settings);
        TfmStndAlneScr& form = rig.Start(scene, {});
        bool done = true;
        form.AppIdle(done);
        EXPECT_EQ(rig.View.LastBlitX, c.X) << c.Settings;
        EXPECT_EQ(rig.View.LastBlitY, c.Y) << c.Settings;
        EXPECT_EQ(rig.View.LastBlitW, c.Width) << c.Settings;
        EXPECT_EQ(rig.View.LastBlitH, c.Height) << c.Settings;
    }
}

// The range runs from the first row with a nonzero mask cell to the last one, 3 to 7, and takes in
// the dry rows between them. Both mask values, 1 and 2, count. Stretch is off so that the frame
// keeps the 10 rows of the mask and the row numbers can be compared directly.
TEST(ShowWindow, WithoutWeatherOnlyTheWaterRowsAreMarkedChanged) {
    ProjectFileData scene = SceneWithSounds(20, 10, {});
    scene.MaskRuns = test::RunsOf({"00000000000000000000", "00000000000000000000", "00000000000000000000",
                                   "00011111111111100000", "00000000000000000000", "00000000000000000000",
                                   "00000000000000000000", "22222222222222222222", "00000000000000000000",
                                   "00000000000000000000"});
    ShowRig rig;
    rig.Settings("[Config]\nStretch=0\n");
    TfmStndAlneScr& form = rig.Start(scene, {});
    bool done = true;
    form.AppIdle(done);
    EXPECT_EQ(rig.View.LastFirstRow, 3);
    EXPECT_EQ(rig.View.LastLastRow, 7);
    // With weather every row may change.
    scene.Weather.Kind = 2;
    scene.Weather.Count = 20;
    scene.Weather.Opacity = 9;
    scene.Weather.DropLength = 10;
    ShowRig rain;
    TfmStndAlneScr& wet = rain.Start(scene, {});
    wet.AppIdle(done);
    EXPECT_EQ(rain.View.LastFirstRow, -2);
    // The count shows that a frame was really drawn, so the row value above belongs to that frame.
    EXPECT_EQ(rain.View.Blits, 1);
}

// Full screen without weather the engine writes the water straight into memory the window offers,
// asked for before every step at the frame's place; with weather it is never asked for.
TEST(ShowWindow, FullScreenWithoutWeatherTheWaterIsWrittenIntoTheWindowsMemory) {
    // Two water rows, 3 and 4, with water in columns 2 to 17, leave dry pixels on all four sides.
    // A write that strays in any direction is therefore noticed.
    ProjectFileData scene = SceneWithSounds(20, 10, {});
    const std::string dry(20, '0');
    scene.MaskRuns = test::RunsOf({dry, dry, dry, "00111111111111111100", "00111111111111111100", dry, dry, dry, dry, dry});
    ShowRig rig;
    rig.Settings("[Config]\nStretch=0\n");
    rig.View.OfferMemory = true;
    TfmStndAlneScr& form = rig.Start(scene, {});
    bool done = true;
    form.AppIdle(done);
    ASSERT_EQ(rig.View.MemoryAsks, 1);
    EXPECT_EQ(rig.View.MemoryX, rig.View.LastBlitX);
    EXPECT_EQ(rig.View.MemoryY, rig.View.LastBlitY);
    ASSERT_EQ(rig.View.Memory.size(), 200u);
    // The memory is filled with the mark only after the first frame, so whatever differs from it
    // later was written by the second frame. The 200 pixels are the whole unstretched picture, 20
    // x 10, which is why index / 20 gives the row and index % 20 the column.
    constexpr uint32_t kMark = 0xDEADBEEF;
    std::fill(rig.View.Memory.begin(), rig.View.Memory.end(), kMark);
    form.AppIdle(done);
    EXPECT_EQ(rig.View.MemoryAsks, 2);
    EXPECT_EQ(rig.View.LastFirstRow, 3);
    EXPECT_EQ(rig.View.LastLastRow, 4);
    for (size_t i = 0; i < rig.View.Memory.size(); ++i) {
        const size_t row = i / 20;
        const size_t column = i % 20;
        const bool water = (row == 3 || row == 4) && column >= 2 && column < 18;
        // The comparison works both ways: a water pixel must have lost the mark and a dry pixel
        // must still carry it. Copying the whole frame, or whole rows, would fail here.
        EXPECT_EQ(rig.View.Memory[i] != kMark, water) << "row " << row << " column " << column;
    }
    scene.Weather.Kind = 1;
    scene.Weather.Count = 20;
    ShowRig snow;
    // Memory is on offer in this rig too, so a count of zero means that the show did not ask, not
    // that it was turned down.
    snow.View.OfferMemory = true;
    TfmStndAlneScr& white = snow.Start(scene, {});
    white.AppIdle(done);
    EXPECT_EQ(snow.View.MemoryAsks, 0);
    EXPECT_EQ(snow.View.Blits, 1);
}

// Each override contradicts the file, so a value left over from the file would show: speed 45
// against 200, a width of 64 against a stretched 1024, and no clip loaded although the scene has a
// sound and Sound is 1.
TEST(ShowWindow, OverridesReplaceTheSettingsFile) {
    ShowRig rig;
    rig.Settings("[Config]\nSpeed=200\nStretch=1\nSound=1\n");
    std::string error;
    const std::vector<std::string> flags = {"lake", "--speed", "45", "--no-stretch", "--no-sound"};
    // The loop starts at 1 because the first entry is the program's name. It relies on the call
    // moving `i` past a flag's value: "45" belongs to "--speed" and would not be taken as a flag
    // of its own.
    for (size_t i = 1; i < flags.size(); ++i) ASSERT_EQ(TakeSettingFlag(flags, i, rig.Overrides, error), FlagResult::Taken);
    TfmStndAlneScr& form = rig.Start(SceneWithSounds(64, 48, {{0, 0, 0}}), {test::ShortClip()});
    EXPECT_EQ(form.Project->Speed, 45);
    EXPECT_FALSE(form.Stretch);
    EXPECT_EQ(form.Project->Picture->Width(), 64);
    EXPECT_EQ(rig.Log.StartingWith("Load").size(), 0u);
}

// Period is the larger of 32 and WorkMs. Drawing for 20 ms leaves 12 ms to sleep, while 40 ms of
// drawing has used up the interval and nothing is added.
struct PacingCase {
    uint32_t Start;
    uint32_t WorkMs;  // what each frame's drawing costs
    uint32_t Period;  // expected time from frame to frame
};

// The millisecond counter has 32 bits and starts again at 0. From 0xFFFFFF00 it does so after 256
// ms, at the frame with index 9. From 0xFFFFFFF0 it happens between the second and the third
// frame. Pacing has to hold across that point, with neither a long sleep nor a skipped one.
TEST(ShowWindow, FramesStartAtLeast32MsApartAcrossTheCounterWrap) {
    const std::vector<PacingCase> cases = {
        {100000, 0, 32}, {100000, 20, 32}, {100000, 40, 40}, {0xFFFFFF00u, 0, 32}, {0xFFFFFFF0u, 5, 32}, {0, 0, 32},
    };
    for (const PacingCase& c : cases) {
        ShowRig rig(c.Start);
        TfmStndAlneScr& form = rig.Start(SceneWithSounds(16, 12, {}), {});
        std::vector<uint32_t> frameTicks;
        // The tick is noted before the clock advances, so it marks the start of the drawing, and
        // the advance stands for the time the drawing takes.
        rig.View.OnBlit = [&] {
            frameTicks.push_back(rig.Clock.Now());
            rig.Clock.Advance(c.WorkMs);
        };
        for (int i = 0; i < 12; ++i) {
            bool done = true;
            form.AppIdle(done);
            EXPECT_FALSE(done);
        }
        ASSERT_EQ(frameTicks.size(), 12u);
        // The first frame waits for nothing, and neither does the second: pacing sleeps at the end
        // of a frame until 32 ms have passed since the end of the one before.
        EXPECT_EQ(frameTicks[0], c.Start);
        EXPECT_EQ(static_cast<uint32_t>(frameTicks[1] - frameTicks[0]), c.WorkMs);
        for (size_t i = 2; i < frameTicks.size(); ++i) {
            // Unsigned subtraction gives the right distance across the wrap. With a start of
            // 0xFFFFFFF0 and 5 ms of work, the second frame is at 0xFFFFFFF5 and the third at
            // 0x15, and the difference is 0x20, or 32.
            EXPECT_EQ(static_cast<uint32_t>(frameTicks[i] - frameTicks[i - 1]), c.Period) << c.Start << " frame " << i;
        }
    }
}

struct MouseCase {
    std::vector<std::pair<int, int>> Moves;
    int ClosesAt;  // index of the move that closes, -1 for none
};

// Distance is taken from the previous counted move, not from the first one. Steps of two pixels
// therefore never close the show, however far they lead in total, whereas 102 to 105 does.
// Direction does not matter: 100 to 97 closes as well. A jump on the sixth move only records the
// position, since nothing has been counted before it.
TEST(ShowWindow, MouseMovesCloseAfterTheGraceAndBeyondTwoPixels) {
    const std::vector<MouseCase> cases = {
        // The first five are ignored, the sixth records, the seventh closes at 3 pixels.
        {{{0, 0}, {500, 0}, {0, 500}, {900, 900}, {10, 10}, {100, 100}, {103, 100}}, 6},
        {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 97}}, 6},
        {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {102, 98}, {104, 96}, {106, 94}, {108, 92}}, -1},
        {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {102, 100}, {105, 100}}, 7},
        {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {900, 900}}, -1},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        ShowRig rig;
        TfmStndAlneScr& form = rig.Start(SceneWithSounds(16, 12, {}), {});
        int closedAt = -1;
        for (size_t i = 0; i < cases[k].Moves.size(); ++i) {
            form.FormMouseMove(cases[k].Moves[i].first, cases[k].Moves[i].second);
            // The remaining moves are still sent after the close, so only the first index is kept.
            if (rig.View.Closed && closedAt < 0) closedAt = static_cast<int>(i);
        }
        EXPECT_EQ(closedAt, cases[k].ClosesAt) << "case " << k;
    }
}

// After the close AppIdle leaves `done` true, so the loop may rest, and draws nothing. No frame
// was asked for before it, hence the count of 0.
TEST(ShowWindow, AnyKeyOrButtonClosesTheFullScreenShow) {
    for (int which = 0; which < 2; ++which) {
        ShowRig rig;
        TfmStndAlneScr& form = rig.Start(SceneWithSounds(16, 12, {}), {});
        which == 0 ? form.FormKeyDown() : form.FormMouseDown();
        EXPECT_TRUE(rig.View.Closed);
        EXPECT_TRUE(form.IsClosed());
        bool done = true;
        form.AppIdle(done);
        EXPECT_TRUE(done);
        EXPECT_EQ(rig.View.Blits, 0);
    }
}

// UsePassword is empty when the value does not exist, and ReadThrows makes reading it fail.
// CanClose is the answer expected from the close query.
struct PasswordCase {
    const char* Name;
    int Platform;
    bool KeyOpens;
    std::optional<int32_t> UsePassword;
    bool ReadThrows;
    PasswordSystem::VerifyResult Verify;
    bool CanClose;
    std::vector<std::string> Calls;  // the password and cursor calls, in order
};

// Only a refused password keeps the show open. A missing key or value, a value that cannot be
// read, and a verifier that cannot be loaded or called all let it close, so a broken set-up cannot
// lock the user in. Once the key is open, the cursor is shown for the read and the dialog and
// hidden again before the key is closed, also when the read throws.
TEST(ShowWindow, CloseQueryAsksThePasswordVerifierOnlyWhereTheSystemWantsIt) {
    using V = PasswordSystem::VerifyResult;
    const std::string verify = "VerifyPassword C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL";
    const std::vector<PasswordCase> cases = {
        {"other platform", 2, true, 1, false, V::Refused, true, {}},
        {"no key", 1, false, 1, false, V::Refused, true, {"OpenDesktopKey", "CloseDesktopKey"}},
        {"value 0", 1, true, 0, false, V::Refused, true,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", "ShowCursor 0", "CloseDesktopKey"}},
        {"value missing", 1, true, std::nullopt, false, V::Refused, true,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", "ShowCursor 0", "CloseDesktopKey"}},
        {"value of another type", 1, true, 1, true, V::Refused, true,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", "ShowCursor 0", "CloseDesktopKey"}},
        {"refused", 1, true, 1, false, V::Refused, false,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", verify, "ShowCursor 0", "CloseDesktopKey"}},
        {"accepted", 1, true, 1, false, V::Accepted, true,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", verify, "ShowCursor 0", "CloseDesktopKey"}},
        {"no library", 1, true, 1, false, V::NotLoaded, true,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", verify, "ShowCursor 0", "CloseDesktopKey"}},
        {"no entry point", 1, true, 1, false, V::NoEntryPoint, true,
         {"OpenDesktopKey", "ShowCursor 1", "ReadUsePassword", verify, "ShowCursor 0", "CloseDesktopKey"}},
    };
    for (const PasswordCase& c : cases) {
        ShowRig rig;
        // Make is used here instead of Start, so the log holds none of the start-up calls and can
        // be compared whole.
        TfmStndAlneScr& form = rig.Make(SceneWithSounds(16, 12, {}), {});
        rig.Password.Platform = c.Platform;
        rig.Password.KeyOpens = c.KeyOpens;
        rig.Password.UsePassword = c.UsePassword;
        rig.Password.ReadThrows = c.ReadThrows;
        rig.Password.Verify = c.Verify;
        // With the grace set to 0, the 5 expected below can only come from the query. Platform 1
        // sets it even when the key does not open; other platforms leave it alone.
        form.MoveGrace = 0;
        // Starting from the opposite of the expected answer proves that the query writes the flag
        // in each case.
        bool canClose = !c.CanClose;
        form.FormCloseQuery(canClose);
        EXPECT_EQ(canClose, c.CanClose) << c.Name;
        EXPECT_EQ(rig.Log.Calls, c.Calls) << c.Name;
        EXPECT_EQ(form.MoveGrace, c.Platform == 1 ? 5 : 0) << c.Name;
    }
}

TEST(ShowWindow, ARefusedPasswordKeepsTheShowRunningAndIgnoresFiveMoves) {
    ShowRig rig;
    rig.Password.Platform = 1;
    rig.Password.Verify = PasswordSystem::VerifyResult::Refused;
    TfmStndAlneScr& form = rig.Start(SceneWithSounds(16, 12, {}), {});
    for (int i = 0; i < 6; ++i) form.FormMouseMove(400, 0);  // the sixth is counted
    form.FormKeyDown();
    EXPECT_FALSE(form.IsClosed());
    EXPECT_FALSE(rig.View.Closed);
    // The refusal has set the grace to five moves again, so the movement of a hand leaving the
    // dialog does not bring it straight back. These moves use that grace up, and the next one
    // counts.
    for (int i = 0; i < 5; ++i) form.FormMouseMove(i * 100, 0);
    EXPECT_FALSE(form.IsClosed());
    rig.Password.Verify = PasswordSystem::VerifyResult::Accepted;
    form.FormMouseMove(700, 0);  // 300 pixels from the last counted position
    EXPECT_TRUE(form.IsClosed());
}

// The separator is added only where the folder does not end in one. An empty folder gives the bare
// file name, because a leading separator would point to the root of the drive.
TEST(ShowWindow, SystemLibraryPathAddsOneSeparator) {
    EXPECT_EQ(SystemLibraryPath("C:\\WINDOWS\\SYSTEM", "PASSWORD.CPL"), "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL");
    EXPECT_EQ(SystemLibraryPath("C:\\WINDOWS\\SYSTEM\\", "PASSWORD.CPL"), "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL");
    EXPECT_EQ(SystemLibraryPath("", "PASSWORD.CPL"), "PASSWORD.CPL");
}

TEST(ShowWindow, CloseCleansUpInOrderAndLeavesNoFiles) {
    ShowRig rig;
    rig.Password.Platform = 1;
    // With a value of 0 the key is opened and read but the verifier is not asked, so the close
    // goes through.
    rig.Password.UsePassword = 0;
    // Three clips for a project that lists two sounds: the third is deleted as well.
    TfmStndAlneScr& form = rig.Start(SceneWithSounds(16, 12, {{0, 0, 0}, {2, 10, 0}}),
                                     {test::ShortClip(), test::ShortClip(), test::ShortClip()});
    // The test puts this file there itself, so that its removal on close can be seen.
    test::WriteFile(rig.Temp.WaveFile(), {1, 2, 3});
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(FileExists(rig.Temp.ClipFile(n))) << n;
    // Start-up calls are dropped so that the counts and positions below belong to the close alone.
    rig.Log.Calls.clear();
    form.FormKeyDown();
    EXPECT_TRUE(form.IsClosed());
    EXPECT_FALSE(form.IdleHandlerInstalled());
    EXPECT_FALSE(form.Engine);
    EXPECT_FALSE(form.Project);
    EXPECT_FALSE(form.SoundEffect);
    for (int n = 2; n <= 4; ++n) EXPECT_FALSE(FileExists(rig.Temp.ClipFile(n))) << n;
    EXPECT_FALSE(FileExists(rig.Temp.ProjectFile()));
    EXPECT_FALSE(FileExists(rig.Temp.WaveFile()));
    // Channels 0 and 7 are both stopped although the scene has only two sounds. Sound is stopped
    // before the device is closed, and the window goes last.
    ExpectInOrder(rig.Log, {"OpenDesktopKey", "CloseDesktopKey", "ScreenSaverRunning 0", "Stop 0", "Stop 7", "Close",
                            "CloseWindow"});
    // Once around the password read, once for good after the screensaver flag.
    ASSERT_EQ(rig.Log.Count("ShowCursor 1"), 2);
    const auto& log = rig.Log.Calls;
    // The search runs from the end because the call appears twice. base() points one past the
    // element found, so 1 is taken off again: a match at index 5 has its base at 6.
    const auto last = std::find(log.rbegin(), log.rend(), "ShowCursor 1").base() - log.begin() - 1;
    EXPECT_GT(last, rig.Log.IndexOf("ScreenSaverRunning 0"));
    EXPECT_LT(last, rig.Log.IndexOf("Stop 0"));
    // A second close request does nothing.
    const size_t calls = rig.Log.Calls.size();
    form.Close();
    EXPECT_EQ(rig.Log.Calls.size(), calls);
}

// The 3000 equal bytes hold no package. The form reports one error, installs no idle handler and
// leaves the cursor alone, and the close must not show a cursor that was never hidden.
TEST(ShowWindow, AProgramWithoutAPackageReportsItAndStillCloses) {
    ShowRig rig;
    const std::string program = test::WriteFile(rig.Dir / "Empty.scr", std::vector<uint8_t>(3000, 0x33));
    TfmStndAlneScr& form = rig.MakeFor(program, false);
    form.FormCreate();
    form.FormShow();
    ASSERT_EQ(rig.View.Errors.size(), 1u);
    EXPECT_FALSE(form.IdleHandlerInstalled());
    EXPECT_EQ(rig.Log.StartingWith("ShowCursor").size(), 0u);
    bool done = true;
    form.AppIdle(done);
    EXPECT_TRUE(done);
    form.FormMouseDown();
    EXPECT_TRUE(rig.View.Closed);
    EXPECT_EQ(rig.Log.StartingWith("ShowCursor").size(), 0u) << "the cursor was never hidden";
    EXPECT_FALSE(FileExists(rig.Temp.ProjectFile()));
}

// When a clip cannot be written to disk, its bytes are handed to the sound player directly, as
// LoadBytes with the clip's length instead of Load with a path. The scene is read and fitted as
// usual, and no error is reported.
TEST(ShowWindow, ATemporaryFolderThatTakesNoFilesLosesNothing) {
    // A folder that cannot be written (here: one that does not exist), and none at all.
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "no temporary folder" : "an unwritable temporary folder");
        ShowRig rig;
        rig.TempFolder = none ? std::string() : rig.Dir.Path() + "/missing/";
        const std::vector<uint8_t> clip = test::ShortClip();
        TfmStndAlneScr& form = rig.Start(SceneWithSounds(64, 48, {{0, 0, 0}}), {clip});
        EXPECT_TRUE(rig.View.Errors.empty());
        ASSERT_TRUE(form.Project);
        EXPECT_EQ(form.Project->Picture->Width(), 1024) << "the scene was read and fitted";
        ExpectInOrder(rig.Log, {"Open", "LoadBytes 0 " + std::to_string(clip.size()), "Volume 0 -800", "Play 0 1"});
        bool done = true;
        form.AppIdle(done);
        EXPECT_FALSE(done) << "the show runs";
        form.FormKeyDown();
        EXPECT_TRUE(rig.View.Closed);
        // Nothing was written beside the program.
        std::vector<std::string> files;
        // The listing may come in any order, which does not matter with one expected entry. A file
        // name converts to std::string by itself only where paths are made of char, as on POSIX
        // systems.
        for (const auto& entry : std::filesystem::directory_iterator(rig.Dir.Path())) files.push_back(entry.path().filename());
        EXPECT_EQ(files, std::vector<std::string>{"Lake.scr"});
    }
}

TEST(ShowWindow, ADamagedProjectGivesAnEmptySceneThatRunsAndCloses) {
    ShowRig rig;
    std::vector<uint8_t> bytes(100, 0x90);
    // The project part is only four bytes long, too short for a scene, but the package around it
    // is whole. The clip is part 2 counted from 0, the same number as in ClipFile(2).
    const auto package = BuildPackage({{'Q', 'V', '0', '6'}, {}, test::ShortClip()});
    bytes.insert(bytes.end(), package.begin(), package.end());
    TfmStndAlneScr& form = rig.MakeFor(test::WriteFile(rig.Dir / "Bad.scr", bytes), false);
    form.FormCreate();
    form.FormShow();
    bool done = true;
    for (int i = 0; i < 3; ++i) form.AppIdle(done);
    form.FormKeyDown();
    EXPECT_TRUE(rig.View.Closed);
    EXPECT_FALSE(FileExists(rig.Temp.ClipFile(2)));
}

// Both sounds have intervals of 0 and are due in the first frame. The key press arrives between
// them and frees the engine and the project while AppIdle is still running, so the frame has to
// stop without touching either.
TEST(ShowWindow, ACloseDuringTheSchedulesMessagesEndsTheFrameUntouched) {
    ShowRig rig;
    TfmStndAlneScr& form = rig.Start(SceneWithSounds(16, 12, {{2, 0, 0}, {2, 0, 0}}), {test::ShortClip(), test::ShortClip()});
    // This is set after Start because start-up processes messages as well and would already close
    // the form there.
    rig.View.OnProcessMessages = [&] { form.FormKeyDown(); };
    rig.Log.Calls.clear();
    bool done = true;
    form.AppIdle(done);
    EXPECT_TRUE(form.IsClosed());
    EXPECT_EQ(rig.View.Blits, 0);
    // Only the first due clip started: the close ended the schedule's loop.
    EXPECT_EQ(rig.Log.StartingWith("Play").size(), 1u);
}

}  // namespace
}  // namespace calmora
