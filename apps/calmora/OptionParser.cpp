/*
 * Turns the words after a command into a ParsedLine, checked against the command's table.
 * ParseLine goes through the words once, storing options under their long names and the rest as
 * positionals, and then checks for missing or surplus ones. The accessors go through Find, which
 * reads the same table, so a name the command lacks is caught whether or not the user typed it.
 * ParsedLine keeps a pointer to the Command, which must outlive it.
 */
#include "OptionParser.h"

#include <stdexcept>

namespace calmora {
namespace {

constexpr long kLargestNumber = 100000000L;
constexpr long kLargestSide = 32767;

// Digits only; nullopt when empty, not digits, or above `largest`.
std::optional<long> Digits(const std::string& text, size_t begin, size_t end, long largest) {
    if (begin >= end) return std::nullopt;
    long value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        // The limit is checked after each digit, so value stays at or below 10 * 100000000 + 9 =
        // 1000000009, which fits a 32-bit long however many digits the text has.
        value = value * 10 + (text[i] - '0');
        if (value > largest) return std::nullopt;
    }
    return value;
}

const Option* FindOption(const Command& command, const std::string& word) {
    for (const Option& option : command.Options) {
        if (word == option.Name || (option.Short != nullptr && word == option.Short)) return &option;
    }
    return nullptr;
}

// "-o DIR" or "--frames N": how the usage writes the option.
std::string Spelled(const Option& option) {
    std::string text = option.Short != nullptr ? option.Short : option.Name;
    if (option.Kind != ValueKind::None) text += std::string(" ") + option.Placeholder;
    return text;
}

// `from` is the number already given: with SCENE and DIR wanted and one word given, only DIR is
// named.
std::string PositionalNames(const Command& command, size_t from) {
    std::string text;
    for (size_t i = from; i < command.Positionals.size(); ++i) {
        if (!text.empty()) text += ' ';
        text += command.Positionals[i].Name;
        if (command.Positionals[i].Repeats) text += "...";
    }
    return text;
}

}  // namespace

std::optional<Size> ParseSize(const std::string& text) {
    // "640x480" splits at index 3 into 640 and 480. In "640x480x2" the second part is "480x2",
    // which Digits refuses, as it does the empty first part of "x480".
    const size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const std::optional<long> width = Digits(text, 0, x, kLargestSide);
    const std::optional<long> height = Digits(text, x + 1, text.size(), kLargestSide);
    if (!width || !height || *width < 1 || *height < 1) return std::nullopt;
    return Size{static_cast<int>(*width), static_cast<int>(*height)};
}

// A sign is not a digit, so "-5" is refused whatever min is.
std::optional<int> ParseWholeNumber(const std::string& text, int min) {
    const std::optional<long> value = Digits(text, 0, text.size(), kLargestNumber);
    if (!value || *value < min) return std::nullopt;
    return static_cast<int>(*value);
}

const ParsedLine::Value* ParsedLine::Find(const char* option) const {
    bool known = false;
    for (const Option& o : command_->Options) known = known || std::string(o.Name) == option;
    // Short names end here too, since only Name is compared.
    if (!known) throw std::logic_error(std::string(command_->Name) + " has no option " + option);
    const auto found = values_.find(option);
    return found == values_.end() ? nullptr : &found->second;
}

bool ParsedLine::Has(const char* option) const { return Find(option) != nullptr; }

std::string ParsedLine::Text(const char* option) const {
    const Value* value = Find(option);
    return value != nullptr ? value->Text : std::string();
}

int ParsedLine::Number(const char* option, int fallback) const {
    const Value* value = Find(option);
    return value != nullptr ? value->Number : fallback;
}

std::optional<Size> ParsedLine::SizeOf(const char* option) const {
    const Value* value = Find(option);
    if (value == nullptr) return std::nullopt;
    return value->Dimensions;
}

ParsedLine ParseLine(const Command& command, const Args& args) {
    ParsedLine line(command);
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
            line.Positionals.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Returns before the checks at the end, so Positionals may hold fewer words than the table
        // requires; HelpWanted has to be tested before they are indexed.
        if (word == "-h" || word == "--help") {
            line.HelpWanted = true;
            return line;
        }
        const Option* option = FindOption(command, word);
        if (option == nullptr) throw UsageError("unknown option '" + word + "' for " + command.Name);
        // Keys are long names, so "-o a --out b" counts as the same option twice.
        if (line.values_.count(option->Name) != 0) throw UsageError(word + " is given more than once");
        ParsedLine::Value value;
        if (option->Kind != ValueKind::None) {
            if (i + 1 >= args.size()) throw UsageError(word + " needs a value (" + option->Placeholder + ")");
            // The next word is taken as it stands, so "-o -x" stores "-x" as the value rather than
            // reading it as an option.
            value.Text = args[++i];
        }
        if (option->Kind == ValueKind::Number) {
            const std::optional<int> number = ParseWholeNumber(value.Text, option->Min);
            if (!number) {
                throw UsageError(word + " needs a whole number of at least " + std::to_string(option->Min) +
                                 ", not '" + value.Text + "'");
            }
            value.Number = *number;
        } else if (option->Kind == ValueKind::Size) {
            const std::optional<Size> size = ParseSize(value.Text);
            if (!size) throw UsageError(word + " needs " + option->Placeholder + ", not '" + value.Text + "'");
            value.Dimensions = *size;
        }
        // A switch is stored with a default Value; being in the map is what Has reports.
        line.values_.emplace(option->Name, std::move(value));
    }

    const size_t wanted = command.Positionals.size();
    // wanted is the least number of positionals, and also the most unless the last one repeats.
    // Testing wanted > 0 first keeps back() off an empty vector.
    const bool repeats = wanted > 0 && command.Positionals.back().Repeats;
    if (line.Positionals.size() < wanted) {
        throw UsageError(std::string(command.Name) + " needs " + PositionalNames(command, line.Positionals.size()));
    }
    if (line.Positionals.size() > wanted && !repeats) {
        const std::string names = wanted == 0 ? "no arguments" : "only " + PositionalNames(command, 0);
        // Positionals[wanted] is the first surplus word: with two wanted and three given, index 2.
        throw UsageError(std::string(command.Name) + " takes " + names + ", not '" + line.Positionals[wanted] + "'");
    }
    for (const Option& option : command.Options) {
        if (option.Required && line.values_.count(option.Name) == 0) {
            throw UsageError(std::string(command.Name) + " needs " + Spelled(option));
        }
    }
    return line;
}

}  // namespace calmora
