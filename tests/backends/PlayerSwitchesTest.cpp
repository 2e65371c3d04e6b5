/*
 * Checks how the player's arguments and the XSCREENSAVER_WINDOW value become a PlayerCommand, and
 * what is then made of it. The tests hand ParsePlayerCommand a list that starts with the program
 * name, plus the variable's text or null; a refused command shows as a non-empty Error, so that is
 * looked at before fields that matter just for accepted ones. Commands with the Table target go on
 * through ReadRunSwitch and ModeFor to a run mode, and setting flags go through ApplyOverrides
 * onto the stored settings. Later tests hold the option file, the usage and the manual page
 * against SettingsTable, so these texts cannot drift from the settings unnoticed.
 */
#include <gtest/gtest.h>

#include "backends/sdl/PlayerSwitches.h"
#include "config/OptionFlags.h"
#include "platform/FileSystem.h"

namespace calmora::sdl {
namespace {

struct TableCase {
    std::vector<std::string> Args;
    const char* Env;
    RunMode Mode;
};

// Works on TableArgs, not on the arguments as typed, because the parser takes switches such as
// --verbose out first. Element 0 must be there, since its extension takes part in the choice: with
// no switch "lake.scr" configures and "lake" shows a window.
RunMode ModeOf(const PlayerCommand& c) { return ModeFor(ReadRunSwitch(c.TableArgs), UpperExtension(c.TableArgs[0])); }

// A name without the .scr extension ignores /s and /c and shows a window, but --fullscreen and
// --configure work under either name. The extension counts in upper and lower case alike, as
// "lake.SCR" shows.
TEST(PlayerSwitches, TheNameChoosesTheTable) {
    const std::vector<TableCase> cases = {
        {{"/usr/bin/calmora-player"}, nullptr, RunMode::ShowWindowed},
        {{"/usr/bin/calmora-player", "/c"}, nullptr, RunMode::ShowWindowed},
        {{"/usr/bin/calmora-player", "/s"}, nullptr, RunMode::ShowWindowed},
        {{"/opt/lake.scr"}, nullptr, RunMode::Configure},
        {{"/opt/lake.SCR", "/s"}, nullptr, RunMode::ShowFullScreen},
        {{"/opt/lake.scr", "SX"}, nullptr, RunMode::None},
        {{"/opt/lake.scr", "/p", "1234"}, nullptr, RunMode::Preview},
        {{"lake", "--fullscreen"}, nullptr, RunMode::ShowFullScreen},
        {{"lake.scr", "--fullscreen"}, nullptr, RunMode::ShowFullScreen},
        {{"lake", "--configure"}, nullptr, RunMode::Configure},
        {{"lake", "--configure", "--speed", "45"}, nullptr, RunMode::Configure},
        // XSCREENSAVER_WINDOW counts only when no switch is given.
        {{"lake.scr", "/s"}, "0x200001", RunMode::ShowFullScreen},
        {{"lake", "--fullscreen"}, "0x200001", RunMode::ShowFullScreen},
    };
    for (const TableCase& c : cases) {
        const PlayerCommand command = ParsePlayerCommand(c.Args, c.Env);
        // These are assertions because a run mode means something just for an accepted command
        // with the Table target. The first failure ends the test, and the cases after it do not
        // run.
        ASSERT_TRUE(command.Error.empty()) << c.Args.back() << ": " << command.Error;
        ASSERT_EQ(command.Target, PlayerTarget::Table) << c.Args.back();
        EXPECT_EQ(ModeOf(command), c.Mode) << c.Args[0] << " " << c.Args.back();
    }
}

struct FormCase {
    std::vector<std::string> Args;
    const char* Env;
    PlayerTarget Target;
    // Compared for the WindowId target alone; the 0 in the other rows is filler.
    uint64_t Id;
};

// An explicit --root wins over the variable. Without a switch the variable turns even "lake.scr"
// into a WindowId command, where the name alone would configure. The ids come in both notations:
// 27262981 is 0x1a00005 and 4194311 is 0x400007.
TEST(PlayerSwitches, XScreenSaverForms) {
    const std::vector<FormCase> cases = {
        {{"lake", "-root"}, nullptr, PlayerTarget::Root, 0},
        {{"lake", "--root"}, "0x400007", PlayerTarget::Root, 0},
        {{"lake", "-window-id", "0x1a00005"}, nullptr, PlayerTarget::WindowId, 0x1a00005},
        {{"lake", "--window-id", "27262981"}, nullptr, PlayerTarget::WindowId, 27262981},
        {{"lake.scr"}, "0x400007", PlayerTarget::WindowId, 0x400007},
        {{"lake"}, "4194311", PlayerTarget::WindowId, 4194311},
        {{"lake", "-window", "-fps"}, nullptr, PlayerTarget::NewWindow, 0},
        {{"lake", "--window"}, nullptr, PlayerTarget::NewWindow, 0},
    };
    for (const FormCase& c : cases) {
        const PlayerCommand command = ParsePlayerCommand(c.Args, c.Env);
        ASSERT_TRUE(command.Error.empty()) << c.Args.back() << ": " << command.Error;
        EXPECT_EQ(command.Target, c.Target) << c.Args.back();
        if (c.Target == PlayerTarget::WindowId) {
            EXPECT_EQ(command.WindowId, c.Id) << c.Args.back();
        }
    }
    EXPECT_TRUE(ParsePlayerCommand({"lake", "-window", "-fps"}, nullptr).Fps);
    EXPECT_FALSE(ParsePlayerCommand({"lake", "-window"}, nullptr).Fps);
}

TEST(PlayerSwitches, OptionFlagsOverrideTheSettings) {
    const PlayerCommand c = ParsePlayerCommand(
        {"lake", "-root", "--speed", "240", "--no-stretch", "--proportional", "--no-sound"}, nullptr);
    ASSERT_TRUE(c.Error.empty()) << c.Error;
    // Each stored value differs from what the flags ask for, so a flag that was ignored would show
    // up below.
    UserSettings file;
    file.Speed = 60;
    file.Stretch = true;
    file.Proportional = false;
    file.Sound = true;
    const UserSettings run = ApplyOverrides(file, c.Overrides);
    EXPECT_EQ(run.Speed, 240);
    EXPECT_FALSE(run.Stretch);
    EXPECT_TRUE(run.Proportional);
    EXPECT_FALSE(run.Sound);
    // Without flags the stored values must come through, so an override has to tell "not given"
    // from "given as false": Stretch stays true here, though --no-stretch turned it off above.
    const UserSettings untouched = ApplyOverrides(file, ParsePlayerCommand({"lake", "-root"}, nullptr).Overrides);
    EXPECT_EQ(untouched.Speed, 60);
    EXPECT_TRUE(untouched.Stretch);
    // Of two opposite flags the later one wins. The stored value is true, so false can come only
    // from --no-stretch.
    const PlayerCommand last = ParsePlayerCommand({"lake", "--stretch", "--no-stretch"}, nullptr);
    EXPECT_FALSE(ApplyOverrides(file, last.Overrides).Stretch);
}

// The switch may stand before, between or after the others, also right behind a window id, and
// must neither be taken for a value nor cause an error.
TEST(PlayerSwitches, VerboseGoesWithEveryForm) {
    const std::vector<std::vector<std::string>> cases = {
        {"lake", "--verbose"},
        {"lake.scr", "/s", "--verbose"},
        {"lake", "--verbose", "--fullscreen"},
        {"lake", "--configure", "--verbose"},
        {"lake", "-window-id", "0x1a00005", "--verbose", "-fps"},
        {"lake", "--verbose", "-root"},
    };
    for (const auto& args : cases) {
        const PlayerCommand c = ParsePlayerCommand(args, nullptr);
        EXPECT_TRUE(c.Error.empty()) << args.back() << ": " << c.Error;
        EXPECT_TRUE(c.Verbose) << args.back();
    }
    // The switch is not an argument of the table: the form stays the one the rest chooses.
    EXPECT_EQ(ModeOf(ParsePlayerCommand({"lake", "--verbose"}, nullptr)), RunMode::ShowWindowed);
    EXPECT_EQ(ModeOf(ParsePlayerCommand({"lake.scr", "--verbose"}, nullptr)), RunMode::Configure);
    EXPECT_FALSE(ParsePlayerCommand({"lake", "--fullscreen"}, nullptr).Verbose);
    EXPECT_NE(PlayerUsage("lake").find("--verbose"), std::string::npos);
}

// Covers a missing value, one that is not a number or is negative, window id 0, an unknown switch,
// and two forms in one command. Only the presence of an error is checked, so its wording may
// change.
TEST(PlayerSwitches, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"lake", "--speed"},          {"lake", "--speed", "fast"},    {"lake", "--speed", "-5"},
        {"lake", "-window-id"},       {"lake", "-window-id", "zz"},   {"lake", "-window-id", "0"},
        {"lake", "--bogus"},          {"lake", "-root", "/s"},        {"lake", "--fullscreen", "--configure"},
        {"lake", "--fullscreen", "/c"},
    };
    for (const auto& args : cases) {
        EXPECT_FALSE(ParsePlayerCommand(args, nullptr).Error.empty()) << args.back();
    }
    // The variable is read here because no switch is given, and text that is not a window id is an
    // error, not a reason to fall back to a window.
    EXPECT_FALSE(ParsePlayerCommand({"lake"}, "window").Error.empty());
}

