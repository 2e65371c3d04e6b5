#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace calmora {
namespace {

TEST(IniFile, NamesIgnoreLetterCaseAndValuesParseAsTheReadersExpect) {
    IniFile ini;
    ini.LoadFromText("[CONFIG]\r\nspeed = 65\nStretch=yes\nHex=0x1F\nDollar=$ff\nNeg=-12\nBig=99999999999\n");
    EXPECT_EQ(ini.ReadInteger("config", "SPEED", 0), 65);
    EXPECT_EQ(ini.ReadInteger("Config", "Stretch", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Config", "Hex", 0), 31);
    EXPECT_EQ(ini.ReadInteger("Config", "Dollar", 0), 255);
    EXPECT_EQ(ini.ReadInteger("Config", "Neg", 0), -12);
    EXPECT_EQ(ini.ReadInteger("Config", "Big", 3), 3);
    EXPECT_EQ(ini.ReadInteger("Other", "Speed", 4), 4);
    EXPECT_TRUE(ini.ReadBool("Config", "Hex", false));
}

TEST(IniFile, WritingAKeyKeepsEveryOtherKeySectionAndComment) {
    IniFile ini;
    ini.LoadFromText("; note\n[A]\nx=1\n[Config]\nSpeed=10\nMine=keep\n");
    ini.WriteInteger("config", "speed", 20);
    ini.WriteBool("Config", "Sound", false);
    IniFile again;
    again.LoadFromText(ini.ToText());
    EXPECT_EQ(again.ReadInteger("A", "x", 0), 1);
    EXPECT_EQ(again.ReadInteger("Config", "Speed", 0), 20);
    EXPECT_EQ(again.ReadString("Config", "Mine", ""), "keep");
    EXPECT_EQ(again.ReadString("Config", "Sound", ""), "0");
    EXPECT_NE(ini.ToText().find("; note"), std::string::npos);
    EXPECT_EQ(again.KeyNames("Config"), (std::vector<std::string>{"Speed", "Mine", "Sound"}));
}

}  // namespace
}  // namespace calmora
