// The calmora tool's command lines, read by the tables of apps/calmora/CommandTable.cpp, and the
// usage text and manual page made from the same tables.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "calmora/CommandTable.h"
#include "calmora/ManualPage.h"
#include "calmora/OptionParser.h"
#include "calmora/Usage.h"

namespace calmora {
namespace {

// Throws std::logic_error and not UsageError, so a misspelled command name in a test is not caught
// by ErrorOf and mistaken for a refused line.
const Command& CommandNamed(const char* name) {
    const Command* command = FindCommand(CalmoraTool(), name);
    if (command == nullptr) throw std::logic_error(std::string("no command ") + name);
    return *command;
}

ParsedLine Parse(const char* command, const Args& args) { return ParseLine(CommandNamed(command), args); }

// The message of the UsageError that the line throws; empty when it parses.
std::string ErrorOf(const char* command, const Args& args) {
    // Only UsageError is turned into text. Another exception, such as the logic_error of
    // CommandNamed, passes through and fails the test that called.
    try {
        Parse(command, args);
    } catch (const UsageError& e) {
        return e.what();
    }
    return {};
}

// One command line that must be refused. Words holds what follows the command's name, so neither
// "calmora" nor the command itself belongs in it.
struct BadLine {
    const char* Command;
    Args Words;
    const char* Message;  // a part of the error
};

// The fixture has no state; it gives the lists below a common suite name, so that a new bad line
// needs just one more BadLine in the list that fits it.
class BadLines : public testing::TestWithParam<BadLine> {};

TEST_P(BadLines, AreUsageErrorsThatSayWhy) {
    const BadLine& bad = GetParam();
    const std::string message = ErrorOf(bad.Command, bad.Words);
    // An accepted line gives an empty message. Stopping here reports that plainly, where the
    // search below would only fail on an empty string.
    ASSERT_FALSE(message.empty()) << bad.Command << " accepted a bad line";
    EXPECT_NE(message.find(bad.Message), std::string::npos) << message;
}

// Options are looked up per command: --seed belongs to render, yet bench refuses it, and --fit
// belongs to info, yet pack refuses it. A word is not split at '=', so "--out=d" is unknown as a
// whole even though render has --out.
INSTANTIATE_TEST_SUITE_P(
    UnknownOptions, BadLines,
    testing::Values(BadLine{"info", {"s", "--bogus"}, "unknown option '--bogus' for info"},
                    BadLine{"bench", {"s", "--seed", "3"}, "unknown option '--seed' for bench"},
                    BadLine{"bench", {"s", "--speed", "50"}, "unknown option '--speed' for bench"},
                    BadLine{"render", {"s", "-o", "d", "--frames", "1", "-x"}, "unknown option '-x' for render"},
                    BadLine{"pack", {"a.ini", "-o", "out", "--fit", "2x2"}, "unknown option '--fit' for pack"},
                    BadLine{"unpack", {"s", "d", "--force"}, "unknown option '--force' for unpack"},
                    BadLine{"extract", {"s", "-t"}, "unknown option '-t' for extract"},
                    BadLine{"demo-scene", {"--out", "d"}, "unknown option '--out' for demo-scene"},
                    BadLine{"render", {"s", "--out=d", "--frames", "1"}, "unknown option '--out=d'"}));

// The option is the last word here, so nothing is left to be its value. The message repeats the
// spelling that was typed: "-o", not "--out".
INSTANTIATE_TEST_SUITE_P(
    MissingValues, BadLines,
    testing::Values(BadLine{"render", {"s", "-o", "d", "--frames"}, "--frames needs a value"},
                    BadLine{"render", {"s", "--frames", "1", "-o"}, "-o needs a value"},
                    BadLine{"info", {"s", "--fit"}, "--fit needs a value"},
                    BadLine{"pack", {"a.ini", "-o", "out", "--player"}, "--player needs a value"},
                    BadLine{"bench", {"s", "--frames"}, "--frames needs a value"}));

// -o and --out are one option, so "-o a --out b" is a repeat, and the message names the second
// spelling. Giving the same value twice is refused as well, and so is repeating a flag that takes
// no value.
INSTANTIATE_TEST_SUITE_P(
    RepeatedOptions, BadLines,
    testing::Values(BadLine{"render", {"s", "-o", "a", "--frames", "1", "-o", "b"}, "-o is given more than once"},
                    BadLine{"render", {"s", "-o", "a", "--out", "b", "--frames", "1"}, "--out is given more than once"},
                    BadLine{"info", {"s", "--proportional", "--proportional"}, "--proportional is given more than once"},
                    BadLine{"bench", {"s", "--fit", "2x2", "--fit", "3x3"}, "--fit is given more than once"},
                    BadLine{"pack", {"a.ini", "--out", "x", "--out", "x"}, "--out is given more than once"}));

// With too few words the message names just the arguments still lacking: extract without words
// needs "SCENE TARGET...", and with "s" it needs only "TARGET...". With too many, it lists what
// the command takes and quotes the first word too many, as 'e' for "unpack s d e".
INSTANTIATE_TEST_SUITE_P(
    WrongPositionalCounts, BadLines,
    testing::Values(BadLine{"info", {}, "info needs SCENE"},
                    BadLine{"info", {"a", "b"}, "info takes only SCENE, not 'b'"},
                    BadLine{"render", {"-o", "d", "--frames", "1"}, "render needs SCENE"},
                    BadLine{"bench", {"a", "b"}, "bench takes only SCENE"},
                    BadLine{"extract", {}, "extract needs SCENE TARGET..."},
                    BadLine{"extract", {"s"}, "extract needs TARGET..."},
                    BadLine{"pack", {"-o", "out"}, "pack needs SCENE.ini"},
                    BadLine{"pack", {"a.ini", "b.ini", "-o", "out"}, "pack takes only SCENE.ini"},
                    BadLine{"unpack", {"s"}, "unpack needs DIR"},
                    BadLine{"unpack", {"s", "d", "e"}, "unpack takes only SCENE DIR, not 'e'"},
                    BadLine{"demo-scene", {}, "demo-scene needs DIR"},
                    BadLine{"demo-scene", {"a", "b"}, "demo-scene takes only DIR"}));

// The message shows a required option by its short name if it has one, followed by its
// placeholder: "-o DIR" for render but "-o OUT" for pack. The other parts of these lines are in
// order, so the missing option is the one thing to complain about.
INSTANTIATE_TEST_SUITE_P(
    MissingRequiredOptions, BadLines,
    testing::Values(BadLine{"render", {"s", "--frames", "2"}, "render needs -o DIR"},
                    BadLine{"render", {"s", "-o", "d"}, "render needs --frames N"},
                    BadLine{"pack", {"a.ini", "--player", "p"}, "pack needs -o OUT"}));

// The least value depends on the option: 1 for --frames, 0 for --step-ms. "-1" after --frames is
// read as its value and fails as a number, not as an unknown option. Signs, exponents, blanks and
// an empty word are refused, and so are numbers past the upper limit, whether by one (100000001)
// or by far more digits than an int holds.
INSTANTIATE_TEST_SUITE_P(
    BadNumbers, BadLines,
    testing::Values(BadLine{"render", {"s", "-o", "r", "--frames", "zero"}, "--frames needs a whole number of at least 1, not 'zero'"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "0"}, "at least 1, not '0'"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "-1"}, "not '-1'"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "1e3"}, "not '1e3'"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "2", "--step-ms", ""}, "--step-ms needs a whole number of at least 0, not ''"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "2", "--seed", "99999999999999999999"}, "--seed needs a whole number"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "2", "--speed", "100000001"}, "--speed needs a whole number"},
                    BadLine{"bench", {"s", "--frames", " 5"}, "--frames needs a whole number"}));

