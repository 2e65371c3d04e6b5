/*
 * Drives the settings dialog's form with a fake view, a fake clock and real files in a temporary
 * folder, then checks what the view was shown and what was written. A test makes a DialogRig, may
 * put a settings file in place, and calls Open, which builds the form and shows it; the file and
 * the rig's preview size have to be set before that call to count at opening. The test then calls
 * the form's handlers as a view would on a click, a change or a timer tick. Results are read from
 * the fake view's fields, its call log, the form and the files on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "host/FConfig.h"
#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"
#include "support/Fixtures.h"
#include "support/HostFakes.h"

namespace calmora {
namespace {

// The fake view keeps its Checked and Enabled states by number, so the enum values are cast once
// here to serve as indexes.
constexpr int kStretch = static_cast<int>(ConfigCheck::Stretch);
constexpr int kProportional = static_cast<int>(ConfigCheck::Proportional);
constexpr int kSound = static_cast<int>(ConfigCheck::Sound);
constexpr int kAutoPreview = static_cast<int>(ConfigCheck::AutoPreview);

// Holds all that one dialog needs, with a packed program ready to open. A test may call Open more
// than once: each call replaces the form, so references from earlier calls are dead, while the
// view, its log and the files carry over.
struct DialogRig {
    DialogRig() {
        std::filesystem::create_directories(Dir.Path() + "/temp");
        ProjectFileData scene = test::SmallProject(40, 30);
        scene.Title = "Lake at dusk";
        scene.Description = "Two lines\r\nof text";
        scene.PictureJpeg = test::JpegOf(Bitmap32(40, 30, 0x000000FF), 100);
        Program = test::WritePackedProgram(Dir / "Lake.scr", scene, {test::ShortClip()});
    }
    TfmCOnfig& Open(const std::string& program = {}) {
        ConfigEnvironment environment;
        environment.ProgramPath = program.empty() ? Program : program;
        environment.Temp.Dir = Dir.Path() + "/temp/";
        environment.SettingsPath = Ini();
        environment.UserSettingsPath = UserIni;
        // A copy for the tests, which ask it for the names of the temporary files.
        Temp = environment.Temp;
        Form = std::make_unique<TfmCOnfig>(View, Clock, environment);
        // Asked for before FormShow, so that the first still picture already has this size.
        if (PreviewWidth > 0) Form->SetPreviewSize(PreviewWidth, PreviewHeight);
        Form->FormShow();
        return *Form;
    }
    std::string Ini() const { return Dir / "Lake.ini"; }
    void Settings(const std::string& text) { test::WriteFile(Ini(), std::vector<uint8_t>(text.begin(), text.end())); }
    // Gives an empty text when there is no file, so a test that must tell a missing file from an
    // empty one also needs FileExists.
    std::string IniText() const {
        std::string text;
        ReadWholeFile(Ini(), text);
        return text;
    }

    // The order of the members matters: View takes Log when it is made, and Form, declared last,
    // is destroyed first, while the view and the clock it was given still exist.
    test::TempDir Dir;
    test::CallLog Log;
    test::FakeConfigView View{Log};
    FakeTickSource Clock{5000};
    TempNames Temp;
    std::string Program;
    std::string UserIni;  // the user's own file (Windows); empty: none
    // The size a view asks the preview to be drawn at before FormShow; 0: none asked.
    int PreviewWidth = 0;
    int PreviewHeight = 0;
    std::unique_ptr<TfmCOnfig> Form;
};

TEST(ConfigDialog, OpensWithTheDefaultsWhenThereIsNoSettingsFile) {
    DialogRig rig;
    TfmCOnfig& form = rig.Open();
    EXPECT_TRUE(rig.View.Checked[kStretch]);
    EXPECT_FALSE(rig.View.Checked[kProportional]);
    EXPECT_TRUE(rig.View.Enabled[kProportional]);
    EXPECT_TRUE(rig.View.Checked[kSound]);
    EXPECT_FALSE(rig.View.Checked[kAutoPreview]);
    EXPECT_EQ(rig.View.Position, 10);
    EXPECT_FALSE(rig.View.TimerOn);
    EXPECT_EQ(rig.View.Title, "Lake at dusk");
    EXPECT_EQ(rig.View.Description, "Two lines\r\nof text");
    // The still picture fills the whole preview image, proportions not kept.
    ASSERT_EQ(rig.View.Preview.Width(), 243);
    ASSERT_EQ(rig.View.Preview.Height(), 180);
    // At 180 high, a 40 x 30 picture in proportion would be 240 wide and leave 3 of the 243
    // columns over, so the far corner is the place to look. The margin of 3 allows for JPEG loss.
    EXPECT_NEAR(static_cast<int>(rig.View.Preview.Pixel(242, 179) & 0xFF), 255, 3);
    EXPECT_EQ(form.Project->Speed, 100);
    EXPECT_FALSE(form.TerminateRequested);
    EXPECT_TRUE(rig.View.Errors.empty());
    // No project file is left in the temp folder once the dialog is open, but the wave file stays
    // until closing; the Cancel test checks that it is gone then.
    EXPECT_FALSE(FileExists(rig.Temp.ProjectFile()));
    EXPECT_TRUE(FileExists(rig.Temp.WaveFile())) << "the first clip, for the Sound box";
    EXPECT_FALSE(FileExists(rig.Ini())) << "opening writes nothing";
}

// One settings text, the position and speed it must open with, and a piece of the file that OK
// must write when nothing was touched.
struct SpeedCase {
    const char* Settings;
    int Position;
    int ProjectSpeed;
    const char* Written;
};

TEST(ConfigDialog, StoredSpeedsPickTheTrackBarPosition) {
    // A number without a position of its own falls to the lowest: 65 opens at position 0 and runs
    // at 10. Text that is no number takes the default instead, 100 at position 10.
    const std::vector<SpeedCase> cases = {
        {"[Config]\nSpeed=10\n", 0, 10, "Speed=10"},
        {"[Config]\nSpeed=65\n", 0, 10, "Speed=10"},
        {"[Config]\nSpeed=480\n", 19, 480, "Speed=480"},
        {"[Config]\nSpeed=abc\n", 10, 100, "Speed=100"},
    };
    for (const SpeedCase& c : cases) {
        DialogRig rig;
        rig.Settings(c.Settings);
        TfmCOnfig& form = rig.Open();
        EXPECT_EQ(rig.View.Position, c.Position) << c.Settings;
        EXPECT_EQ(form.Project->Speed, c.ProjectSpeed) << c.Settings;
        // OK writes the speed of the position shown, not the text that was read, so the stored 65
        // becomes 10 even though the user changed nothing.
        form.MyButton21Click();
        EXPECT_NE(rig.IniText().find(c.Written), std::string::npos) << c.Settings;
    }
}

TEST(ConfigDialog, OkWritesTheKeysInOrderAndCloses) {
    DialogRig rig;
    rig.Settings("[Other]\nKeep=1\n");
    TfmCOnfig& form = rig.Open();
    // Position 13 is stored as speed 160. Stretch is neither in the file nor touched here, yet it
    // is written with its default 1; Auto Preview gets no line.
    form.SetSpeedPosition(13);
    form.SetChecked(ConfigCheck::Proportional, true);
    form.SetChecked(ConfigCheck::Sound, false);
    form.SetChoice(ConfigChoice::Monitors, 2);
    form.MyButton21Click();
    // The file's other lines stay as they were, and the new section takes their LF endings.
    EXPECT_EQ(rig.IniText(), "[Other]\nKeep=1\n\n[Config]\nSpeed=160\nStretch=1\nProportional=1\nSound=0\nMonitors=2\n")
        << rig.IniText();
    EXPECT_TRUE(rig.View.Closed);
    EXPECT_TRUE(form.IsClosed());
}

// The drop-down shows the stored choice of its row of the settings table, takes only the row's
// values, and OK writes what it shows.
TEST(ConfigDialog, TheMonitorsDropDownFollowsTheSettingsTable) {
    const SettingInfo& info = SettingOf("Monitors");
    // Runs from one below the lowest choice to one above the highest, so both kinds of bad stored
    // value are tried along with the good ones.
    for (int32_t stored = info.Min - 1; stored <= info.Max + 1; ++stored) {
        SCOPED_TRACE(stored);
        DialogRig rig;
        rig.Settings("[Config]\nMonitors=" + std::to_string(stored) + "\n");
        TfmCOnfig& form = rig.Open();
        // A stored value out of range falls back to the default and is not moved to the nearer
        // end.
        const int shown = stored < info.Min || stored > info.Max ? info.Default : stored;
        EXPECT_EQ(rig.View.Monitors, shown);
        form.SetChoice(ConfigChoice::Monitors, info.Max + 1);
        form.SetChoice(ConfigChoice::Monitors, info.Min - 1);
        EXPECT_EQ(form.Controls().Monitors, shown) << "a value outside the choices is ignored";
        // Picks an end of the range that differs from what is shown, so the value read back after
        // OK proves that the change was written.
        const int chosen = shown == info.Min ? info.Max : info.Min;
        form.SetChoice(ConfigChoice::Monitors, chosen);
        EXPECT_EQ(rig.View.Monitors, chosen);
        form.MyButton21Click();
        EXPECT_EQ(ReadSettings(rig.Ini()).Monitors, chosen);
    }
}

TEST(ConfigDialog, StretchEnablesProportionalAndKeepsItsState) {
    DialogRig rig;
    rig.Settings("[Config]\nProportional=1\n");
    TfmCOnfig& form = rig.Open();
    // Turning Stretch off greys Proportional but keeps its tick, and the form also asks the view
    // to move the focus to the panel. The tick is saved while greyed, so the choice is still there
    // when Stretch is turned on again.
    form.SetChecked(ConfigCheck::Stretch, false);
    EXPECT_FALSE(rig.View.Enabled[kProportional]);
    EXPECT_TRUE(rig.View.Checked[kProportional]);
    EXPECT_GE(rig.Log.IndexOf("FocusPanel"), 0);
    form.MyButton21Click();
    const UserSettings written = ReadSettings(rig.Ini());
    EXPECT_FALSE(written.Stretch);
    EXPECT_TRUE(written.Proportional);
}

TEST(ConfigDialog, CancelWritesNothing) {
    for (const bool existing : {false, true}) {
        DialogRig rig;
        if (existing) rig.Settings("[Config]\nSpeed=45\nStretch=0\n");
        const std::string before = rig.IniText();
        TfmCOnfig& form = rig.Open();
        form.SetSpeedPosition(20);
        // Inverted rather than set to a fixed value: Stretch opens ticked without a file and
        // unticked with this one, and it has to be a real change in both runs.
        form.SetChecked(ConfigCheck::Stretch, !rig.View.Checked[kStretch]);
        form.SetChecked(ConfigCheck::Proportional, true);
        form.SetChecked(ConfigCheck::Sound, false);
        form.SetChecked(ConfigCheck::AutoPreview, true);
        form.btnCancelClick();
        EXPECT_TRUE(rig.View.Closed);
        // The text alone cannot show that no file was made, since it is empty for a missing file
        // as well as for an empty one.
        EXPECT_EQ(FileExists(rig.Ini()), existing);
        EXPECT_EQ(rig.IniText(), before);
        EXPECT_FALSE(FileExists(rig.Temp.WaveFile()));
    }
}

TEST(ConfigDialog, AutoPreviewAnimatesAtTheProjectsSpeedWith32MsPacing) {
    DialogRig rig;
    rig.Settings("[Config]\nSpeed=200\n");
    TfmCOnfig& form = rig.Open();
    // Opening has already drawn stills, so frames are counted from here. Five timer calls must add
    // exactly five, which also means that starting the preview draws none by itself.
    const int stills = rig.View.PreviewUpdates;
    form.SetChecked(ConfigCheck::AutoPreview, true);
    EXPECT_TRUE(rig.View.TimerOn);
    EXPECT_EQ(form.Engine->SpeedPercent, 200);
    std::vector<uint32_t> ticks;
    // Each tick is taken before its frame, so ticks[1] - ticks[0] spans the first frame. The check
    // below starts at i = 2 and leaves that one out; from the second frame on, each step is 32 ms.
    for (int i = 0; i < 5; ++i) {
        ticks.push_back(rig.Clock.Now());
        form.tmrAnimTimer();
    }
    EXPECT_EQ(rig.View.PreviewUpdates, stills + 5);
    EXPECT_EQ(rig.View.Preview.Width(), 243);
    for (size_t i = 2; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] - ticks[i - 1], 32u);
    form.SetChecked(ConfigCheck::AutoPreview, false);
    EXPECT_FALSE(rig.View.TimerOn);
}

TEST(ConfigDialog, DrawsThePreviewAtTheSizeTheViewAsksFor) {
    DialogRig rig;
    // A dialog at 144 DPI: the preview image is 1.5 times 243 x 180.
    rig.PreviewWidth = 365;
    // 243 x 1.5 is 364.5, rounded up to 365; 180 x 1.5 is exactly 270.
    rig.PreviewHeight = 270;
    TfmCOnfig& form = rig.Open();
    ASSERT_EQ(rig.View.Preview.Width(), 365);
    ASSERT_EQ(rig.View.Preview.Height(), 270);
    EXPECT_NEAR(static_cast<int>(rig.View.Preview.Pixel(364, 269) & 0xFF), 255, 3) << "the picture fills the image";
    // The still and the running frames are both checked, as each has to follow the size asked for.
    form.SetChecked(ConfigCheck::AutoPreview, true);
    form.tmrAnimTimer();
    EXPECT_EQ(rig.View.Preview.Width(), 365);
    EXPECT_EQ(rig.View.Preview.Height(), 270);
    // Moved to a monitor of 192 DPI while the preview runs: the next frame has the new size.
    form.SetPreviewSize(486, 360);
    form.tmrAnimTimer();
    EXPECT_EQ(rig.View.Preview.Width(), 486);
    EXPECT_EQ(rig.View.Preview.Height(), 360);
    EXPECT_EQ(form.PreviewWidth(), 486);
    EXPECT_EQ(form.PreviewHeight(), 360);
}

TEST(ConfigDialog, PreviewPacingSurvivesTheCounterWrap) {
    DialogRig rig;
    // 16 ms before the 32-bit counter returns to zero: a step of 32 from here ends at 0x10, and
    // the unsigned difference is still 32. A signed or wider comparison of the two ticks would see
    // time run backwards.
    rig.Clock.Set(0xFFFFFFF0u);
    TfmCOnfig& form = rig.Open();
    form.SetChecked(ConfigCheck::AutoPreview, true);
    std::vector<uint32_t> ticks;
    for (int i = 0; i < 4; ++i) {
        form.tmrAnimTimer();
        ticks.push_back(rig.Clock.Now());
    }
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(static_cast<uint32_t>(ticks[i] - ticks[i - 1]), 32u);
}

TEST(ConfigDialog, MovingTheSpeedStopsThePreviewAndTakesEffectAtTheNextStart) {
    DialogRig rig;
    TfmCOnfig& form = rig.Open();
    form.SetChecked(ConfigCheck::AutoPreview, true);
    // Position 15 is speed 200. The project takes it at once; the engine is checked for it only
    // after the preview has been started again.
    form.SetSpeedPosition(15);
    EXPECT_FALSE(rig.View.Checked[kAutoPreview]);
    EXPECT_FALSE(rig.View.TimerOn);
    EXPECT_EQ(form.Project->Speed, 200);
    form.SetChecked(ConfigCheck::AutoPreview, true);
    EXPECT_EQ(form.Engine->SpeedPercent, 200);
    // Reset moves back to 10, which stops the preview again.
    form.SpeedButton6Click();
    EXPECT_EQ(rig.View.Position, 10);
    EXPECT_FALSE(rig.View.TimerOn);
    // Reset at 10 changes nothing and leaves a running preview running.
    form.SetChecked(ConfigCheck::AutoPreview, true);
    form.SpeedButton6Click();
    EXPECT_TRUE(rig.View.TimerOn);
    EXPECT_TRUE(rig.View.Checked[kAutoPreview]);
}

TEST(ConfigDialog, TheSoundBoxPlaysTheClipOnlyWhileThePreviewRuns) {
    DialogRig rig;
    TfmCOnfig& form = rig.Open();
    form.SetChecked(ConfigCheck::Sound, false);
    form.SetChecked(ConfigCheck::Sound, true);
    // Checked before the preview starts: so far Sound was only switched with the preview off, and
    // nothing may have played.
    EXPECT_TRUE(rig.Log.StartingWith("PlayWave").empty());
    form.SetChecked(ConfigCheck::AutoPreview, true);
    form.SetChecked(ConfigCheck::Sound, false);
    form.SetChecked(ConfigCheck::Sound, true);
    // The whole list is compared, so just one PlayWave may come from starting the preview and
    // ticking the box again together.
    EXPECT_EQ(rig.Log.StartingWith("PlayWave"), std::vector<std::string>{"PlayWave " + rig.Temp.WaveFile()});
    EXPECT_GE(rig.Log.IndexOf("StopWave"), 0);
}

TEST(ConfigDialog, AnUnwritableSettingsFileIsReportedAndTheDialogStaysOpen) {
    DialogRig rig;
    // No user's file is set in this rig, so there is nothing to fall back on and the error names
    // this path.
    std::filesystem::create_directories(rig.Ini());  // a folder where the file should be
    TfmCOnfig& form = rig.Open();
    form.MyButton21Click();
    ASSERT_EQ(rig.View.Errors.size(), 1u);
    EXPECT_EQ(rig.View.Errors[0], "Unable to write to " + rig.Ini());
    EXPECT_FALSE(rig.View.Closed);
    EXPECT_FALSE(form.IsClosed());
}

// Beside the program cannot be written (System32): OK saves the user's own file, which the next
// opening reads instead of the one beside; with neither writable, the error names the user's.
TEST(ConfigDialog, OkSavesTheUsersOwnFileWhenBesideCannotBeWritten) {
    DialogRig rig;
    rig.Settings("[Config]\nSpeed=45\n");
    // The test does not make these folders, so saving has to create them along with the file.
    rig.UserIni = rig.Dir / "AppData/Calmora/Lake.ini";
    // A read-only file beside the program cannot be told from a read-only folder here (the
    // tests may run as root): a folder in its place stops the write.
    TfmCOnfig& form = rig.Open();
    EXPECT_EQ(form.Controls().SpeedPosition, 3);
    // Swapped only after opening, because the dialog must first read Speed=45 from the file that
    // stood here.
    std::filesystem::remove(rig.Ini());
    std::filesystem::create_directories(rig.Ini());
    form.SetChecked(ConfigCheck::Sound, false);
    form.MyButton21Click();
    EXPECT_TRUE(rig.View.Errors.empty());
    EXPECT_TRUE(form.IsClosed());
    const UserSettings written = ReadSettings(rig.UserIni);
    // Never touched in the dialog: 45 came from the file beside the program, so saving to the
    // user's file carries over all settings and not just the changed ones.
    EXPECT_EQ(written.Speed, 45);
    EXPECT_FALSE(written.Sound);

    std::filesystem::remove(rig.Ini());
    // Differs from the user's file in both values, so position 3 and Sound off below can only come
    // from the user's.
    rig.Settings("[Config]\nSpeed=10\nSound=1\n");
    TfmCOnfig& again = rig.Open();
    EXPECT_EQ(again.Controls().SpeedPosition, 3);
    EXPECT_FALSE(again.Controls().Sound);

    // Neither can be written: the last file tried is named.
    std::filesystem::remove(rig.UserIni);
    std::filesystem::create_directories(rig.UserIni);
    std::filesystem::remove(rig.Ini());
    std::filesystem::create_directories(rig.Ini());
    TfmCOnfig& stuck = rig.Open();
    stuck.MyButton21Click();
    ASSERT_EQ(rig.View.Errors.size(), 1u);
    EXPECT_EQ(rig.View.Errors[0], "Unable to write to " + rig.UserIni);
    // The form is asked and not the view, because the same view also served the forms that closed
    // earlier.
    EXPECT_FALSE(stuck.IsClosed());
}

TEST(ConfigDialog, AProgramWithoutAPackageSaysSoAndEnds) {
    DialogRig rig;
    const std::string plain = test::WriteFile(rig.Dir / "Plain.scr", std::vector<uint8_t>(4000, 0x20));
    TfmCOnfig& form = rig.Open(plain);
    ASSERT_EQ(rig.View.Errors.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The size check after it requires some reason to follow the fixed text.
    EXPECT_EQ(rig.View.Errors[0].rfind("Unable to extract datafile.\n", 0), 0u) << rig.View.Errors[0];
    EXPECT_GT(rig.View.Errors[0].size(), std::string("Unable to extract datafile.\n").size());
    EXPECT_EQ(rig.View.Errors[1], "Data file corrupted.");
    EXPECT_TRUE(form.TerminateRequested);
    form.Close();
    EXPECT_TRUE(rig.View.Closed);
}

TEST(ConfigDialog, ADamagedProjectIsReported) {
    DialogRig rig;
    std::vector<uint8_t> bytes(64, 0x90);
    // The package itself is well formed, but its one entry is two bytes that make no project.
    // Extraction therefore succeeds and only loading fails, which gives one error where a program
    // without a package gives two.
    const auto package = BuildPackage({{'x', 'y'}});
    bytes.insert(bytes.end(), package.begin(), package.end());
    TfmCOnfig& form = rig.Open(test::WriteFile(rig.Dir / "Bad.scr", bytes));
    EXPECT_EQ(rig.View.Errors, std::vector<std::string>{"Data file corrupted."});
    EXPECT_TRUE(form.TerminateRequested);
}

TEST(ConfigDialog, WeatherScenesShowTheirWeatherInThePreview) {
    DialogRig rig;
    ProjectFileData scene = test::SmallProject(40, 30);
    scene.Weather.Kind = 1;
    scene.Weather.Count = 50;
    scene.Weather.SpeedIndex = 10;
    scene.Weather.Opacity = 9;
    // Packed without clips, so this also opens the dialog for a scene that has no sound.
    TfmCOnfig& form = rig.Open(test::WritePackedProgram(rig.Dir / "Snow.scr", scene, {}));
    form.SetChecked(ConfigCheck::AutoPreview, true);
    EXPECT_TRUE(form.Engine->WeatherOn);
}

TEST(ConfigDialog, ClosingTwiceCleansUpOnce) {
    DialogRig rig;
    TfmCOnfig& form = rig.Open();
    form.SetChecked(ConfigCheck::AutoPreview, true);
    form.Close();
    EXPECT_FALSE(form.Engine);
    EXPECT_FALSE(form.Project);
    EXPECT_FALSE(rig.View.TimerOn);
    // Engine and Project are already gone here. A second Close and a late timer tick must return
    // without using them and without another call to the view, so the log may not grow.
    const size_t calls = rig.Log.Calls.size();
    form.Close();
    form.tmrAnimTimer();
    EXPECT_EQ(rig.Log.Calls.size(), calls);
}

}  // namespace
}  // namespace calmora
