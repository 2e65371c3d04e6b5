// Reads one command's arguments by its table: options in any order among the positional
// arguments, "--" ends the options, a lone "-" is a positional argument.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CommandTable.h"
#include "UsageError.h"

namespace calmora {

using Args = std::vector<std::string>;

struct Size {
    int Width = 0;
    int Height = 0;
};

// WIDTHxHEIGHT (or WIDTHXHEIGHT), digits only, each side 1 to 32767.
std::optional<Size> ParseSize(const std::string& text);
// Digits only, from `min` to 100000000.
std::optional<int> ParseWholeNumber(const std::string& text, int min);

class ParsedLine {
public:
    explicit ParsedLine(const Command& command) : command_(&command) {}

    // Options are named by their long name ("--out" also when "-o" was given). Naming one that the
    // command does not have is a programming error: std::logic_error.
    bool Has(const char* option) const;
    std::string Text(const char* option) const;  // empty when not given
    int Number(const char* option, int fallback) const;
    std::optional<Size> SizeOf(const char* option) const;

    std::vector<std::string> Positionals;
    bool HelpWanted = false;  // -h or --help: nothing else was looked at

private:
    friend ParsedLine ParseLine(const Command& command, const Args& args);
    struct Value {
        std::string Text;
        int Number = 0;
        Size Dimensions;
    };
    const Value* Find(const char* option) const;

    const Command* command_;
    std::map<std::string, Value> values_;
};

// Throws UsageError for an unknown option, a missing or bad value, an option given twice, too few
// or too many positional arguments, or a required option left out.
ParsedLine ParseLine(const Command& command, const Args& args);

}  // namespace calmora
