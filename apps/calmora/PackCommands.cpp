#include <cstdio>

#include <sys/stat.h>

#include "Commands.h"
#include "authoring/DemoScene.h"
#include "authoring/ProjectWriter.h"
#include "authoring/SceneIni.h"
#include "authoring/Unpack.h"
#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"

namespace calmora {

int PackCommand(const ParsedLine& line) {
    const std::string& ini = line.Positionals.at(0);
    const std::string player = line.Text("--player");
    const std::string out = line.Text("--out");

    AuthoringOptions options;
    options.SnapMask = line.Has("--snap-mask");
    const bool strict = line.Has("--strict");
    AuthoredScene scene;
    try {
        scene = ReadAuthoredScene(ini, options);
    } catch (const AuthoringError& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
    for (const std::string& note : scene.Notes) std::fprintf(stderr, "calmora: %s\n", note.c_str());
    for (const std::string& warning : scene.Warnings) {
        std::fprintf(stderr, "calmora: %s%s\n", strict ? "" : "warning: ", warning.c_str());
    }
    if (strict && !scene.Warnings.empty()) {
        std::fprintf(stderr, "calmora: --strict: nothing was written\n");
        return 1;
    }
    std::vector<uint8_t> bytes = WriteProjectFile(scene.Project);
    if (!player.empty()) {
        std::vector<uint8_t> image;
        if (!ReadWholeFile(player, image)) {
            std::fprintf(stderr, "calmora: cannot read the player %s\n", player.c_str());
            return 1;
        }
        if (FindPackage(player).Found) {
            std::fprintf(stderr, "calmora: %s already carries a scene; pack onto the bare player\n", player.c_str());
            return 1;
        }
        std::vector<std::vector<uint8_t>> entries;
        entries.push_back(std::move(bytes));
        entries.emplace_back();
        for (auto& clip : scene.Clips) entries.push_back(std::move(clip));
        const std::vector<uint8_t> package = BuildPackage(entries);
        image.insert(image.end(), package.begin(), package.end());
        bytes = std::move(image);
    }
    if (!WriteWholeFile(out, bytes.data(), bytes.size())) {
        std::fprintf(stderr, "calmora: cannot write %s\n", out.c_str());
        return 1;
    }
    // A player with its scene is a program: keep it runnable like the player it came from.
    if (!player.empty()) ::chmod(out.c_str(), 0755);
    return 0;
}

int UnpackCommand(const ParsedLine& line) {
    const Args& args = line.Positionals;
    if (!MakeFolders(args[1])) {
        std::fprintf(stderr, "calmora: cannot write %s\n", args[1].c_str());
        return 1;
    }
    UnpackScene(args[0], args[1]);
    return 0;
}

int DemoSceneCommand(const ParsedLine& line) {
    const Args& args = line.Positionals;
    if (!MakeFolders(args[0])) {
        std::fprintf(stderr, "calmora: cannot write %s\n", args[0].c_str());
        return 1;
    }
    WriteDemoScene(args[0]);
    return 0;
}

}  // namespace calmora