// Both sides must be plain digits from 1 to 32767, with a single x between them. 4294967297 is
// 2^32 + 1: cut to 32 bits it would become 1 and pass, so the range has to be checked before the
// number is narrowed.
INSTANTIATE_TEST_SUITE_P(
    BadSizes, BadLines,
    testing::Values(BadLine{"info", {"s", "--fit", "0x5"}, "--fit needs WxH, not '0x5'"},
                    BadLine{"info", {"s", "--fit", "5x0"}, "not '5x0'"},
                    BadLine{"info", {"s", "--fit", "12"}, "not '12'"},
                    BadLine{"info", {"s", "--fit", "x3"}, "not 'x3'"},
                    BadLine{"info", {"s", "--fit", "3x"}, "not '3x'"},
                    BadLine{"info", {"s", "--fit", "-1x2"}, "not '-1x2'"},
                    BadLine{"info", {"s", "--fit", "2x-1"}, "not '2x-1'"},
                    BadLine{"info", {"s", "--fit", "+1x2"}, "not '+1x2'"},
                    BadLine{"info", {"s", "--fit", " 1x2"}, "not ' 1x2'"},
                    BadLine{"info", {"s", "--fit", "1x2x3"}, "not '1x2x3'"},
                    BadLine{"info", {"s", "--fit", "100by100"}, "not '100by100'"},
                    BadLine{"render", {"s", "-o", "r", "--frames", "1", "--fit", "32768x10"}, "not '32768x10'"},
                    BadLine{"bench", {"s", "--fit", "99999999999999999999x2"}, "not '99999999999999999999x2'"},
                    BadLine{"bench", {"s", "--fit", "2x4294967297"}, "not '2x4294967297'"}));

