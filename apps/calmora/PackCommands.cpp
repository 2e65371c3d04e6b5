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

int PackCommand(const Args& args) {
    std::string ini;
    std::string player;
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--player") {
            player = next();
        } else if (a == "-o" || a == "--out") {
            out = next();
        } else if (!a.empty() && a[0] == '-') {
            throw UsageError("unknown option '" + a + "' for pack");
        } else if (ini.empty()) {
            ini = a;
        } else {
            throw UsageError("pack takes one SCENE.ini");
        }
    }
    if (ini.empty()) throw UsageError("pack needs a SCENE.ini");
    if (out.empty()) throw UsageError("pack needs -o OUT");

    AuthoredScene scene;
    try {
        scene = ReadAuthoredScene(ini);
    } catch (const AuthoringError& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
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

int UnpackCommand(const Args& args) {
    for (const std::string& a : args) {
        if (!a.empty() && a[0] == '-') throw UsageError("unknown option '" + a + "' for unpack");
    }
    if (args.size() != 2) throw UsageError("unpack needs SCENE and DIR");
    if (!MakeFolder(args[1])) {
        std::fprintf(stderr, "calmora: cannot write %s\n", args[1].c_str());
        return 1;
    }
    UnpackScene(args[0], args[1]);
    return 0;
}

int DemoSceneCommand(const Args& args) {
    for (const std::string& a : args) {
        if (!a.empty() && a[0] == '-') throw UsageError("unknown option '" + a + "' for demo-scene");
    }
    if (args.size() != 1) throw UsageError("demo-scene needs DIR");
    if (!MakeFolder(args[0])) {
        std::fprintf(stderr, "calmora: cannot write %s\n", args[0].c_str());
        return 1;
    }
    WriteDemoScene(args[0]);
    return 0;
}

}  // namespace calmora
