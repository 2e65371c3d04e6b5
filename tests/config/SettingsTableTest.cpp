// The one settings table drives the ini file, the option flags, the XScreenSaver option file and
// the dialogs' drop-down: every row reaches each of them (or is kept out on purpose).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "config/OptionFlags.h"
#include "config/Settings.h"
#include "host/ConfigLayout.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// A value of the row other than its default.
int32_t OtherValue(const SettingInfo& info) { return info.Default == info.Max ? info.Min : info.Max; }

// Sends one changed value per row through the writer, the plain ini reader, the settings reader
// and the flag parser. Because the value differs from the default, a stage that drops the row
// brings the default back and fails the test.
TEST(SettingsTable, EveryRowIsWrittenReadAndTakenAsAFlag) {
    for (const SettingInfo& info : SettingsTable) {
        SCOPED_TRACE(info.Key);
        test::TempDir dir;
        UserSettings chosen;
        // A row points to its field through BoolField when it is a Boolean and through IntField
        // otherwise, so Kind has to be checked before either pointer is used.
        if (info.Kind == SettingKind::Boolean) {
            chosen.*info.BoolField = info.Default == 0;
        } else {
            // Takes Max, or Min when Max is already the default. Monitors, with default 1 in the
            // range 0 to 2, is tried with 2.
            chosen.*info.IntField = OtherValue(info);
        }
        WriteSettings(dir / "s.ini", chosen);
        IniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(dir / "s.ini"));
        // Reads the key without ReadSettings, so that a mistake shared by the writer and the
        // settings reader cannot cancel itself out. A missing key gives -99 here, not the row's
        // default.
        EXPECT_EQ(ini.ReadInteger(kSettingsSection, info.Key, -99),
                  info.Kind == SettingKind::Boolean ? (chosen.*info.BoolField ? 1 : 0) : chosen.*info.IntField);
        const UserSettings back = ReadSettings(dir / "s.ini");
        if (info.Kind == SettingKind::Boolean) {
            EXPECT_EQ(back.*info.BoolField, chosen.*info.BoolField);
        } else {
            EXPECT_EQ(back.*info.IntField, chosen.*info.IntField);
        }

        std::vector<std::string> args;
        if (info.Kind == SettingKind::Boolean) {
            // A Boolean flag carries no value. For false, substr(2) cuts the two leading dashes
            // and --no- takes their place, so --x becomes --no-x.
            args.push_back(chosen.*info.BoolField ? FlagOf(info) : "--no-" + FlagOf(info).substr(2));
        } else {
            args = {FlagOf(info), std::to_string(OtherValue(info))};
        }
        SettingsOverrides overrides;
        std::string error;
        size_t i = 0;
        ASSERT_EQ(TakeSettingFlag(args, i, overrides, error), FlagResult::Taken) << error;
        // The overrides are laid over plain defaults, so the changed value can only have come from
        // the flag.
        const UserSettings applied = ApplyOverrides(UserSettings{}, overrides);
        if (info.Kind == SettingKind::Boolean) {
            EXPECT_EQ(applied.*info.BoolField, chosen.*info.BoolField);
        } else {
            EXPECT_EQ(applied.*info.IntField, OtherValue(info));
        }
    }
}

// Compares the ids as an ordered list, so a row that is added, lost or moved in the option file
// fails the test.
TEST(SettingsTable, TheOptionFileHoldsExactlyTheRowsMeantForIt) {
    const std::string xml = XScreenSaverOptionFile("lake");
    std::vector<std::string> ids;
    const std::regex id("id=\"([^\"]*)\"");
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), id); match != std::sregex_iterator(); ++match) {
        // Group 1 is the text between the quotes, without id= itself.
        ids.push_back((*match)[1]);
    }
    // XScreenSaver runs one hack per screen: the monitors mean nothing there. The frame rate is
    // XScreenSaver's own option.
    EXPECT_EQ(ids, (std::vector<std::string>{"speed", "stretch", "proportional", "sound", "showfps"}));
    EXPECT_FALSE(SettingOf("Monitors").InOptionFile);
}

// The numbers behind MonitorsMode are the row's default and bounds and also what the ini file
// stores, so renumbering the enum would change the meaning of saved files.
TEST(SettingsTable, MonitorsIsAChoiceOfThreeWithEachMonitorByDefault) {
    const SettingInfo& info = SettingOf("Monitors");
    EXPECT_EQ(info.Kind, SettingKind::Choice);
    EXPECT_EQ(info.Default, static_cast<int32_t>(MonitorsMode::EachFitted));
    EXPECT_EQ(info.Min, static_cast<int32_t>(MonitorsMode::PrimaryOnly));
    EXPECT_EQ(info.Max, static_cast<int32_t>(MonitorsMode::Spanned));
    ASSERT_EQ(info.Choices.size(), 3u);
    EXPECT_EQ(UserSettings{}.Monitors, info.Default);
    EXPECT_THROW(SettingOf("Nothing"), std::out_of_range);
    // The dialogs place its drop-down and caption from the layout table, below the check boxes.
    EXPECT_GT(BoxInClient(ConfigItem::MonitorsLabel).Top, BoxInClient(ConfigItem::AutoPreview).Top);
    // A larger Top lies lower in the dialog: check boxes, then the caption, then the drop-down.
    EXPECT_GT(BoxInClient(ConfigItem::Monitors).Top, BoxInClient(ConfigItem::MonitorsLabel).Top);
}

// The file reader forgives and the flag parser does not: Monitors=3 in a file reads as the default
// 1, while --monitors 3 is an error.
TEST(SettingsTable, AChoiceOutsideItsValuesReadsAsTheDefaultAndIsRefusedAsAFlag) {
    const struct {
        const char* Text;
        int32_t Expected;
    } cases[] = {{"0", 0}, {"2", 2}, {"3", 1}, {"-1", 1}, {"many", 1}, {"", 1}};
    for (const auto& c : cases) {
        test::TempDir dir;
        test::WriteText(dir / "s.ini", std::string("[Config]\nMonitors=") + c.Text + "\n");
        EXPECT_EQ(ReadSettings(dir / "s.ini").Monitors, c.Expected) << c.Text;
    }
    // 12345678901 does not fit in 32 bits, so it covers overflow as well as a value out of range.
    for (const char* bad : {"3", "-1", "x", "12345678901"}) {
        std::vector<std::string> args{"--monitors", bad};
        SettingsOverrides overrides;
        std::string error;
        size_t i = 0;
        EXPECT_EQ(TakeSettingFlag(args, i, overrides, error), FlagResult::Error) << bad;
        EXPECT_NE(error.find("--monitors"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace calmora
