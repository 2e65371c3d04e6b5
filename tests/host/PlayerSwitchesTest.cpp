/*
 * Checks how the player turns its arguments and the value of XSCREENSAVER_WINDOW into a command:
 * where to draw, which settings to override, or an error text. ParsePlayerCommand does the first
 * step. A command with the target Table goes on to ReadRunSwitch and ModeFor, which choose the run
 * mode from the switch and the program name's extension, and its overrides go to ApplyOverrides.
 * The option file's text and the window id parser are also checked directly.
 */
#include <gtest/gtest.h>

#include "host/PlayerSwitches.h"
#include "platform/FileSystem.h"

namespace calmora {
namespace {

// Env is the value of XSCREENSAVER_WINDOW, or null when it is not set.
struct TableCase {
    std::vector<std::string> Args;
    const char* Env;
    TRunMode Mode;
};

TRunMode ModeOf(const TPlayerCommand& c) { return ModeFor(ReadRunSwitch(c.TableArgs), UpperExtension(c.TableArgs[0])); }

TEST(PlayerSwitches, TheNameChoosesTheTable) {
    // Under a name without .scr, /c and /s have no effect and the scene runs in a window. With
    // .scr, no switch means Configure and /s full screen, while --fullscreen gives the same mode
    // under both names.
    const std::vector<TableCase> cases = {
        {{"/usr/bin/calmora-player"}, nullptr, TRunMode::ShowWindowed},
        {{"/usr/bin/calmora-player", "/c"}, nullptr, TRunMode::ShowWindowed},
        {{"/usr/bin/calmora-player", "/s"}, nullptr, TRunMode::ShowWindowed},
        {{"/opt/lake.scr"}, nullptr, TRunMode::Configure},
        {{"/opt/lake.SCR", "/s"}, nullptr, TRunMode::ShowFullScreen},
        {{"/opt/lake.scr", "SX"}, nullptr, TRunMode::None},
        {{"/opt/lake.scr", "/p", "1234"}, nullptr, TRunMode::Preview},
        {{"lake", "--fullscreen"}, nullptr, TRunMode::ShowFullScreen},
        {{"lake.scr", "--fullscreen"}, nullptr, TRunMode::ShowFullScreen},
        {{"lake", "--configure"}, nullptr, TRunMode::Configure},
        {{"lake", "--configure", "--speed", "45"}, nullptr, TRunMode::Configure},
        // XSCREENSAVER_WINDOW counts only when no switch is given.
        {{"lake.scr", "/s"}, "0x200001", TRunMode::ShowFullScreen},
        {{"lake", "--fullscreen"}, "0x200001", TRunMode::ShowFullScreen},
    };
    for (const TableCase& c : cases) {
        const TPlayerCommand command = ParsePlayerCommand(c.Args, c.Env);
        // Both checks stop the test before ModeOf, which reads TableArgs[0] and so needs a command
        // that was parsed for the table.
        ASSERT_TRUE(command.Error.empty()) << c.Args.back() << ": " << command.Error;
        ASSERT_EQ(command.Target, TPlayerTarget::Table) << c.Args.back();
        EXPECT_EQ(ModeOf(command), c.Mode) << c.Args[0] << " " << c.Args.back();
    }
}

// Id counts only when the target is WindowId.
struct FormCase {
    std::vector<std::string> Args;
    const char* Env;
    TPlayerTarget Target;
    uint64_t Id;
};

TEST(PlayerSwitches, XScreenSaverForms) {
    // One dash and two mean the same, and -root wins over the environment's window. Ids are given
    // in both notations: 27262981 is 0x1a00005, and 4194311 is 0x400007.
    const std::vector<FormCase> cases = {
        {{"lake", "-root"}, nullptr, TPlayerTarget::Root, 0},
        {{"lake", "--root"}, "0x400007", TPlayerTarget::Root, 0},
        {{"lake", "-window-id", "0x1a00005"}, nullptr, TPlayerTarget::WindowId, 0x1a00005},
        {{"lake", "--window-id", "27262981"}, nullptr, TPlayerTarget::WindowId, 27262981},
        {{"lake.scr"}, "0x400007", TPlayerTarget::WindowId, 0x400007},
        {{"lake"}, "4194311", TPlayerTarget::WindowId, 4194311},
        {{"lake", "-window", "-fps"}, nullptr, TPlayerTarget::NewWindow, 0},
        {{"lake", "--window"}, nullptr, TPlayerTarget::NewWindow, 0},
    };
    for (const FormCase& c : cases) {
        const TPlayerCommand command = ParsePlayerCommand(c.Args, c.Env);
        ASSERT_TRUE(command.Error.empty()) << c.Args.back() << ": " << command.Error;
        EXPECT_EQ(command.Target, c.Target) << c.Args.back();
        if (c.Target == TPlayerTarget::WindowId) {
            EXPECT_EQ(command.WindowId, c.Id) << c.Args.back();
        }
    }
    EXPECT_TRUE(ParsePlayerCommand({"lake", "-window", "-fps"}, nullptr).Fps);
    EXPECT_FALSE(ParsePlayerCommand({"lake", "-window"}, nullptr).Fps);
}

TEST(PlayerSwitches, OptionFlagsOverrideTheSettings) {
    const TPlayerCommand c = ParsePlayerCommand(
        {"lake", "-root", "--speed", "240", "--no-stretch", "--proportional", "--no-sound"}, nullptr);
    ASSERT_TRUE(c.Error.empty()) << c.Error;
    // Each value is the opposite of its flag or differs from it, so a flag that was ignored would
    // show.
    TSettings file;
    file.Speed = 60;
    file.Stretch = true;
    file.Proportional = false;
    file.Sound = true;
    const TSettings run = ApplyOverrides(file, c.Overrides);
    EXPECT_EQ(run.Speed, 240);
    EXPECT_FALSE(run.Stretch);
    EXPECT_TRUE(run.Proportional);
    EXPECT_FALSE(run.Sound);
    // Without flags the file's values stay, so an override that was not given has to be distinct
    // from one that says false.
    const TSettings untouched = ApplyOverrides(file, ParsePlayerCommand({"lake", "-root"}, nullptr).Overrides);
    EXPECT_EQ(untouched.Speed, 60);
    EXPECT_TRUE(untouched.Stretch);
    // Of two opposite flags the last one counts.
    const TPlayerCommand last = ParsePlayerCommand({"lake", "--stretch", "--no-stretch"}, nullptr);
    EXPECT_FALSE(ApplyOverrides(file, last.Overrides).Stretch);
}

TEST(PlayerSwitches, UsageErrors) {
    // /c and /s are accepted alone under such a name, but next to --fullscreen or -root they are
    // errors. Window id 0 is refused too.
    const std::vector<std::vector<std::string>> cases = {
        {"lake", "--speed"},          {"lake", "--speed", "fast"},    {"lake", "--speed", "-5"},
        {"lake", "-window-id"},       {"lake", "-window-id", "zz"},   {"lake", "-window-id", "0"},
        {"lake", "--bogus"},          {"lake", "-root", "/s"},        {"lake", "--fullscreen", "--configure"},
        {"lake", "--fullscreen", "/c"},
    };
    for (const auto& args : cases) {
        EXPECT_FALSE(ParsePlayerCommand(args, nullptr).Error.empty()) << args.back();
    }
    EXPECT_FALSE(ParsePlayerCommand({"lake"}, "window").Error.empty());
}

TEST(PlayerSwitches, TheShippedOptionFileIsTheOneTheTableMakes) {
    std::string shipped;
    ASSERT_TRUE(ReadWholeFile(std::string(CALMORA_SOURCE_DIR) + "/calmora.xml", shipped));
    // Compared as a whole: a change to the settings table that alters the generated text needs the
    // shipped file updated with it.
    EXPECT_EQ(shipped, XScreenSaverOptionFile("calmora-player"));
    // Every flag of the file is one the player takes.
    for (const TSettingInfo& info : SettingsTable) {
        // Dropping two characters removes the leading dashes, so the flag is found however the
        // file writes them.
        EXPECT_NE(shipped.find(FlagOf(info).substr(2)), std::string::npos) << info.Key;
    }
    EXPECT_TRUE(ParsePlayerCommand({"lake", "--root", "--speed", "45", "--no-stretch", "--proportional", "--no-sound", "-fps"},
                                   nullptr).Error.empty());
}

TEST(PlayerSwitches, WindowIdsInHexOrDecimal) {
    uint64_t id = 0;
    EXPECT_TRUE(ParseWindowId("0x1A00005", id));
    EXPECT_EQ(id, 0x1A00005u);
    EXPECT_TRUE(ParseWindowId("123", id));
    EXPECT_EQ(id, 123u);
    // The whole text has to be digits: an empty number, a sign, a leading space or a trailing
    // letter fails, though strtoull alone would let several of these pass. The last one is too
    // large for 64 bits.
    for (const char* bad : {"", "0x", "12a", "-5", "0x1g", " 1", "99999999999999999999999"}) {
        EXPECT_FALSE(ParseWindowId(bad, id)) << bad;
    }
}

}  // namespace
}  // namespace calmora