TEST(OptionParser, ReadsAGoodLineOfInfo) {
    const ParsedLine line = Parse("info", {"demo.qvp", "--fit", "1920x1080", "--proportional"});
    EXPECT_EQ(line.Positionals, Args{"demo.qvp"});
    // An ASSERT, because the next two lines dereference the optional.
    ASSERT_TRUE(line.SizeOf("--fit").has_value());
    EXPECT_EQ(line.SizeOf("--fit")->Width, 1920);
    EXPECT_EQ(line.SizeOf("--fit")->Height, 1080);
    EXPECT_TRUE(line.Has("--proportional"));
}

TEST(OptionParser, ReadsAGoodLineOfExtract) {
    // An empty argument passes over an entry; "--" lets a target start with a hyphen.
    const ParsedLine line = Parse("extract", {"Lake.scr", "p.qvp", "", "s2.wav", "--", "-s3.wav"});
    // Six words give five positionals: "--" itself is dropped, while the empty word keeps its
    // place in the order.
    EXPECT_EQ(line.Positionals, (Args{"Lake.scr", "p.qvp", "", "s2.wav", "-s3.wav"}));
}

TEST(OptionParser, ReadsAGoodLineOfRender) {
    // The scene stands between options, since positionals and options may be mixed. --out is given
    // in its long form and the size with a capital X.
    const ParsedLine line = Parse("render", {"--seed", "5", "snow.qvp", "--out", "r1", "--frames", "3", "--gif", "r1.gif",
                                             "--step-ms", "0", "--speed", "250", "--fit", "400X300", "--no-weather"});
    EXPECT_EQ(line.Positionals, Args{"snow.qvp"});
    EXPECT_EQ(line.Text("--out"), "r1");
    // The fallback -1 is a value that the line could not have given, so an option that was not
    // read shows up. This matters most for --step-ms, where a given 0 must differ from an absent
    // option.
    EXPECT_EQ(line.Number("--frames", -1), 3);
    EXPECT_EQ(line.Number("--seed", -1), 5);
    EXPECT_EQ(line.Number("--step-ms", -1), 0);
    EXPECT_EQ(line.Number("--speed", -1), 250);
    EXPECT_EQ(line.Text("--gif"), "r1.gif");
    EXPECT_EQ(line.SizeOf("--fit")->Width, 400);
    EXPECT_EQ(line.SizeOf("--fit")->Height, 300);
    EXPECT_TRUE(line.Has("--no-weather"));
    // False and no exception: render has this option, it is just not on the line.
    EXPECT_FALSE(line.Has("--proportional"));
}

TEST(OptionParser, ReadsAGoodLineOfBench) {
    const ParsedLine line = Parse("bench", {"demo.qvp", "--frames", "20"});
    EXPECT_EQ(line.Positionals, Args{"demo.qvp"});
    // The default belongs to the caller: the second argument is returned only when the option is
    // absent. With "--frames 20" the 300 is ignored; without it, as two lines below, 300 comes
    // back.
    EXPECT_EQ(line.Number("--frames", 300), 20);
    EXPECT_FALSE(line.SizeOf("--fit").has_value());
    EXPECT_EQ(Parse("bench", {"demo.qvp"}).Number("--frames", 300), 300);
}

TEST(OptionParser, ReadsAGoodLineOfPack) {
    const ParsedLine line = Parse("pack", {"demo/scene.ini", "--player", "player.exe", "-o", "Lake.scr"});
    EXPECT_EQ(line.Positionals, Args{"demo/scene.ini"});
    EXPECT_EQ(line.Text("--player"), "player.exe");
    // Given as -o but asked for by the long name, under which both spellings are found.
    EXPECT_EQ(line.Text("--out"), "Lake.scr");
    EXPECT_EQ(Parse("pack", {"--out", "a.qvp", "scene.ini"}).Text("--out"), "a.qvp");
    // An absent text option reads as an empty string, not as an error.
    EXPECT_EQ(Parse("pack", {"scene.ini", "-o", "a.qvp"}).Text("--player"), "");
}

