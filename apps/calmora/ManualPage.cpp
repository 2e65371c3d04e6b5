/*
 * Builds the manual page as one troff string from a Tool's tables. ManualPage writes the sections
 * in order and calls SynopsisLine and CommandSection for each command; these two share
 * PositionalWord but spell options differently. Table text passes through TroffText before markup
 * is put around it, so the markup itself is not escaped. Requests such as .SH and .TP count only
 * at the start of a line, which is why the pieces end in a newline.
 */
#include "ManualPage.h"

#include <cctype>

#include "Usage.h"
#include "platform/Troff.h"

namespace calmora {
namespace {

// A paragraph a sentence a line, as troff wants it.
std::string Lines(const std::string& text) {
    // "One. Two." is cut after the first full stop and the spaces between are dropped, since a
    // line that starts with a space makes troff break the paragraph there. Text without ". " stays
    // one line.
    std::string out;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find(". ", begin);
        end = end == std::string::npos ? text.size() : end + 1;
        out += TroffText(text.substr(begin, end - begin)) + "\n";
        begin = end;
        while (begin < text.size() && text[begin] == ' ') ++begin;
    }
    return out;
}

std::string Bold(const std::string& text) { return "\\fB" + TroffText(text) + "\\fR"; }
std::string Italic(const std::string& text) { return "\\fI" + TroffText(text) + "\\fR"; }

std::string Upper(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string PositionalWord(const Positional& positional) {
    return Italic(positional.Name) + (positional.Repeats ? "\\&..." : "");
}

std::string OptionWords(const Option& option) {
    // Gives both spellings, such as "-o, --out DIR", while the synopsis uses the short one alone
    // where there is one.
    std::string text = option.Short != nullptr ? Bold(option.Short) + ", " + Bold(option.Name) : Bold(option.Name);
    if (option.Kind != ValueKind::None) text += " " + Italic(option.Placeholder);
    return text;
}

std::string SynopsisLine(const Tool& tool, const Command& command) {
    std::string text = Bold(tool.Name) + " " + Bold(command.Name);
    for (const Positional& positional : command.Positionals) text += " " + PositionalWord(positional);
    for (const Option& option : command.Options) {
        std::string word = Bold(option.Short != nullptr ? option.Short : option.Name);
        if (option.Kind != ValueKind::None) word += "\\ " + Italic(option.Placeholder);  // kept on one line
        text += " " + (option.Required ? word : "[" + word + "]");
    }
    return text + "\n";
}

std::string CommandSection(const Command& command) {
    std::string text = ".SS " + TroffText(command.Name) + "\n";
    text += TroffText(AsSentence(command.Summary)) + "\n";
    if (*command.Details != '\0') text += Lines(command.Details);
    for (const Positional& positional : command.Positionals) {
        // .TP takes the next line as the tag and what follows as the indented text, so the tag
        // must stay on one line of its own.
        text += ".TP\n" + PositionalWord(positional) + "\n" + TroffText(AsSentence(positional.Help)) + "\n";
    }
    for (const Option& option : command.Options) {
        std::string help = AsSentence(option.Help);
        if (option.Required) help += " Required.";
        text += ".TP\n" + OptionWords(option) + "\n" + TroffText(help) + "\n";
    }
    return text;
}

}  // namespace

std::string ManualPage(const Tool& tool) {
    std::string text = ".TH " + TroffText(Upper(tool.Name)) + " 1 \"\" \"" + TroffText(tool.Name) + "\" \"User Commands\"\n";
    text += ".SH NAME\n" + TroffText(tool.Name) + " \\- " + TroffText(tool.Summary) + "\n";
    // One command a line; a line that wraps goes on indented.
    text += ".SH SYNOPSIS\n.ad l\n.in +8n\n";
    // .ti moves only the next output line back by the 8n that .in added, so it is repeated for
    // each command.
    for (const Command& command : tool.Commands) text += ".ti -8n\n" + SynopsisLine(tool, command) + ".br\n";
    // The help line is written by hand, not from tool.Commands. After it, .in -8n and .ad undo the
    // indent and the left-only adjustment for the sections that follow.
    text += ".ti -8n\n" + Bold(tool.Name) + " " + Bold("help") + " [" + Italic("COMMAND") + "]\n.in -8n\n.ad\n";
    text += ".SH DESCRIPTION\n";
    if (*tool.Notes != '\0') text += TroffText(tool.Notes) + "\n";
    text += "Options may come before, between or after the arguments; " + Bold("--") + " ends the options.\n";
    text += Bold("-h") + " or " + Bold("--help") + " after a command shows its usage.\n";
    text += ".SH COMMANDS\n";
    for (const Command& command : tool.Commands) text += CommandSection(command);
    if (!tool.ExitCodes.empty()) {
        text += ".SH EXIT STATUS\n";
        for (const ExitCode& exit : tool.ExitCodes) {
            text += ".TP\n" + std::to_string(exit.Code) + "\n" + TroffText(AsSentence(exit.Meaning)) + "\n";
        }
    }
    return text;
}

}  // namespace calmora
