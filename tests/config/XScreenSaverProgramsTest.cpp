/*
 * Checks the editing of the programs: list in an XScreenSaver preferences file, and the texts that
 * describe the hack to the desktop and to XScreenSaver's settings. ProgramsEntry builds an entry
 * from a title and a path, AddToPrograms puts it at the end of the list, and RemoveFromPrograms
 * finds it again by the path alone, so its label or arguments may change in between. Both edits
 * work on strings and return what happened together with the whole resulting text, which is
 * compared byte for byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/DesktopEntry.h"
#include "config/OptionFlags.h"
#include "config/XScreenSaverPrograms.h"

namespace calmora {
namespace {

// Identifies our entry in the list: the full path has to match, not just the name lake.
constexpr char kPath[] = "/home/ann/.local/libexec/calmora/lake";

// The head and tail of a file as XScreenSaver writes it, around its programs: list.
const std::string kHead = "# XScreenSaver Preferences File\nmode:\t\tone\nselected:\t2\n\n";
const std::string kTail = "\n\npointerHysteresis:\t10\nlock:\t\tFalse\n";
// An entry ends in a literal backslash and n, and a further backslash at the end of the line joins
// the next line to the list. The last line has no such backslash, which ends the list. A leading
// dash marks an entry as disabled, and GL: names the visual it wants.
const std::string kList =
    "programs:\t\t\t\t\t\t\t\t      \\\n"
    "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
    "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
    "-\t\t\t\txflame --root\t\t\t\t    \\n\\\n"
    "\t\t\t\t\t\t\t\t\t      \n";
// Holds neither a joining backslash nor a line end, since these depend on where the entry lands.
// Before the daemon's closing blank line it needs both, as the last line of a list only the line
// end, and at the end of a file without one, nothing.
const std::string kOurs = "\t\t\t\t\"Lake at dusk\"  /home/ann/.local/libexec/calmora/lake --root\t\t\\n";

struct AddCase {
    const char* What;
    std::string Before;
    ProgramsChange Change;
    std::string After;   // the file after the change
    std::string Undone;  // the file after taking it out again; empty: the file as it was
};

TEST(XScreenSaverPrograms, AddingKeepsEveryOtherLine) {
    const std::string entry = ProgramsEntry("Lake at dusk", kPath);
    // When the entry becomes the list's new last line, the line before it has to gain a joining
    // backslash. Otherwise the list would end there and the entry would fall outside it. In
    // "programs: a --root" the literal \n that separates entries is missing too and is added
    // first.
    const AddCase cases[] = {
        {"the daemon's own layout: before the empty line that ends the list", kHead + kList + kTail,
         ProgramsChange::Added,
         kHead + "programs:\t\t\t\t\t\t\t\t      \\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                 "  GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n-\t\t\t\txflame --root\t\t\t\t    \\n\\\n" +
             kOurs + "\\\n\t\t\t\t\t\t\t\t\t      \n" + kTail, ""},
        {"a list written by hand: its last line goes on into the new one",
         "timeout: 0:10:00\nprograms: \"A\" a --root \\n\\\n  b --root \\n\nlock: False\n", ProgramsChange::Added,
         "timeout: 0:10:00\nprograms: \"A\" a --root \\n\\\n  b --root \\n\\\n" + kOurs + "\nlock: False\n", ""},
        {"a last entry without its \\n, in a file without a last line end", "programs: a --root", ProgramsChange::Added,
         "programs: a --root \\n\\\n" + kOurs,
         // The end the last entry lacked stays.
         "programs: a --root \\n\n"},
        {"CR LF lines", "programs: \\\r\n  a --root \\n\r\nlock: False\r\n", ProgramsChange::Added,
         "programs: \\\r\n  a --root \\n\\\r\n" + kOurs + "\r\nlock: False\r\n", ""},
        {"already there, disabled and under another label",
         "programs: a --root \\n\\\n- GL: \"Old\" '/home/ann/.local/libexec/calmora/lake' --root \\n\n",
         ProgramsChange::AlreadyThere,
         "programs: a --root \\n\\\n- GL: \"Old\" '/home/ann/.local/libexec/calmora/lake' --root \\n\n", ""},
        {"no programs: list (the daemon's built-in one applies)", "timeout: 0:10:00\nlock: False\n",
         ProgramsChange::NoList, "timeout: 0:10:00\nlock: False\n", ""},
        {"an empty file", "", ProgramsChange::NoList, "", ""},
        {"programs: inside another resource's continued lines is no list", "textLiteral: a \\\nprograms: b\n",
         ProgramsChange::NoList, "textLiteral: a \\\nprograms: b\n", ""},
    };
    for (const AddCase& c : cases) {
        const ProgramsEdit edit = AddToPrograms(c.Before, entry, kPath);
        EXPECT_EQ(edit.Change, c.Change) << c.What;
        EXPECT_EQ(edit.Text, c.After) << c.What;
        // Taking it out again gives the file as it was.
        if (c.Change == ProgramsChange::Added) {
            const ProgramsEdit undone = RemoveFromPrograms(edit.Text, kPath);
            EXPECT_EQ(undone.Change, ProgramsChange::Removed) << c.What;
            EXPECT_EQ(undone.Text, c.Undone.empty() ? c.Before : c.Undone) << c.What;
            // The second add recognises the entry by its path, so repeating the installation does
            // not list the hack twice.
            EXPECT_EQ(AddToPrograms(edit.Text, entry, kPath).Change, ProgramsChange::AlreadyThere) << c.What;
        }
    }
}

struct RemoveCase {
    const char* What;
    std::string Before;
    ProgramsChange Change;
    std::string After;
};

TEST(XScreenSaverPrograms, RemovingTakesOnlyOurEntry) {
    // A match has to end where the path ends, so lake2 is not taken for lake, while arguments
    // after it, such as --speed 50, do not hide an entry. All matching entries go, not just the
    // first. Entries are divided at the literal \n and not at line ends, so one can be cut from
    // the middle of a line.
    const RemoveCase cases[] = {
        {"the same name elsewhere is not ours",
         "programs: lake --root \\n\\\n  /usr/libexec/xscreensaver/lake --root \\n\\\n  /home/bob/.local/libexec/calmora/lake "
         "--root \\n\n",
         ProgramsChange::NotThere,
         "programs: lake --root \\n\\\n  /usr/libexec/xscreensaver/lake --root \\n\\\n  /home/bob/.local/libexec/calmora/lake "
         "--root \\n\n"},
        {"a path that only starts like ours", "programs: /home/ann/.local/libexec/calmora/lake2 --root \\n\n",
         ProgramsChange::NotThere, "programs: /home/ann/.local/libexec/calmora/lake2 --root \\n\n"},
        {"as the daemon rewrote it, and twice",
         "programs: \\\n  a --root \\n\\\n  \"Lake\" /home/ann/.local/libexec/calmora/lake --root \\n\\\n  b --root \\n\\\n"
         "-  /home/ann/.local/libexec/calmora/lake --root --speed 50 \\n\\\n\n",
         ProgramsChange::Removed, "programs: \\\n  a --root \\n\\\n  b --root \\n\\\n\n"},
        {"among others on one line", "programs: a --root \\n \"L\" /home/ann/.local/libexec/calmora/lake --root \\n b \\n\n",
         ProgramsChange::Removed, "programs: a --root \\n b \\n\n"},
        {"no list", "lock: False\n", ProgramsChange::NotThere, "lock: False\n"},
    };
    for (const RemoveCase& c : cases) {
        const ProgramsEdit edit = RemoveFromPrograms(c.Before, kPath);
        EXPECT_EQ(edit.Change, c.Change) << c.What;
        // For NotThere, After repeats Before: a list without our entry has to come back unchanged.
        EXPECT_EQ(edit.Text, c.After) << c.What;
    }
}

TEST(XScreenSaverPrograms, EntriesQuoteWhatTheShellWouldRead) {
    EXPECT_EQ(ShellWord("/home/ann/.local/libexec/calmora/lake"), "/home/ann/.local/libexec/calmora/lake");
    // Single quotes protect the space but cannot hold a single quote. The one in it's therefore
    // closes the quoting, adds an escaped quote and opens it again, which gives '\''.
    EXPECT_EQ(ShellWord("/home/Ann Lee/it's"), "'/home/Ann Lee/it'\\''s'");
    // The label stands in double quotes, so the ones inside it become single quotes. The backslash
    // and newline at its end, which would read as a continuation of the list, are dropped.
    EXPECT_EQ(ProgramsEntry("Say \"hi\"\\\n", "/h/x y"), "\"Say 'hi'\"  '/h/x y' --root");
    // An entry with a quoted path is found again by its path.
    const std::string file = "programs: a \\n\n";
    const ProgramsEdit added = AddToPrograms(file, ProgramsEntry("X", "/h/x y"), "/h/x y");
    ASSERT_EQ(added.Change, ProgramsChange::Added);
    EXPECT_EQ(RemoveFromPrograms(added.Text, "/h/x y").Text, file);
}

TEST(XScreenSaverPrograms, DesktopEntryNamesTheInstalledHack) {
    // A line break would end the value in a desktop entry, so LF and CR LF each become one space.
    const std::string entry = XScreenSaverDesktopEntry("/usr/libexec/xscreensaver/lake", "Lake\nat dusk", "Two\r\nlines");
    EXPECT_EQ(entry,
              "[Desktop Entry]\nName=Lake at dusk\nComment=Two lines\nTryExec=/usr/libexec/xscreensaver/lake\n"
              "Exec=/usr/libexec/xscreensaver/lake --root\nStartupNotify=false\nTerminal=false\nNoDisplay=true\n"
              "Type=Application\nCategories=Screensaver;\n");
    // With an empty title the name falls back to the last part of the path. Exec puts double
    // quotes around a path with a space, so that it stays one argument.
    const std::string spaced = XScreenSaverDesktopEntry("/home/a b/lake", "", "");
    EXPECT_NE(spaced.find("Name=lake\n"), std::string::npos);
    EXPECT_NE(spaced.find("Exec=\"/home/a b/lake\" --root\n"), std::string::npos);
}

// The option file says it is ISO-8859-1: a title in UTF-8 goes into it as character references.
TEST(XScreenSaverPrograms, OptionFileWritesTextBeyondAsciiAsReferences) {
    // C3 A0 encodes U+00E0, decimal 224, and E2 82 AC encodes U+20AC, decimal 8364. The lone C3 in
    // the last text starts a sequence that never finishes, so it becomes a question mark.
    const std::string xml = XScreenSaverOptionFile("lac", "Lac \xC3\xA0 l'aube \xE2\x82\xAC", "bad \xC3");
    EXPECT_NE(xml.find("_label=\"Lac &#224; l'aube &#8364;\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("bad ?"), std::string::npos);
}

}  // namespace
}  // namespace calmora
