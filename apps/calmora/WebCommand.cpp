/*
 * Packs a scene and the prebuilt page and engine script into one zip that is a web wallpaper.
 * WebCommand() checks the output name, reads the parts, loads the scene and builds the whole zip
 * in memory. The output path is touched last, so a failure before that leaves an existing file as
 * it was.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "SceneLoading.h"
#include "StudioFiles.h"
#include "UsageError.h"
#include "backends/web/WebWallpaper.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace calmora {
namespace {

bool EndsWithZip(const std::string& path) {
    // The length is tested first because size() - 4 would wrap around for a shorter name and make
    // substr throw.
    return path.size() >= 4 && EqualsIgnoreCase(path.substr(path.size() - 4), ".zip");
}

// The wallpaper's parts as the build writes them beside the studio's page; false, naming the
// file, when one is missing.
bool ReadParts(WallpaperParts& parts) {
    const StudioFiles studio = FindStudio();
    if (studio.Page.empty()) {
        std::fprintf(stderr, "calmora: the studio's files were not found beside this program (studio/) nor in "
                             "../share/calmora/studio: build with Emscripten installed\n");
        return false;
    }
    const std::string page = studio.Page + "/wallpaper/template.html";
    const std::string engine = studio.Page + "/wallpaper/calmora-wallpaper.js";
    // The pairs hold pointers, so each file is read straight into its field of `parts`.
    for (const auto& [path, text] : {std::pair{&page, &parts.Page}, std::pair{&engine, &parts.Engine}}) {
        if (!ReadWholeFile(*path, *text)) {
            std::fprintf(stderr, "calmora: %s is missing: the build made no web wallpaper engine (build with Emscripten installed)\n",
                         path->c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int WebCommand(const ParsedLine& line) {
    const std::string out = line.Text("--out");
    if (!EndsWithZip(out)) throw UsageError("the web wallpaper is a zip: its name must end in .zip: " + out);
    const std::string scene = line.Positionals.at(0);

    WallpaperParts parts;
    if (!ReadParts(parts)) return 1;
    std::vector<uint8_t> project;
    TProject loaded;
    std::string error;
    // Loading serves as a check: `loaded` is not used again, and the zip gets the bytes in
    // `project`. For an .ini scene those are the project as packed in memory.
    if (!LoadSceneProject(scene, project, loaded, error)) {
        std::fprintf(stderr, "calmora: the scene does not load: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> zip;
    try {
        zip = WebWallpaperZip(parts, project);
    } catch (const WallpaperError& e) {
        std::fprintf(stderr, "calmora: %s\n", e.what());
        return 1;
    }
    if (!ReplaceFileAtomically(out, std::string(zip.begin(), zip.end()))) {
        std::fprintf(stderr, "calmora: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace calmora
