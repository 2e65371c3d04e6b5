/*
 * Pins the basic behaviour of the settings: how the ini file's name comes from the program's path,
 * what a reader returns for absent or bad values, what a save writes, and how speed indices are
 * guarded. Reading falls back to defaults without an error, while a failed write throws
 * SettingsWriteError, so code that saves has to be ready to catch it. The tests that use the disk
 * work in temporary folders of their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "config/Settings.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

TEST(Settings, TheFileNameReplacesOnlyTheLastExtension) {
    EXPECT_EQ(SettingsFileNameFor("D:\\Savers\\Lake Scene.scr"), "D:\\Savers\\Lake Scene.ini");
    EXPECT_EQ(SettingsFileNameFor("D:\\Savers\\lake.night.scr"), "D:\\Savers\\lake.night.ini");
    // Without a dot the whole name gives way to .ini, unlike the user's file, which keeps the
    // name.
    EXPECT_EQ(SettingsFileNameFor("C:\\Savers\\saver"), "C:\\Savers\\.ini");
    EXPECT_EQ(UserSettingsFileNameFor("/usr/bin/calmora-player", "/home/u/.config/calmora/"), "/home/u/.config/calmora/calmora-player.ini");
    EXPECT_EQ(UserSettingsFileNameFor("/opt/lake.night.scr", "/c/"), "/c/lake.night.ini");
}

TEST(Settings, MissingOrMalformedValuesGiveTheDefaults) {
    test::TempDir dir;
    const UserSettings none = ReadSettings(dir / "absent.ini");
    EXPECT_EQ(none.Speed, 100);
    EXPECT_TRUE(none.Stretch);
    EXPECT_FALSE(none.Proportional);
    EXPECT_TRUE(none.Sound);

    const std::string path = test::WriteFile(dir / "s.ini", [] {
        // Speed=65 and Sound=0 are taken as they stand, while Stretch=2 and Proportional=yes have
        // to come out as their defaults, true and false. One bad value does not spoil the others.
        const std::string t = "[Config]\nSpeed=65\nStretch=2\nProportional=yes\nSound=0\n";
        return std::vector<uint8_t>(t.begin(), t.end());
    }());
    const UserSettings s = ReadSettings(path);
    EXPECT_EQ(s.Speed, 65);
    EXPECT_TRUE(s.Stretch);
    EXPECT_FALSE(s.Proportional);
    EXPECT_FALSE(s.Sound);
}

TEST(Settings, WritesTheKeysInOrderAndKeepsTheRest) {
    test::TempDir dir;
    const std::string path = test::WriteFile(dir / "s.ini", [] {
        const std::string t = "[Other]\nA=1\n[Config]\nMine=2\n";
        return std::vector<uint8_t>(t.begin(), t.end());
    }());
    // The braces fill Speed, Stretch, Proportional and Sound in that order; Monitors keeps its
    // default and is written all the same.
    WriteSettings(path, UserSettings{240, false, true, false});
    IniFile ini;
    ini.LoadFromFile(path);
    // The foreign key Mine stays first, and the new keys follow it in a fixed order.
    EXPECT_EQ(ini.KeyNames("Config"), (std::vector<std::string>{"Mine", "Speed", "Stretch", "Proportional", "Sound", "Monitors"}));
    EXPECT_EQ(ini.ReadString("Config", "Speed", ""), "240");
    EXPECT_EQ(ini.ReadString("Config", "Stretch", ""), "0");
    EXPECT_EQ(ini.ReadString("Config", "Proportional", ""), "1");
    EXPECT_EQ(ini.ReadInteger("Other", "A", 0), 1);

    WriteSettings(dir / "fresh.ini", UserSettings{});
    std::string text;
    ReadWholeFile(dir / "fresh.ini", text);
    EXPECT_EQ(text, "[Config]\r\nSpeed=100\r\nStretch=1\r\nProportional=0\r\nSound=1\r\nMonitors=1\r\n");
}

TEST(Settings, AnUnwritableFileIsReportedWithItsPath) {
    test::TempDir dir;
    // Writing to a single path does not create the missing folder, unlike the fallback to the
    // user's file.
    const std::string path = dir / "no-folder/s.ini";
    try {
        WriteSettings(path, UserSettings{});
        FAIL();
    } catch (const SettingsWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
}

TEST(Settings, TheSpeedTableAndItsGuard) {
    EXPECT_EQ(SpeedTable.size(), 21u);
    EXPECT_EQ(SpeedTable[kNeutralSpeedIndex], 100);
    EXPECT_EQ(SpeedTable[3], 45);
    // An index outside 0 to 20 gives an end value, 10 or 500, and does not read past the array.
    EXPECT_EQ(SpeedTableAt(-5), 10);
    EXPECT_EQ(SpeedTableAt(99), 500);
}

}  // namespace
}  // namespace calmora