// --system only qualifies --install or --uninstall, in either order, and is refused on its own.
// --verbose may go along, but a second form or a setting flag may not.
TEST(PlayerSwitches, InstallFormsTakeOnlySystem) {
    struct Case {
        std::vector<std::string> Args;
        PlayerInstall Install;
        bool System;
        bool Error;
    };
    const Case cases[] = {
        {{"lake", "--install"}, PlayerInstall::Install, false, false},
        {{"lake.scr", "--uninstall"}, PlayerInstall::Uninstall, false, false},
        {{"lake", "--system", "--install"}, PlayerInstall::Install, true, false},
        {{"lake", "--uninstall", "--system", "--verbose"}, PlayerInstall::Uninstall, true, false},
        {{"lake", "--system"}, PlayerInstall::None, true, true},
        {{"lake", "--install", "--uninstall"}, PlayerInstall::Install, false, true},
        {{"lake", "--install", "/s"}, PlayerInstall::Install, false, true},
        {{"lake", "--install", "-root"}, PlayerInstall::Install, false, true},
        {{"lake", "--install", "--speed", "40"}, PlayerInstall::Install, false, true},
    };
    for (const Case& c : cases) {
        const PlayerCommand command = ParsePlayerCommand(c.Args, nullptr);
        // Compares refusal with the expected flag, so one table holds both accepted and refused
        // commands. For refused ones the loop stops here, and the Install and System values in
        // their rows have no effect.
        EXPECT_EQ(!command.Error.empty(), c.Error) << c.Args[1] << " " << command.Error;
        if (c.Error) continue;
        EXPECT_EQ(command.Install, c.Install) << c.Args[1];
        EXPECT_EQ(command.System, c.System) << c.Args[1];
    }
    EXPECT_EQ(ParsePlayerCommand({"lake"}, nullptr).Install, PlayerInstall::None);
}

