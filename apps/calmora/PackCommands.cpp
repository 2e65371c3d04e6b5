/*
 * Packs a scene into a project file, a runnable player or a Debian package, and unpacks a scene or
 * writes the demo scene into a folder. PackCommand works in a fixed order: it settles the options
 * and the player, reads the scene, serialises it, appends the bytes to the player if there is one,
 * and writes the result through WriteSceneDeb or WriteWholeFile. Wrong combinations of options
 * throw UsageError before the scene is read; the failures tested after that print a message and
 * return 1.
 */
#include <cstdio>
#include <filesystem>

#include <sys/stat.h>

#include "Commands.h"
#include "DebPackage.h"
#include "UsageError.h"
#include "authoring/DemoScene.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneIni.h"
#include "authoring/Unpack.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"

namespace calmora {
namespace {

// The bare player that an option names: installed beside this tool (BIN/calmora and
// BIN/../lib/calmora/PLAYER), else where the build leaves it (BUILD/calmora and BUILD/calmora-player,
// BUILD/win64/calmora.scr, BUILD/win32/calmora.scr). Empty when there is none.
std::string InstalledPlayer(const std::string& option) {
    // Paths are joined by plain concatenation, so the folder has to end in a separator.
    const std::string folder = FolderOf(ExecutablePath());
    std::vector<std::string> candidates;
    if (option == "--linux") {
        candidates = {folder + "../lib/calmora/calmora-player", folder + "calmora-player"};
    } else if (option == "--windows") {
        candidates = {folder + "../lib/calmora/calmora.scr", folder + "win64/calmora.scr"};
    } else {
        candidates = {folder + "../lib/calmora/calmora-i686.scr", folder + "win32/calmora.scr"};
    }
    // Order decides: an installed player wins over one in the build folder.
    for (const std::string& path : candidates) {
        if (FileExists(path)) return path;
    }
    return {};
}

}  // namespace

int PackCommand(const ParsedLine& line) {
    const std::string& ini = line.Positionals.at(0);
    std::string player = line.Text("--player");
    const char* installed = nullptr;
    // Counts the sources of a player: --player alone gives 1, --player with --linux gives 2 and is
    // refused. None at all is allowed and leads to a bare project file, unless --deb is given.
    int chosen = player.empty() ? 0 : 1;
    for (const char* option : {"--linux", "--windows", "--windows-i686"}) {
        if (!line.Has(option)) continue;
        installed = option;
        ++chosen;
    }
    if (chosen > 1) throw UsageError("--player, --linux, --windows and --windows-i686 exclude each other");
    const bool deb = line.Has("--deb");
    if (!deb && (line.Has("--name") || line.Has("--version"))) throw UsageError("--name and --version go with --deb");
    const std::string version = line.Has("--version") ? line.Text("--version") : std::string("1.0");
    if (deb && !IsDebVersion(version)) throw UsageError("not a package version: '" + version + "'");
    // A package needs a program, so --deb without a choice falls back to the Linux player. Past
    // the block below, player is non-empty whenever deb is set.
    if (deb && installed == nullptr && player.empty()) installed = "--linux";
    if (installed != nullptr) {
        player = InstalledPlayer(installed);
        if (player.empty()) {
            std::fprintf(stderr, "calmora: no installed player for %s (looked in %s)\n", installed,
                         (FolderOf(ExecutablePath()) + "../lib/calmora/").c_str());
            return 1;
        }
    }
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
    // The warnings are all printed before --strict gives up, so one run shows the whole list;
    // under --strict they lose the "warning: " prefix because they count as errors.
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
        // bytes is moved in here and replaced below by the player with its scene, so it must not
        // be read in between.
        std::optional<std::vector<uint8_t>> packed = AppendScene(image, std::move(bytes), scene.Clips);
        if (!packed) {
            std::fprintf(stderr, "calmora: %s already carries a scene; pack onto the bare player\n", player.c_str());
            return 1;
        }
        bytes = std::move(*packed);
    }
    if (deb) {
        // absolute() matters for a bare "scene.ini", whose parent path is empty: run in
        // /work/lake, it becomes /work/lake/scene.ini and the name is taken from "lake".
        SceneDeb package;
        // By default the package is named after the scene's folder, as its author named it.
        const std::string name =
            line.Has("--name") ? line.Text("--name") : std::filesystem::absolute(ini).parent_path().filename().string();
        package.Name = DebName(name);
        if (package.Name.empty()) {
            std::fprintf(stderr, "calmora: the name '%s' leaves no letter for a package name; give --name\n", name.c_str());
            return 1;
        }
        package.Version = version;
        package.Title = Cp1252ToUtf8(scene.Project.Title);
        package.Description = Cp1252ToUtf8(scene.Project.Description);
        std::vector<uint8_t> depends;
        // The dependencies are those of the player binary, so they are read from a file named
        // after it, such as calmora-player.depends.
        if (!ReadWholeFile(player + ".depends", depends)) {
            std::fprintf(stderr, "calmora: no %s.depends beside the player: the package's Depends are unknown\n",
                         player.c_str());
            return 1;
        }
        package.Depends = TrimmedDepends(std::string(depends.begin(), depends.end()));
        package.Program = std::move(bytes);
        std::string error;
        if (!WriteSceneDeb(package, out, error)) {
            std::fprintf(stderr, "calmora: %s\n", error.c_str());
            return 1;
        }
        // bytes was moved into the package, so this branch must return and not reach the plain
        // write below.
        return 0;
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
    // As in UnpackCommand, the folder is made first, so a target that cannot be created is
    // reported before any scene work starts.
    if (!MakeFolders(args[0])) {
        std::fprintf(stderr, "calmora: cannot write %s\n", args[0].c_str());
        return 1;
    }
    WriteDemoScene(args[0]);
    return 0;
}

}  // namespace calmora
