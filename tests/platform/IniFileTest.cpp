/*
 * Holds IniFile to two promises: lookups follow fixed rules, and text that was not written to
 * survives byte for byte. The tests load text, read or write keys, and compare values, line
 * numbers or the whole of ToText. Lookups ignore letter case and take the first match, and writes
 * go to that same first match. Expected texts spell out each \r\n and \n because a new line must
 * fit the endings around it.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"

namespace calmora {
namespace {

TEST(IniFile, NamesIgnoreLetterCaseAndValuesParseAsTheReadersExpect) {
    IniFile ini;
    ini.LoadFromText("[CONFIG]\r\nspeed = 65\nStretch=yes\nHex=0x1F\nDollar=$ff\nNeg=-12\nBig=99999999999\n");
    EXPECT_EQ(ini.ReadInteger("config", "SPEED", 0), 65);
    // A value that isn't a number, or is too large like Big below, gives the caller's default
    // instead of a partial or wrapped result.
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
    // An existing key keeps its place and spelling, "Speed" although it was written as "speed",
    // and the new key comes last.
    EXPECT_EQ(again.KeyNames("Config"), (std::vector<std::string>{"Speed", "Mine", "Sound"}));
}

TEST(IniFile, TheTextReadIsTheTextWrittenByteForByte) {
    // The samples mix line endings, stray carriage returns, a missing final newline and a byte
    // that isn't valid UTF-8, so loading must not normalise anything.
    const char* const texts[] = {
        "",
        "\n",
        "\r\n\r\n",
        "; note\r\n\r\n[A]\r\n  x = 1  \r\n\r\n",
        "[A]\nx=1\r\n[B]\r\ny=2",
        "no newline at all",
        "[A]\r\nx=1\r\r\n\tstray\r",
        "[]\n[]\n\xaa",
    };
    for (const std::string text : texts) {
        IniFile ini;
        ini.LoadFromText(text);
        EXPECT_EQ(ini.ToText(), text);
    }
}

TEST(IniFile, ReadingKeepsItsRules) {
    IniFile ini;
    ini.LoadFromText("\n\nk=0\n[]\nk=1\n[A]\nx = 1 \r\nx=2\n[a]\ny=3\n;z=4\n[B\nw\n");
    // Keys above the first header form a section with an empty name, and "[]" opens another, hence
    // two empty names. "[B" lacks its bracket and starts no section.
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"", "", "A", "a"}));
    EXPECT_EQ(ini.ReadString("", "k", ""), "0");
    EXPECT_EQ(ini.ReadString("a", "X", ""), "1");  // the first of duplicate keys
    EXPECT_FALSE(ini.Find("A", "y"));             // only the first section of a name is read
    EXPECT_EQ(ini.KeyNames("A"), (std::vector<std::string>{"x", "x"}));

    IniFile blankStart;
    blankStart.LoadFromText("\r\n \r\n[Config]\r\n");
    // Blank lines alone before the first header don't make a nameless section.
    EXPECT_EQ(blankStart.SectionNames(), (std::vector<std::string>{"Config"}));
}

TEST(IniFile, LinesAreNumberedFromOneAsInAnEditor) {
    IniFile ini;
    ini.LoadFromText("; note\r\n\r\n[Config]\nSpeed=1\r\n\n  speed = 2\n[Other]\r\nA=1");
    EXPECT_EQ(ini.LineOfSection("config"), 3);
    EXPECT_EQ(ini.LineOf("Config", "SPEED"), 4);  // the one that is read
    EXPECT_EQ(ini.LineOf("Other", "A"), 8);
    EXPECT_EQ(ini.LineOf("Other", "B"), 0);
    EXPECT_EQ(ini.LineOf("Missing", "A"), 0);
    EXPECT_EQ(ini.LineOfSection("Missing"), 0);

    ini.WriteInteger("Config", "Sound", 1);  // goes after the last key line, 6
    EXPECT_EQ(ini.LineOf("Config", "Sound"), 7);
    EXPECT_EQ(ini.LineOfSection("Other"), 8);
    EXPECT_EQ(ini.LineOf("Other", "A"), 9);

    IniFile preamble;
    preamble.LoadFromText("a=1\n[S]\n");
    EXPECT_EQ(preamble.LineOf("", "a"), 1);
    // The keys before any header have line numbers, but their section has no header line to point
    // to, so it gives 0 like a missing one.
    EXPECT_EQ(preamble.LineOfSection(""), 0);
}

TEST(IniFile, WritingAKeyChangesOnlyItsValue) {
    IniFile ini;
    ini.LoadFromText("[Config]\r\n  Speed =\t65 ; old\t\r\nSound=\nStretch =  \nSpeed=7\n");
    ini.WriteInteger("config", "speed", 240);
    ini.WriteBool("Config", "Sound", false);
    ini.WriteBool("Config", "Stretch", true);
    // The old value runs to the last character that isn't blank, so "; old" counts as part of it
    // and goes, while the tab after it stays. An empty value is filled in behind the blanks, and
    // the second Speed is left alone.
    EXPECT_EQ(ini.ToText(), "[Config]\r\n  Speed =\t240\t\r\nSound=0\nStretch =  1\nSpeed=7\n");
    EXPECT_EQ(ini.ReadInteger("Config", "Speed", 0), 240);
}

TEST(IniFile, NewKeysFollowTheLastKeyOfTheirSection) {
    IniFile ini;
    ini.LoadFromText("[A]\r\nx=1\r\n; about B\r\n\r\n[B]\n; nothing yet\n\n[C]\r\n");
    ini.WriteString("A", "y", "2");
    ini.WriteString("B", "z", "3");
    ini.WriteString("C", "w", "4");
    // In A the key goes above the comment and blank line that lead to B. B and C have no keys, so
    // theirs go directly under the header. Each new line takes the ending used beside it: \r\n in
    // A and C, \n in B.
    EXPECT_EQ(ini.ToText(), "[A]\r\nx=1\r\ny=2\r\n; about B\r\n\r\n[B]\nz=3\n; nothing yet\n\n[C]\r\nw=4\r\n");

    IniFile preamble;
    preamble.LoadFromText("; top\n\n[S]\n");
    preamble.WriteString("", "k", "1");
    // With no key to follow, a nameless key goes below the opening comment and above the blank
    // line.
    EXPECT_EQ(preamble.ToText(), "; top\nk=1\n\n[S]\n");
}

TEST(IniFile, NewSectionsGoAtTheEndInTheFilesLineEnding) {
    IniFile lf;
    lf.LoadFromText("[A]\nx=1\r\ny=2\n");
    lf.WriteString("B", "k", "v");
    EXPECT_EQ(lf.ToText(), "[A]\nx=1\r\ny=2\n\n[B]\nk=v\n");

    IniFile unfinished;
    unfinished.LoadFromText("[A]\r\nx=1");
    unfinished.WriteString("B", "k", "v");
    unfinished.WriteString("B", "l", "w");
    // The last line had no ending, so it gets one before the section is added, and the text still
    // ends without a newline after both writes.
    EXPECT_EQ(unfinished.ToText(), "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\nl=w");

    IniFile fresh;
    fresh.WriteString("Obj0", "Left", "3");
    fresh.WriteString("Obj1", "Left", "4");
    // With no text to take an ending from, \r\n is used. The blank line separates sections, so
    // none stands before the first.
    EXPECT_EQ(fresh.ToText(), "[Obj0]\r\nLeft=3\r\n\r\n[Obj1]\r\nLeft=4\r\n");
}

}  // namespace
}  // namespace calmora
