// calmora: the scene author's and tester's tool. The commands, their options and the usage text
// come from the tables of CommandTable.cpp.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "Commands.h"
#include "ManualPage.h"
#include "Usage.h"

namespace {

using namespace calmora;

using Handler = int (*)(const ParsedLine&);

// A command needs both an entry in the tables and a line here: main() reports a name that lacks
// either as unknown.
Handler HandlerOf(std::string_view name) {
    if (name == "info") return InfoCommand;
    if (name == "extract") return ExtractCommand;
    if (name == "render") return RenderCommand;
    if (name == "bench") return BenchCommand;
    if (name == "video") return VideoCommand;
    if (name == "web") return WebCommand;
    if (name == "pack") return PackCommand;
    if (name == "unpack") return UnpackCommand;
    if (name == "demo-scene") return DemoSceneCommand;
    if (name == "studio") return StudioCommand;
    return nullptr;
}

// Status 2 marks a wrong command line; main() returns 1 for other exceptions.
int UsageFailure(const std::string& message, const std::string& usage) {
    std::fprintf(stderr, "calmora: %s\n%s", message.c_str(), usage.c_str());
    return 2;
}

// calmora help [COMMAND], calmora -h, calmora --help: the usage on stdout.
int Help(const Tool& tool, const Args& args) {
    if (args.empty()) {
        std::fputs(ToolUsage(tool).c_str(), stdout);
        return 0;
    }
    // Also reached through -h and --help, so "calmora -h render" prints the same as "calmora help
    // render".
    if (args.size() != 1) return UsageFailure("help takes one COMMAND", ToolUsage(tool));
    const Command* command = FindCommand(tool, args[0]);
    if (command == nullptr) return UsageFailure("unknown command '" + args[0] + "'", ToolUsage(tool));
    std::fputs(CommandHelp(tool, *command).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const Tool& tool = CalmoraTool();
    // The same text as plain help, but on stderr and with status 2, since no command was given.
    if (argc < 2) {
        std::fputs(ToolUsage(tool).c_str(), stderr);
        return 2;
    }
    const std::string name = argv[1];
    // Relies on the test above: with argc of 2 both pointers are equal and the list is empty,
    // while a smaller argc would put the start past the end.
    const Args args(argv + 2, argv + argc);
    // With further arguments --manual falls through to the command lookup.
    if (name == "--manual" && args.empty()) {
        // calmora(1) in troff, which the build installs; not in the usage.
        std::fputs(ManualPage(tool).c_str(), stdout);
        return 0;
    }
    // Handled before the lookup, since HandlerOf() has no entry for these names.
    if (name == "-h" || name == "--help" || name == "help") return Help(tool, args);
    const Command* command = FindCommand(tool, name);
    const Handler handler = HandlerOf(name);
    if (command == nullptr || handler == nullptr) return UsageFailure("unknown command '" + name + "'", ToolUsage(tool));
    // UsageError derives from std::runtime_error, so its handler must stand before the one for
    // std::exception, which would otherwise take it and return 1 without the usage.
    try {
        const ParsedLine line = ParseLine(*command, args);
        // Tested before the handler runs, so asking for help never starts the command.
        if (line.HelpWanted) {
            std::fputs(CommandHelp(tool, *command).c_str(), stdout);
            return 0;
        }
        // Inside the try block because handlers throw UsageError too, for instance for a video
        // name with the wrong ending.
        return handler(line);
    } catch (const UsageError& e) {
        return UsageFailure(e.what(), CommandUsage(tool, *command));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
}
