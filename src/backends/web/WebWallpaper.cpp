/*
 * Packs a scene into a zip that holds a self-contained web page, two manifests and a preview
 * picture. WebWallpaperZip loads the project once for its title, description and preview, while
 * the page embeds the project bytes exactly as given. The page is built by replacing marks in a
 * template with the engine script and the encoded scene. A project that does not load, a missing
 * mark or an unsuitable engine script ends the work with WallpaperError.
 */
#include "backends/web/WebWallpaper.h"

#include <algorithm>
#include <memory>

#include "engine/ShowStart.h"
#include "platform/Base64.h"
#include "platform/Cp1252.h"
#include "platform/Jpeg.h"
#include "platform/Json.h"
#include "platform/Random.h"
#include "platform/Resize.h"
#include "platform/TickSource.h"
#include "platform/Zip.h"
#include "scene/uQVProject.h"

namespace calmora {
namespace {

// Names the picture in the zip and in both manifests, which must agree for the preview to be
// found.
constexpr const char* kPreviewName = "preview.jpg";
constexpr int kPreviewQuality = 90;
constexpr uint32_t kFirstStepMs = 32;  // render's default step

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Text put into a page at a mark: a script that held "</script" would end early.
void Place(std::string& page, const char* mark, const std::string& what) {
    // Only the first occurrence is replaced. A missing mark throws, so a page without its engine
    // or scene is never packed.
    const size_t at = page.find(mark);
    if (at == std::string::npos) throw WallpaperError(std::string("the wallpaper's template has no ") + mark);
    page.replace(at, std::string(mark).size(), what);
}

std::string Page(const WallpaperParts& parts, std::span<const uint8_t> project) {
    if (parts.Engine.find("</script") != std::string::npos) throw WallpaperError("the wallpaper's engine script holds \"</script\"");
    std::string page = parts.Page;
    Place(page, kEngineMark, "<script>\n" + parts.Engine + "\n</script>");
    // Base64 has no "<" among its characters, so the scene cannot close its element early and
    // needs no check like the engine's.
    Place(page, kSceneMark, "<script id=\"scene\" type=\"application/octet-stream\">" + Base64Encode(project) + "</script>");
    return page;
}

// Frame 1 of `calmora render` with its defaults (seed 1, 32 ms), narrowed to the preview's width.
std::vector<uint8_t> Preview(TProject& project) {
    SetFixedSeed(1);
    Randomize();
    FakeTickSource clock(0);
    std::unique_ptr<TAnimEngine> engine = StartShow(project, clock);
    // The clock moves before the step, so the picture shows the scene one step into its motion.
    clock.Advance(kFirstStepMs);
    engine->Step();
    const Bitmap32& frame = engine->GetOutput();
    if (frame.Width() <= kPreviewWidth) return EncodeJpeg(frame, kPreviewQuality, false);
    // Adding half the width rounds to the nearest row. If the preview were 400 wide, a 1000 x 334
    // frame would give (133600 + 500) / 1000 = 134, where plain division gives 133. The minimum of
    // 1 keeps a very flat frame from losing its height altogether.
    const int height = std::max(1, (frame.Height() * kPreviewWidth + frame.Width() / 2) / frame.Width());
    Bitmap32 narrow(kPreviewWidth, height, 0);
    ResizeBilinear(frame, narrow);
    return EncodeJpeg(narrow, kPreviewQuality, false);
}

// Lively Wallpaper's manifest: Type 1 is a web page.
std::string LivelyInfo(const std::string& title, const std::string& description) {
    JsonWriter json;
    json.Begin()
        .Value("AppVersion", "1.0.0.0")
        .Value("Title", title)
        .Value("Thumbnail", kPreviewName)
        .Value("Desc", description)
        .Value("Author", "")
        .Value("License", "")
        .Value("Contact", "")
        .Value("Type", int32_t{1})
        .Value("FileName", "index.html")
        .Value("IsAbsolutePath", false)
        .End();
    return json.Text() + "\n";
}

std::string EngineProject(const std::string& title, const std::string& description) {
    JsonWriter json;
    json.Begin()
        .Value("title", title)
        .Value("description", description)
        .Value("type", "web")
        .Value("file", "index.html")
        .Value("preview", kPreviewName)
        .End();
    return json.Text() + "\n";
}

}  // namespace

std::vector<uint8_t> WebWallpaperZip(const WallpaperParts& parts, std::span<const uint8_t> project) {
    TProject loaded;
    if (!loaded.LoadFromMemory(project)) throw WallpaperError("the scene does not load: " + loaded.LastError());
    // The project's text is in code page 1252, while JSON is exchanged as UTF-8, so both strings
    // are converted before either manifest is written.
    const std::string title = Cp1252ToUtf8(loaded.Title);
    const std::string description = Cp1252ToUtf8(loaded.Description);
    return WriteZip({
        {"index.html", Bytes(Page(parts, project))},
        {"LivelyInfo.json", Bytes(LivelyInfo(title, description))},
        {"project.json", Bytes(EngineProject(title, description))},
        {kPreviewName, Preview(loaded)},
    });
}

}  // namespace calmora
