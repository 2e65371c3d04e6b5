// The tool's commands and their options as data: the parser, the usage text and the manual page
// are all made from these tables.
#pragma once
#include <string_view>
#include <vector>

namespace calmora {

// What follows an option on the command line.
enum class ValueKind {
    None,    // a switch
    Text,    // any word: a path, a name
    Number,  // a whole number from Option::Min to 100000000
    Size,    // WIDTHxHEIGHT, both 1 to 32767
};

struct Option {
    const char* Name;               // "--out"
    const char* Short = nullptr;    // "-o", a synonym
    ValueKind Kind = ValueKind::None;
    const char* Placeholder = "";   // "DIR"; empty for a switch
    int Min = 0;                    // smallest value of a Number
    bool Required = false;
    const char* Help = "";
};

struct Positional {
    const char* Name;         // "SCENE"
    bool Repeats = false;     // the last one only: one or more
    const char* Help = "";
};

struct Command {
    const char* Name;
    std::vector<Positional> Positionals{};  // all of them required, in this order
    std::vector<Option> Options{};        // in the order the usage lists them
    const char* Summary = "";             // one line, lower case, no full stop
    const char* Details = "";             // a paragraph for the manual and the command's help
};

struct ExitCode {
    int Code;
    const char* Meaning;
};

struct Tool {
    const char* Name;
    const char* Summary;
    std::vector<Command> Commands{};
    const char* Notes = "";  // said after the list of commands
    std::vector<ExitCode> ExitCodes{};
};

const Tool& CalmoraTool();
// Null when the tool has no such command.
const Command* FindCommand(const Tool& tool, std::string_view name);

}  // namespace calmora