TEST(OptionParser, ReadsAGoodLineOfUnpackAndDemoScene) {
    EXPECT_EQ(Parse("unpack", {"Lake.scr", "un"}).Positionals, (Args{"Lake.scr", "un"}));
    EXPECT_EQ(Parse("demo-scene", {"demo"}).Positionals, Args{"demo"});
    EXPECT_EQ(Parse("demo-scene", {"-"}).Positionals, Args{"-"});  // a lone hyphen is a name
}

// The word after an option that takes a value is consumed unseen, even if it looks like an option.
// "-o --player" therefore sets --out to "--player" and does not complain that a value is missing.
TEST(OptionParser, AnOptionsValueIsTakenAsItIs) {
    EXPECT_EQ(Parse("render", {"s", "-o", "-", "--frames", "1"}).Text("--out"), "-");
    EXPECT_EQ(Parse("pack", {"s.ini", "-o", "--player"}).Text("--out"), "--player");
}

// Once help is asked for, the rest goes unchecked: render lacks its scene and both required
// options here, and --bogus after -h is not refused.
TEST(OptionParser, HelpStopsTheReading) {
    EXPECT_TRUE(Parse("render", {"--help"}).HelpWanted);
    EXPECT_TRUE(Parse("info", {"-h", "--bogus"}).HelpWanted);
    EXPECT_FALSE(Parse("info", {"s"}).HelpWanted);
}

// The wrong name is in the calling code and not in the user's line, so this is a logic_error. Has
// returning false, or Number its fallback, would hide the slip.
TEST(OptionParser, AskingForAnOptionTheCommandLacksIsAProgrammingError) {
    const ParsedLine line = Parse("bench", {"s"});
    EXPECT_THROW(line.Has("--seed"), std::logic_error);
    EXPECT_THROW(line.Number("--speed", 0), std::logic_error);
}

// The second argument of ParseWholeNumber is the least value accepted, so "0" passes with 0 and
// fails with 1. The upper limit, 100000000, is itself accepted. Leading zeros do not make a number
// octal: "007" is 7.
TEST(OptionParser, SizesAndNumbersAtTheirLimits) {
    EXPECT_TRUE(ParseSize("1x1").has_value());
    EXPECT_TRUE(ParseSize("32767X32767").has_value());
    EXPECT_EQ(ParseSize("007x9")->Width, 7);
    EXPECT_FALSE(ParseSize("").has_value());
    EXPECT_FALSE(ParseSize("x").has_value());
    EXPECT_EQ(ParseWholeNumber("100000000", 0), 100000000);
    EXPECT_FALSE(ParseWholeNumber("100000001", 0).has_value());
    EXPECT_EQ(ParseWholeNumber("0", 0), 0);
    EXPECT_FALSE(ParseWholeNumber("0", 1).has_value());
}

TEST(CommandTables, EveryCommandHasItsParts) {
    const Tool& tool = CalmoraTool();
    // Together with the ten names below, the count makes a command that is not listed fail. Adding
    // a command means changing both.
    ASSERT_EQ(tool.Commands.size(), 10u);
    for (const char* name : {"info", "extract", "render", "bench", "video", "web", "pack", "unpack", "demo-scene", "studio"}) {
        EXPECT_NE(FindCommand(tool, name), nullptr) << name;
    }
    for (const Command& command : tool.Commands) {
        EXPECT_NE(*command.Summary, '\0') << command.Name;
        for (const Positional& positional : command.Positionals) EXPECT_NE(*positional.Help, '\0') << positional.Name;
        for (const Option& option : command.Options) {
            EXPECT_NE(*option.Help, '\0') << option.Name;
            // Holds in both directions: a flag without a value has an empty placeholder, and an
            // option with a value has a placeholder to show in the synopsis.
            EXPECT_EQ(option.Kind == ValueKind::None, *option.Placeholder == '\0') << option.Name;
        }
    }
}

TEST(Usage, ListsEveryCommandAndEveryOption) {
    const Tool& tool = CalmoraTool();
    const std::string usage = ToolUsage(tool);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(usage.rfind("usage: calmora COMMAND", 0), 0u);
    for (const Command& command : tool.Commands) {
        // Looked for word by word, because a long synopsis such as render's does not fit the 79
        // columns checked below and has to be broken over lines.
        for (const std::string& word : SynopsisWords(command)) EXPECT_NE(usage.find(word), std::string::npos) << word;
        const std::string help = CommandHelp(tool, command);
        for (const Option& option : command.Options) EXPECT_NE(help.find(option.Name), std::string::npos) << option.Name;
        EXPECT_EQ(CommandUsage(tool, command).rfind(std::string("usage: calmora ") + command.Name, 0), 0u);
    }
    // The order is positionals, then required options without brackets, then optional ones in
    // brackets. A flag shows no placeholder.
    EXPECT_EQ(Synopsis(CommandNamed("render")),
              "render SCENE -o DIR --frames N [--step-ms MS] [--speed PCT] [--fit WxH] [--proportional] [--seed S] "
              "[--no-weather] [--gif FILE]");
}