// --stop is no form of its own: it needs --wallpaper or --idle beside it, and alone it is refused.
TEST(PlayerSwitches, TheWallpaperTakesStopFpsVerboseAndTheSettingFlags) {
    struct Case {
        std::vector<std::string> Args;
        bool Stop;
        bool Error;
    };
    const Case cases[] = {
        {{"lake", "--wallpaper"}, false, false},
        {{"lake.scr", "--wallpaper", "-fps", "--verbose", "--speed", "40", "--sound"}, false, false},
        {{"lake", "--stop", "--wallpaper"}, true, false},
        {{"lake", "--stop"}, true, true},
        {{"lake", "--wallpaper", "/s"}, false, true},
        {{"lake", "--wallpaper", "--fullscreen"}, false, true},
        {{"lake", "--wallpaper", "-root"}, false, true},
        {{"lake", "--wallpaper", "--install"}, false, true},
    };
    for (const Case& c : cases) {
        const PlayerCommand command = ParsePlayerCommand(c.Args, nullptr);
        EXPECT_EQ(!command.Error.empty(), c.Error) << c.Args.back() << " " << command.Error;
        if (c.Error) continue;
        EXPECT_TRUE(command.Wallpaper);
        EXPECT_EQ(command.Stop, c.Stop);
    }
    EXPECT_EQ(ParsePlayerCommand({"lake", "--idle", "300"}, nullptr).IdleSeconds, 300);
    // With --stop the seconds may be left out, so the parser must not read the switch after --idle
    // as its number. Without --stop a missing number is an error, as is 0.
    EXPECT_TRUE(ParsePlayerCommand({"lake", "--idle", "--stop"}, nullptr).Stop);
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"lake", "--idle"}, {"lake", "--idle", "0"}, {"lake", "--idle", "soon"}, {"lake", "--idle", "5", "--wallpaper"},
             {"lake", "--idle", "5", "/s"}}) {
        EXPECT_FALSE(ParsePlayerCommand(bad, nullptr).Error.empty()) << bad.back();
    }
    // XSCREENSAVER_WINDOW does not turn a wallpaper into a hack.
    EXPECT_EQ(ParsePlayerCommand({"lake", "--wallpaper"}, "0x200001").Target, PlayerTarget::Table);
}

// The name is accepted with --wallpaper, --idle and --fullscreen, whichever comes first, and
// refused with -root and --install, even though the name itself is well formed. A missing name and
// an empty one are both errors.
TEST(PlayerSwitches, OutputNamesThePrimaryOfTheWaylandForms) {
    EXPECT_EQ(ParsePlayerCommand({"lake", "--wallpaper", "--output", "DP-2"}, nullptr).Output, "DP-2");
    EXPECT_EQ(ParsePlayerCommand({"lake", "--idle", "60", "--output", "HDMI-A-1"}, nullptr).Output, "HDMI-A-1");
    const PlayerCommand show = ParsePlayerCommand({"lake", "--output", "DP-1", "--fullscreen"}, nullptr);
    EXPECT_TRUE(show.Error.empty()) << show.Error;
    EXPECT_EQ(show.Output, "DP-1");
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"lake", "--wallpaper", "--output"}, {"lake", "--wallpaper", "--output", ""}, {"lake", "-root", "--output", "DP-1"},
             {"lake", "--install", "--output", "DP-1"}}) {
        // Prints the second argument as well, because the last one is empty in one case and "DP-1"
        // in two others.
        EXPECT_FALSE(ParsePlayerCommand(bad, nullptr).Error.empty()) << bad[1] << " " << bad.back();
    }
}

