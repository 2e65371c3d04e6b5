// The `programs:` list of XScreenSaver's per-user file (~/.xscreensaver): one hack added to it or
// taken out of it, every other line kept byte for byte.
//
// The list is one resource whose value runs over continued lines (a line ending in a backslash
// goes on in the next); its entries are separated by the two characters backslash and n. An entry
// is `[-] [VISUAL:] ["Label"] COMMAND ARGS`, a leading '-' meaning disabled. The daemon runs a
// command with shell characters through /bin/sh, so a program path is written as one shell word.
#pragma once
#include <string>

namespace calmora {

// `path` as one word of /bin/sh: as it is when it needs no quoting, else in single quotes.
std::string ShellWord(const std::string& path);

// The entry of a hack: `"Label"  PROGRAM --root` (the label's double quotes become single ones).
std::string ProgramsEntry(const std::string& label, const std::string& programPath);

enum class ProgramsChange {
    Added,        // the entry is the new last one of the list
    Removed,      // every entry that runs the program is gone
    AlreadyThere, // an entry runs the program already: nothing changed
    NotThere,     // no entry runs the program: nothing changed
    NoList,       // the file has no programs: list (the daemon then uses its built-in one)
};

struct ProgramsEdit {
    ProgramsChange Change;
    std::string Text;  // the file's new content (the old one when nothing changed)
};

// Appends `entry` to the last programs: list of `file` unless an entry already runs `programPath`
// (enabled or not, whatever its label). The line before it gets the continuation it needs and
// nothing else changes; a file without a programs: list is left alone (a list of one program
// would hide every other hack).
ProgramsEdit AddToPrograms(const std::string& file, const std::string& entry, const std::string& programPath);

// Takes out every entry that runs `programPath`, undoing AddToPrograms: the file is then as it was
// before the entry was added. Entries of other programs, even of the same name elsewhere, stay.
ProgramsEdit RemoveFromPrograms(const std::string& file, const std::string& programPath);

}  // namespace calmora
