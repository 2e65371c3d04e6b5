// calmora: the scene author's and tester's tool.
#include <cstdio>
#include <exception>
#include <string>

#include "Commands.h"

namespace {

const char kUsage[] =
    "usage: calmora COMMAND ...\n"
    "  info SCENE [--fit WxH] [--proportional]      describe a scene as JSON\n"
    "  extract SCENE TARGET...                       copy package entries into files ('' passes one over)\n"
    "  render SCENE -o DIR --frames N [--step-ms MS] [--speed PCT] [--fit WxH] [--proportional]\n"
    "         [--seed S] [--no-weather] [--gif FILE] write frames as PNG (and an animated GIF)\n"
    "  bench SCENE [--frames N] [--fit WxH] [--proportional] [--no-weather]\n"
    "                                                time a frame against a plain frame copy\n"
    "  pack SCENE.ini [--player EXE] -o OUT          build a project file, or a player with the scene\n"
    "  unpack SCENE DIR                              write a scene back into its authoring form\n"
    "  demo-scene DIR                                write the demo scene\n"
    "SCENE is a project file or any file with a scene package appended.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace calmora;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    const Args args(argv + 2, argv + argc);
    try {
        if (command == "info") return InfoCommand(args);
        if (command == "extract") return ExtractCommand(args);
        if (command == "render") return RenderCommand(args);
        if (command == "bench") return BenchCommand(args);
        if (command == "pack") return PackCommand(args);
        if (command == "unpack") return UnpackCommand(args);
        if (command == "demo-scene") return DemoSceneCommand(args);
        if (command == "-h" || command == "--help" || command == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        throw UsageError("unknown command '" + command + "'");
    } catch (const UsageError& e) {
        std::fprintf(stderr, "calmora: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
}