TEST(PlayerSwitches, TheShippedOptionFileIsTheOneTheTableMakes) {
    std::string shipped;
    // An assertion, since everything below reads this text. The comparison that follows is exact
    // to the byte, so a change to the settings that alters the generated text fails until
    // calmora.xml is brought in line.
    ASSERT_TRUE(ReadWholeFile(std::string(CALMORA_SOURCE_DIR) + "/calmora.xml", shipped));
    EXPECT_EQ(shipped, XScreenSaverOptionFile("calmora-player"));
    // Every flag of the file is one the player takes; a setting kept out of it is absent.
    for (const SettingInfo& info : SettingsTable) {
        // substr(2) drops the two leading dashes, so --speed is looked up as "speed". Absence is
        // tested on the whole id attribute, because the bare word might also occur in other text
        // of the file.
        if (!info.InOptionFile) {
            EXPECT_EQ(shipped.find("id=\"" + FlagOf(info).substr(2) + "\""), std::string::npos) << info.Key;
            continue;
        }
        EXPECT_NE(shipped.find(FlagOf(info).substr(2)), std::string::npos) << info.Key;
    }
    EXPECT_TRUE(ParsePlayerCommand({"lake", "--root", "--speed", "45", "--no-stretch", "--proportional", "--no-sound", "-fps"},
                                   nullptr).Error.empty());
}

// The whole string has to be a number: a bare prefix, trailing letters, a sign and a leading space
// are all refused. So is the long row of nines, which does not fit 64 bits and must not be cut
// down to the largest id.
TEST(PlayerSwitches, WindowIdsInHexOrDecimal) {
    uint64_t id = 0;
    EXPECT_TRUE(ParseWindowId("0x1A00005", id));
    EXPECT_EQ(id, 0x1A00005u);
    EXPECT_TRUE(ParseWindowId("123", id));
    EXPECT_EQ(id, 123u);
    for (const char* bad : {"", "0x", "12a", "-5", "0x1g", " 1", "99999999999999999999999"}) {
        EXPECT_FALSE(ParseWindowId(bad, id)) << bad;
    }
}

// The manual page and the usage are made from the same tables: every setting flag is in both, and
// the page is troff that starts with its title.
TEST(PlayerSwitches, ManualPageListsEverySwitchAndSetting) {
    const std::string page = PlayerManualPage();
    const std::string usage = PlayerUsage("lake");
    // rfind with position 0 can match only at the very start, so this tests how the page begins
    // without searching the rest.
    EXPECT_EQ(page.rfind(".TH CALMORA\\-PLAYER 6 ", 0), 0u);
    for (const SettingInfo& info : SettingsTable) {
        const std::string flag = FlagOf(info);
        std::string escaped;
        // In troff a plain hyphen may be set as a typographic one, so each dash of an option is
        // written with a backslash before it: --speed becomes \-\-speed.
        for (const char c : flag) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        // The bold and roman font marks enclose the whole flag, so a longer flag that merely
        // begins with the same letters does not satisfy the search.
        EXPECT_NE(page.find("\\fB" + escaped + "\\fR"), std::string::npos) << flag;
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
    }
    for (const char* word : {"/s", "/c", "/p", "\\-root", "\\-window\\-id", "\\-window", "\\-fps", "\\-\\-xscreensaver\\-xml",
                             "\\-\\-install", "\\-\\-uninstall", "\\-\\-system", "\\-\\-desktop\\-entry", "\\-\\-manual"}) {
        EXPECT_NE(page.find(std::string("\\fB") + word + "\\fR"), std::string::npos) << word;
        // The usage shows the same forms as the page's synopsis.
        std::string plain;
        // Takes the troff backslashes out again, so that \-window\-id is looked up in the usage as
        // -window-id.
        for (const char* c = word; *c != '\0'; ++c) {
            if (*c != '\\') plain += *c;
        }
        EXPECT_NE(usage.find(plain), std::string::npos) << plain;
    }
    // Troff turns an empty input line into blank space on the page, so two newlines in a row must
    // not occur.
    EXPECT_EQ(page.find("\n\n"), std::string::npos) << "an empty line in troff";
}

}  // namespace
}  // namespace calmora::sdl