TEST(Usage, LinesStayWithinEightyColumns) {
    const Tool& tool = CalmoraTool();
    std::string all = ToolUsage(tool);
    // The three texts are joined and then cut into lines again, so one loop measures them
    // together.
    for (const Command& command : tool.Commands) all += CommandUsage(tool, command) + CommandHelp(tool, command);
    std::istringstream lines(all);
    // size() counts bytes and leaves out the newline, so a line may fill 79 columns and the last
    // one stays free.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(Usage, TheReadmeShowsEverySynopsis) {
    // Read from the source tree, so the test needs that folder when it runs. If the file cannot be
    // opened, the text stays empty and the searches below fail.
    std::ifstream in(std::string(CALMORA_SOURCE_DIR) + "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    for (const Command& command : CalmoraTool().Commands) {
        // The whole synopsis must stand unbroken between backticks. A change to an option in the
        // tables therefore calls for the same change in the README.
        const std::string shown = "`calmora " + Synopsis(command) + "`";
        EXPECT_NE(readme.str().find(shown), std::string::npos) << shown;
    }
}

// The page as a reader sees the words: troff's escapes for hyphens and fonts taken out.
std::string Plain(const std::string& page) {
    // Copies the page character by character and passes over the escapes, so that "\fB\-\-fit\fR"
    // becomes "--fit". Near the end compare() sees a shorter piece, which does not match, so it
    // never reads past the page.
    std::string out;
    for (size_t i = 0; i < page.size(); ++i) {
        if (page.compare(i, 2, "\\-") == 0) {
            out += '-';
            ++i;
        } else if (page.compare(i, 3, "\\fB") == 0 || page.compare(i, 3, "\\fI") == 0 || page.compare(i, 3, "\\fR") == 0) {
            // Two here and one from the loop skip the three characters of a font change.
            i += 2;
        } else if (page.compare(i, 2, "\\&") == 0) {
            // "\&" prints nothing in troff, so it leaves nothing in the text.
            ++i;
        } else {
            out += page[i];
        }
    }
    return out;
}

TEST(ManualPage, HoldsEveryCommandArgumentAndOption) {
    const Tool& tool = CalmoraTool();
    const std::string page = ManualPage(tool);
    EXPECT_EQ(page.rfind(".TH CALMORA 1", 0), 0u);
    for (const char* section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH COMMANDS", ".SH EXIT STATUS"}) {
        EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    const std::string plain = Plain(page);
    for (const Command& command : tool.Commands) {
        EXPECT_NE(plain.find(std::string(".SS ") + command.Name), std::string::npos) << command.Name;
        for (const Positional& positional : command.Positionals) {
            EXPECT_NE(plain.find(positional.Name), std::string::npos) << positional.Name;
        }
        for (const Option& option : command.Options) {
            // Builds the heading of an option as the page shows it, for example "-o, --out DIR"
            // for render. An option without a short name starts with the long one, and a flag ends
            // there.
            std::string entry = option.Short != nullptr ? std::string(option.Short) + ", " + option.Name : option.Name;
            if (option.Kind != ValueKind::None) entry += std::string(" ") + option.Placeholder;
            EXPECT_NE(plain.find(entry), std::string::npos) << command.Name << ": " << entry;
        }
    }
    // Text lines: no hyphen that troff could print as a hyphenation dash, none read as a request.
    std::istringstream lines(page);
    // This goes over the raw page, not the plain text, because the escapes are what is checked.
    for (std::string line; std::getline(lines, line);) {
        // Lines starting with a period are troff requests, and their hyphens are exempt.
        if (!line.empty() && line[0] == '.') continue;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '-') {
                EXPECT_TRUE(i > 0 && line[i - 1] == '\\') << line;
            }
        }
        // troff takes a leading apostrophe for the start of a request too, so a text line that
        // begins with one would not be printed.
        if (!line.empty() && line[0] == '\'') ADD_FAILURE() << line;
    }
}

}  // namespace
}  // namespace calmora
