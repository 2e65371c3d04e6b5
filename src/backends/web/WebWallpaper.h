// A web wallpaper of a scene: one index.html that carries the engine (Emscripten's single-file
// build, the WebAssembly inside the script) and the scene's project file, so that it runs from
// file:// where a browser fetches nothing beside the page; with it, the manifests the two common
// web-wallpaper hosts on Windows read (Lively's LivelyInfo.json, the paid engine's project.json)
// and their preview picture, the scene's first frame. The tool and the studio's module make it
// alike.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace calmora {

class WallpaperError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The page's template and the engine's script, as the build writes them beside the studio.
struct WallpaperParts {
    std::string Page;    // wallpaper/template.html: the page, with the two places marked below
    std::string Engine;  // wallpaper/calmora-wallpaper.js
};

// Where the template takes the engine's script and the scene.
inline constexpr const char* kEngineMark = "<!--CALMORA-ENGINE-->";
inline constexpr const char* kSceneMark = "<!--CALMORA-SCENE-->";

// The wallpaper folder as a zip: index.html, LivelyInfo.json, project.json, preview.jpg (the
// first frame `calmora render` draws, at most kPreviewWidth wide). Throws WallpaperError when the
// scene does not load or the parts are not the build's.
std::vector<uint8_t> WebWallpaperZip(const WallpaperParts& parts, std::span<const uint8_t> project);

inline constexpr int kPreviewWidth = 512;

}  // namespace calmora
