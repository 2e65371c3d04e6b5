/*
 * These tests follow a run from its command line to its end: the switch and the program's
 * extension choose a mode, the entry point runs that mode, and the preview draws into a host
 * window. The fake application and its guard write to one shared log, so the order of taking the
 * guard, running and releasing it can be compared exactly. The fake preview host counts the calls
 * it gets and changes its answers after a set number of them, which plays out a window that
 * appears late or goes away without real waiting.
 */
#include <gtest/gtest.h>

#include <optional>

#include "host/SingleInstance.h"
#include "host/StandAloneScr.h"
#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"
#include "support/Fixtures.h"
#include "support/HostFakes.h"

namespace calmora {
namespace {

using test::CallLog;

// An empty Argument means that no argument is passed at all, not that an empty one is.
struct ModeCase {
    std::string Argument;  // "" for none
    std::string Program;
    RunMode Mode;
};

// "/p" and "/a" win over the extension. After them ".exe" always shows in a window, and "/s" shows
// full screen under any other extension. Configuring needs ".scr" with "/c" or no switch, and the
// rest does nothing. Only the first two characters of the switch count, so "/sx" is "/S", but "SX"
// without a slash stays "SX" and matches nothing.
TEST(RunModes, TableBySwitchAndExtension) {
    const std::vector<ModeCase> cases = {
        {"/s", "Lake.scr", RunMode::ShowFullScreen},  {"-s", "Lake.SCR", RunMode::ShowFullScreen},
        {"s", "Lake.scr", RunMode::ShowFullScreen},   {"/S:5", "Lake.scr", RunMode::ShowFullScreen},
        {"/sx", "Lake.scr", RunMode::ShowFullScreen}, {"SX", "Lake.scr", RunMode::None},
        {"", "Lake.scr", RunMode::Configure},         {"/c", "Lake.scr", RunMode::Configure},
        {"/c:1234", "Lake.scr", RunMode::Configure},  {"C", "Lake.scr", RunMode::Configure},
        {"/x", "Lake.scr", RunMode::None},            {"", "Lake.exe", RunMode::ShowWindowed},
        {"/c", "Lake.exe", RunMode::ShowWindowed},    {"/c:1234", "Lake.EXE", RunMode::ShowWindowed},
        {"/s", "Lake.exe", RunMode::ShowWindowed},    {"/x", "Lake.exe", RunMode::ShowWindowed},
        {"/s", "Lake.bin", RunMode::ShowFullScreen},  {"", "Lake.bin", RunMode::None},
        {"/c", "Lake", RunMode::None},                {"/p", "Lake.scr", RunMode::Preview},
        {"-P", "Lake.exe", RunMode::Preview},         {"p", "Lake", RunMode::Preview},
        {"/a", "Lake.scr", RunMode::ChangePassword},  {"-a", "Lake.exe", RunMode::ChangePassword},
        {"A", "Lake", RunMode::ChangePassword},       {"/s", "C:\\Savers.exe\\Lake.scr", RunMode::ShowFullScreen},
    };
    for (const ModeCase& c : cases) {
        std::vector<std::string> args = {c.Program};
        if (!c.Argument.empty()) args.push_back(c.Argument);
        EXPECT_EQ(ModeFor(ReadRunSwitch(args), UpperExtension(c.Program)), c.Mode) << c.Argument << " on " << c.Program;
    }
}

// The handle is upper-cased whole and not checked here, so "0x1a" comes out as "0X1A" and is
// refused later, when it is parsed. The extension starts at the last dot of the file name; a dot
// in a folder's name does not count.
TEST(RunModes, SwitchAndHandleAreUpperCased) {
    EXPECT_EQ(ReadRunSwitch({"x.scr", "/s:123"}), "/S");
    EXPECT_EQ(ReadRunSwitch({"x.scr", "s"}), "S");
    EXPECT_EQ(ReadRunSwitch({"x.scr"}), "");
    EXPECT_EQ(ReadHandleArgument({"x.scr", "/p", "0x1a"}), "0X1A");
    EXPECT_EQ(UpperExtension("/a.b/lake.night.scr"), ".SCR");
    EXPECT_EQ(UpperExtension("/a.b/lake"), "");
}

// The whole text has to be a number: an optional sign, then digits only, with no spaces and no
// hexadecimal. Both ends of the 64-bit range are accepted, and one beyond the upper end is refused
// instead of wrapping.
TEST(RunModes, HandlesAreStrictDecimal) {
    const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
        {"1234", 1234}, {"0", 0}, {"-5", -5}, {"+7", 7}, {"", std::nullopt}, {"12a", std::nullopt},
        {"0X1A", std::nullopt}, {" 12", std::nullopt}, {"-", std::nullopt},
        {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
        {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& [text, expected] : cases) {
        int64_t handle = 99;
        const bool ok = ParseDecimalHandle(text, handle);
        EXPECT_EQ(ok, expected.has_value()) << text;
        // EXPECT_EQ lets the test go on after a failure, so both sides are checked before the
        // expected value is read.
        if (ok && expected) {
            EXPECT_EQ(handle, *expected) << text;
        }
    }
}

// Acquire answers with whatever State holds, so State has to be set before the entry point runs.
// The log is held by reference and must outlive the guard.
class FakeGuard final : public SingleInstance {
public:
    explicit FakeGuard(CallLog& log) : log_(log) {}
    AcquireResult Acquire() override {
        log_.Add("Acquire");
        return State;
    }
    void Release() override { log_.Add("Release"); }
    AcquireResult State = AcquireResult::Acquired;

private:
    CallLog& log_;
};

// Each mode only leaves a line in the log, with its handle or text where it has one. That is
// enough to see which mode ran and what it was given.
class FakeApp final : public ScreenSaverApp {
public:
    explicit FakeApp(CallLog& log) : log_(log), guard_(log) {}
    SingleInstance& Guard() override { return guard_; }
    void ChangePassword(int64_t parent) override { log_.Add("ChangePassword " + std::to_string(parent)); }
    void RunPreview(int64_t host) override { log_.Add("Preview " + std::to_string(host)); }
    void RunShow(bool windowed) override { log_.Add(windowed ? "Show windowed" : "Show full screen"); }
    void RunConfigure() override { log_.Add("Configure"); }
    void ReportBadHandle(const std::string& text) override { log_.Add("BadHandle " + text); }
    // Guard() returns the interface, which has no State; this gives a test the fake itself.
    FakeGuard& Fake() { return guard_; }

private:
    CallLog& log_;
    FakeGuard guard_;
};

struct RunCase {
    std::vector<std::string> Args;
    SingleInstance::AcquireResult Guard;
    std::vector<std::string> Calls;
    int ExitCode;
};

// When another instance holds the guard, the run ends with code 0 and releases nothing, since it
// took nothing. A guard that is unavailable does not stop the show, and Release is still called. A
// bad handle gives code 1, again after the release. It is reported in upper case, "12x" as "12X",
// and a missing one as empty text.
TEST(RunModes, EntryPointRunsOneModeUnderTheGuard) {
    using S = SingleInstance::AcquireResult;
    const std::vector<RunCase> cases = {
        {{"Lake.scr", "/s"}, S::Acquired, {"Acquire", "Show full screen", "Release"}, 0},
        {{"Lake.scr", "/s"}, S::AlreadyRunning, {"Acquire"}, 0},
        {{"Lake.scr", "/s"}, S::Unavailable, {"Acquire", "Show full screen", "Release"}, 0},
        {{"Lake.scr"}, S::Acquired, {"Acquire", "Configure", "Release"}, 0},
        {{"Lake.exe", "/c"}, S::Acquired, {"Acquire", "Show windowed", "Release"}, 0},
        {{"Lake.scr", "SX"}, S::Acquired, {"Acquire", "Release"}, 0},
        {{"Lake.scr", "/p", "1234"}, S::Acquired, {"Acquire", "Preview 1234", "Release"}, 0},
        {{"Lake.scr", "/p", "12x"}, S::Acquired, {"Acquire", "BadHandle 12X", "Release"}, 1},
        {{"Lake.scr", "/p"}, S::Acquired, {"Acquire", "BadHandle ", "Release"}, 1},
        // The password change takes no guard, so it works while a show runs.
        {{"Lake.scr", "/a", "1234"}, S::AlreadyRunning, {"ChangePassword 1234"}, 0},
        {{"Lake.scr", "/a", "x"}, S::Acquired, {"BadHandle X"}, 1},
    };
    for (const RunCase& c : cases) {
        CallLog log;
        FakeApp app(log);
        app.Fake().State = c.Guard;
        EXPECT_EQ(StandAloneScr(c.Args, app), c.ExitCode) << c.Args.back();
        EXPECT_EQ(log.Calls, c.Calls) << c.Args.back();
    }
}

// IsVisible counts its own calls and turns true once the count exceeds VisibleAfter: with 3, the
// first three tests fail and the fourth succeeds. DestroyAfter works on message passes in the same
// way, except that the host is gone on that very pass.
class FakePreviewHost final : public PreviewTarget {
public:
    bool Exists() override { return ExistsNow; }
    bool IsVisible() override {
        ++VisibilityTests;
        return VisibleAfter >= 0 && VisibilityTests > VisibleAfter;
    }
    void ProcessMessages() override {
        ++MessagePasses;
        if (DestroyAfter >= 0 && MessagePasses >= DestroyAfter) ExistsNow = false;
    }
    int Width() override { return 152; }
    int Height() override { return 112; }
    void Draw(const Bitmap32& picture) override {
        ++Draws;
        // The picture is kept so that its size and colour can be checked after DrawPreview has
        // returned.
        Drawn.Assign(picture);
    }
    bool ExistsNow = true;
    int VisibleAfter = 0;  // -1: never
    int DestroyAfter = -1;
    int VisibilityTests = 0;
    int MessagePasses = 0;
    int Draws = 0;
    Bitmap32 Drawn;
};

// Three failed visibility tests mean three message passes before the one drawing. The 8 x 6
// picture fills the host's 152 x 112 without keeping its proportions.
TEST(Preview, WaitsForTheHostThenDrawsThePictureStretched) {
    test::TempDir dir;
    ProjectFileData project = test::SmallProject(8, 6);
    project.PictureJpeg = test::JpegOf(Bitmap32(8, 6, 0x00FF0000), 100);
    const std::string program = test::WritePackedProgram(dir / "Lake.scr", project, {test::ShortClip()});
    FakePreviewHost host;
    host.VisibleAfter = 3;
    EXPECT_TRUE(DrawPreview(host, program, dir / "~QVTemp.QVP"));
    EXPECT_EQ(host.MessagePasses, 3);
    ASSERT_EQ(host.Draws, 1);
    EXPECT_EQ(host.Drawn.Width(), 152);
    EXPECT_EQ(host.Drawn.Height(), 112);
    // JPEG is lossy, so the red value near the middle may be off by up to 3.
    EXPECT_NEAR(static_cast<int>((host.Drawn.Pixel(75, 55) >> 16) & 0xFF), 255, 3);
    EXPECT_FALSE(FileExists(dir / "~QVTemp.QVP"));
    EXPECT_FALSE(FileExists(dir / "~QVSnd2.wav"));
}

// A host that never shows would keep the wait going for ever if only visibility were tested. The
// first host goes away on the fourth message pass, the second is gone from the start, and neither
// may leave the extracted project behind.
TEST(Preview, EndsWhenTheHostGoesAwayBeforeShowing) {
    test::TempDir dir;
    const std::string program = test::WritePackedProgram(dir / "Lake.scr", test::SmallProject(), {});
    FakePreviewHost host;
    host.VisibleAfter = -1;
    host.DestroyAfter = 4;
    EXPECT_FALSE(DrawPreview(host, program, dir / "~QVTemp.QVP"));
    EXPECT_EQ(host.Draws, 0);
    FakePreviewHost never;
    never.ExistsNow = false;
    never.VisibleAfter = -1;
    EXPECT_FALSE(DrawPreview(never, program, dir / "~QVTemp.QVP"));
    EXPECT_FALSE(FileExists(dir / "~QVTemp.QVP"));
}

TEST(Preview, DrawsNothingWithoutAPackageOrAProject) {
    test::TempDir dir;
    const std::string plain = test::WriteFile(dir / "Plain.scr", std::vector<uint8_t>(5000, 0x41));
    std::vector<uint8_t> broken(200, 0x90);
    const auto package = BuildPackage({{'n', 'o', 'p', 'e'}});
    broken.insert(broken.end(), package.begin(), package.end());
    const std::string damaged = test::WriteFile(dir / "Broken.scr", broken);
    for (const std::string& program : {plain, damaged}) {
        // This host is visible at the first test, so when nothing is drawn the cause lies in the
        // program file and not in the wait.
        FakePreviewHost host;
        EXPECT_FALSE(DrawPreview(host, program, dir / "~QVTemp.QVP")) << program;
        EXPECT_EQ(host.Draws, 0);
        EXPECT_FALSE(FileExists(dir / "~QVTemp.QVP"));
    }
}

}  // namespace
}  // namespace calmora
