/*
 * Builds the usage and help texts from the command tables. SynopsisWords() and Words() cut the
 * text into pieces that must stay whole, and Fill() lays those out in lines with a hanging indent.
 * The public functions differ in which pieces they join and how far they indent; they return
 * strings and print nothing, so the caller picks the stream.
 */
#include "Usage.h"

#include <cctype>
#include <sstream>

namespace calmora {
namespace {

constexpr size_t kWidth = 79;
// Two spaces before the label and at least two after it leave 18 characters for a label that
// shares its line with the help.
constexpr size_t kHelpColumn = 22;

// Fills lines of at most kWidth characters with `words`: the first line starts right after
// `lead`, the others after `indent` spaces. A word longer than a line gets a line of its own.
std::string Fill(const std::vector<std::string>& words, const std::string& lead, size_t indent) {
    std::string text = lead;
    const size_t newline = lead.rfind('\n');
    // Only what follows the last line break of `lead` takes up room on the current line; Entry()
    // passes a lead with a break in it.
    size_t column = newline == std::string::npos ? lead.size() : lead.size() - newline - 1;
    // True until the line has its first word, which gets no space before it and is never wrapped,
    // so an overlong word causes no blank line.
    bool lineEmpty = true;
    for (const std::string& word : words) {
        // The 1 is the joining space: at column 74 a word of 4 ends at 79 and stays, a word of 5
        // moves down.
        if (!lineEmpty && column + 1 + word.size() > kWidth) {
            text += "\n" + std::string(indent, ' ');
            column = indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            text += ' ';
            ++column;
        }
        text += word;
        column += word.size();
        lineEmpty = false;
    }
    return text + "\n";
}

// Splits at any run of white space, so line breaks and double spaces in the tables' text do not
// reach the output.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// "  -o, --out DIR       the folder ..." with the help filled from kHelpColumn.
std::string Entry(const std::string& label, const std::string& help) {
    std::string lead = "  " + label;
    // A label of 18 makes a lead of 20 and still fits; with 19 the help starts on the next line,
    // at the same column.
    if (lead.size() + 2 > kHelpColumn) {
        lead += "\n" + std::string(kHelpColumn, ' ');
    } else {
        lead += std::string(kHelpColumn - lead.size(), ' ');
    }
    return Fill(Words(help), lead, kHelpColumn);
}

std::string OptionLabel(const Option& option) {
    std::string label = option.Short != nullptr ? std::string(option.Short) + ", " + option.Name : option.Name;
    if (option.Kind != ValueKind::None) label += std::string(" ") + option.Placeholder;
    return label;
}

}  // namespace

std::vector<std::string> SynopsisWords(const Command& command) {
    std::vector<std::string> words{command.Name};
    for (const Positional& positional : command.Positionals) {
        words.push_back(std::string(positional.Name) + (positional.Repeats ? "..." : ""));
    }
    for (const Option& option : command.Options) {
        std::string word = option.Short != nullptr ? option.Short : option.Name;
        // The placeholder joins the option in one word, so that Fill() cannot break the line
        // between "-o" and "DIR".
        if (option.Kind != ValueKind::None) word += std::string(" ") + option.Placeholder;
        words.push_back(option.Required ? word : "[" + word + "]");
    }
    return words;
}

std::string Synopsis(const Command& command) {
    std::string text;
    for (const std::string& word : SynopsisWords(command)) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string ToolUsage(const Tool& tool) {
    std::string text = "usage: " + std::string(tool.Name) + " COMMAND ...\n";
    for (const Command& command : tool.Commands) {
        // The indent is the two leading spaces, the name and one space: "render" gives 9, which
        // puts wrapped words under the first argument.
        text += Fill(SynopsisWords(command), "  ", 3 + std::string(command.Name).size());
        text += Fill(Words(command.Summary), "      ", 6);
    }
    // Without this test empty notes would print a blank line, as Fill() ends even an empty text
    // with a line break.
    if (*tool.Notes != '\0') text += Fill(Words(tool.Notes), "", 0);
    text += "'" + std::string(tool.Name) + " help COMMAND' tells more about one command.\n";
    return text;
}

std::string CommandUsage(const Tool& tool, const Command& command) {
    const std::string lead = "usage: " + std::string(tool.Name) + " ";
    // Wrapped words line up after the command's name: "usage: calmora " is 15 long, so "video"
    // gives 15 + 5 + 1 = 21.
    return Fill(SynopsisWords(command), lead, lead.size() + std::string(command.Name).size() + 1) + "'" +
           tool.Name + " help " + command.Name + "' tells more.\n";
}

std::string CommandHelp(const Tool& tool, const Command& command) {
    const std::string lead = "usage: " + std::string(tool.Name) + " ";
    std::string text = Fill(SynopsisWords(command), lead, lead.size() + std::string(command.Name).size() + 1);
    // The added line break leaves a blank line between the description and the list of arguments.
    text += Fill(Words(AsSentence(command.Summary) + " " + command.Details), "", 0) + "\n";
    for (const Positional& positional : command.Positionals) {
        text += Entry(std::string(positional.Name) + (positional.Repeats ? "..." : ""), positional.Help);
    }
    for (const Option& option : command.Options) text += Entry(OptionLabel(option), option.Help);
    return text;
}

std::string AsSentence(const std::string& text) {
    if (text.empty()) return text;
    std::string out = text;
    // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast.
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out.back() == '.' ? out : out + ".";
}

}  // namespace calmora
