// The usage text, made from the command tables: the whole tool's and one command's.
#pragma once
#include <string>
#include <vector>

#include "CommandTable.h"

namespace calmora {

// The command line of one command as words the usage keeps together: "render", "SCENE",
// "-o DIR", "[--gif FILE]", ... Joined with spaces it is the synopsis the README shows.
std::vector<std::string> SynopsisWords(const Command& command);
std::string Synopsis(const Command& command);

// "usage: calmora COMMAND ...", every command's synopsis and summary, and the notes.
std::string ToolUsage(const Tool& tool);
// One command's synopsis and where to read more: what a usage error shows.
std::string CommandUsage(const Tool& tool, const Command& command);
// One command's synopsis, summary, details, arguments and options: what help shows.
std::string CommandHelp(const Tool& tool, const Command& command);

// "describe a scene" -> "Describe a scene."
std::string AsSentence(const std::string& text);

}  // namespace calmora
