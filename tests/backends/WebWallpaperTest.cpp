// The web wallpaper: the zip `calmora web` and the studio write, and the show its page runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "authoring/DemoScene.h"
#include "authoring/reader/SceneIni.h"
#include "authoring/writer/ProjectWriter.h"
#include "backends/web/WallpaperShow.h"
#include "backends/web/WebWallpaper.h"
#include "engine/uResizer.h"
#include "platform/Base64.h"
#include "platform/Jpeg.h"
#include "platform/ZipReader.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"
#include "support/RgbaFrames.h"

namespace calmora {
namespace {

// Writes the demo scene to a temporary directory, reads its scene.ini back and packs the result as
// project bytes. The bytes are returned by value, so callers need nothing from the directory.
std::vector<uint8_t> DemoProject() {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    return WriteProjectFile(ReadAuthoredScene(dir / "scene.ini", AuthoringOptions{}).Project);
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The page carries both marks because the zip is refused for a page without them. The leading
// std::string makes each + join strings.
const WallpaperParts kParts{
    .Page = std::string("<html><body>") + kSceneMark + "\n" + kEngineMark + "</body></html>",
    .Engine = "var CalmoraWallpaper = 1;",
};

// Three bytes become four characters and = fills a short last group: "f" is 0x66, whose bits split
// into 25 (Z) and 32 (g), then two pads. The last case covers the / character and a zero byte.
TEST(Base64, EncodesTheStandardExamples) {
    EXPECT_EQ(Base64Encode(Bytes("")), "");
    EXPECT_EQ(Base64Encode(Bytes("f")), "Zg==");
    EXPECT_EQ(Base64Encode(Bytes("fo")), "Zm8=");
    EXPECT_EQ(Base64Encode(Bytes("foo")), "Zm9v");
    EXPECT_EQ(Base64Encode(Bytes("foob")), "Zm9vYg==");
    EXPECT_EQ(Base64Encode(Bytes("foobar")), "Zm9vYmFy");
    EXPECT_EQ(Base64Encode(std::vector<uint8_t>{0xFF, 0xFE, 0x00}), "//4A");
}

TEST(WebWallpaper, HoldsThePageTheManifestsAndThePreview) {
    const std::vector<uint8_t> project = DemoProject();
    const std::vector<ZipEntry> entries = ReadZip(WebWallpaperZip(kParts, project));
    // Fatal, because the entries are indexed below; their order in the zip is checked too.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Name, "index.html");
    const std::string page = Text(entries[0].Bytes);
    EXPECT_NE(page.find("<script>\nvar CalmoraWallpaper = 1;\n</script>"), std::string::npos);
    // The > before and the tag after show that the encoded project is the element's whole text,
    // with no white space around it.
    EXPECT_NE(page.find(">" + Base64Encode(project) + "</script>"), std::string::npos);
    // A mark still in the page would mean that a part was not put in.
    EXPECT_EQ(page.find("<!--CALMORA"), std::string::npos);

    EXPECT_EQ(entries[1].Name, "LivelyInfo.json");
    const std::string lively = Text(entries[1].Bytes);
    EXPECT_NE(lively.find("\"FileName\": \"index.html\""), std::string::npos) << lively;
    EXPECT_NE(lively.find("\"Type\": 1"), std::string::npos) << lively;
    EXPECT_NE(lively.find("\"Title\": \"Lake at dusk\""), std::string::npos) << lively;
    EXPECT_EQ(entries[2].Name, "project.json");
    const std::string engine = Text(entries[2].Bytes);
    EXPECT_NE(engine.find("\"type\": \"web\""), std::string::npos) << engine;
    EXPECT_NE(engine.find("\"file\": \"index.html\""), std::string::npos) << engine;
    EXPECT_NE(engine.find("\"preview\": \"preview.jpg\""), std::string::npos) << engine;

    EXPECT_EQ(entries[3].Name, "preview.jpg");
    const JpegSize size = ReadJpegSize(entries[3].Bytes.data(), entries[3].Bytes.size());
    EXPECT_EQ(size.Width, kPreviewWidth);
    // The height follows the picture's aspect: 450 * 512 / 800 = 288, so this number holds only
    // for a preview 512 wide.
    EXPECT_EQ(size.Height, 288);  // the demo's 800 x 450
}

TEST(WebWallpaper, RefusesWhatIsNotTheBuildsParts) {
    const std::vector<uint8_t> project = DemoProject();
    EXPECT_THROW(WebWallpaperZip({.Page = "<html></html>", .Engine = kParts.Engine}, project), WallpaperError);
    // HTML ends a script element at the first closing tag, even inside a JavaScript string, so
    // such an engine would be cut off in the page.
    EXPECT_THROW(WebWallpaperZip({.Page = kParts.Page, .Engine = "x = '</script>';"}, project), WallpaperError);
    EXPECT_THROW(WebWallpaperZip(kParts, Bytes("not a scene")), WallpaperError);
}

TEST(WallpaperShow, FitsTheWindowAndSaysWhyASceneDoesNotOpen) {
    WallpaperShow show;
    // A failed Open reports false and leaves a reason in Error; the same show can still open a
    // good project afterwards.
    EXPECT_FALSE(show.Open(Bytes("junk")));
    EXPECT_FALSE(show.Error().empty());
    ASSERT_TRUE(show.Open(DemoProject())) << show.Error();
    show.Start(1, 0, 400, 300, false);
    EXPECT_EQ(show.Width(), 400);
    EXPECT_EQ(show.Height(), 300);
    // Start may be called again without a new Open. The last argument keeps the picture's shape:
    // 400 * 450 / 800 = 225 rows, where false filled all 300.
    show.Start(1, 0, 400, 300, true);
    EXPECT_EQ(show.Width(), 400);
    EXPECT_EQ(show.Height(), 225);
    // Copied before the step, since the comparison below needs the old pixels once the show has
    // moved on.
    const std::vector<uint8_t> first(show.FrameRgba().begin(), show.FrameRgba().end());
    EXPECT_EQ(first.size(), 400u * 225 * 4);
    show.StepTo(500);
    EXPECT_NE(std::vector<uint8_t>(show.FrameRgba().begin(), show.FrameRgba().end()), first);
}

// The show draws straight into the canvas's byte order: its frames are those of an engine on the
// fitted scene as stored, converted, with weather and without; and the rows it says a step changed
// hold every pixel that differs from the frame before.
TEST(WallpaperShow, FramesAreTheEnginesFramesInTheCanvasOrderAndTheirChangedRows) {
    constexpr int kWidth = 400;
    constexpr int kHeight = 300;
    constexpr size_t kRowBytes = kWidth * 4;
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    for (const char* ini : {"scene.ini", "snow.ini"}) {
        const std::vector<uint8_t> project = WriteProjectFile(ReadAuthoredScene(dir / ini, AuthoringOptions{}).Project);
        WallpaperShow show;
        ASSERT_TRUE(show.Open(project)) << show.Error();
        // The 9 here and the 40 ms steps below must match the arguments of RgbaFrames, or the two
        // runs drift apart.
        show.Start(9, 0, kWidth, kHeight, false);
        ASSERT_EQ(show.Width(), kWidth);
        ASSERT_EQ(show.Height(), kHeight);
        EXPECT_EQ(show.ChangedFirstRow(), 0) << ini << ": the first frame is put whole";
        EXPECT_EQ(show.ChangedLastRow(), kHeight - 1) << ini;
        std::vector<std::vector<uint8_t>> frames{{show.FrameRgba().begin(), show.FrameRgba().end()}};
        // Ten steps, 40 to 400 ms, so with the first frame the list holds 11.
        for (uint32_t t = 40; t <= 400; t += 40) {
            show.StepTo(t);
            std::vector<uint8_t> frame(show.FrameRgba().begin(), show.FrameRgba().end());
            // This reference is valid only until the push_back below, which may move the list's
            // storage.
            const std::vector<uint8_t>& before = frames.back();
            ASSERT_EQ(frame.size(), before.size());
            for (int y = 0; y < kHeight; ++y) {
                // Rows inside the reported range may be unchanged; only a change outside it is an
                // error.
                if (y >= show.ChangedFirstRow() && y <= show.ChangedLastRow()) continue;
                const size_t at = static_cast<size_t>(y) * kRowBytes;
                ASSERT_TRUE(std::equal(frame.begin() + at, frame.begin() + at + kRowBytes, before.begin() + at))
                    << ini << ": row " << y << " changed at " << t << " ms outside rows " << show.ChangedFirstRow() << " to "
                    << show.ChangedLastRow();
            }
            // Without this, a show that reported the whole picture at each step would pass the row
            // check. It is limited to the scene without snow, as flakes can change rows above the
            // water.
            if (std::string(ini) == "scene.ini") {
                EXPECT_GT(show.ChangedFirstRow(), 0) << "only the water's rows change";
            }
            frames.push_back(std::move(frame));
        }
        // Frames that never moved would also pass the row check, so the last must differ from the
        // first.
        EXPECT_NE(frames.front(), frames.back()) << ini;

        // After the show: the two share the process-wide generator.
        TProject scene;
        ASSERT_TRUE(scene.LoadFromMemory(project));
        // At 100 percent the waves' own speeds apply unscaled.
        scene.SetSpeed(100);
        // Passes false as Start did, so the scene is stretched to the same 400 x 300.
        ResizeProject(false, scene, kWidth, kHeight);
        const std::vector<std::vector<uint8_t>> expected = test::RgbaFrames(scene, 9, 40, frames.size());
        // Compares the first frame as well as the stepped ones, and stops at the first mismatch,
        // since later frames build on earlier state.
        for (size_t k = 0; k < frames.size(); ++k) ASSERT_EQ(frames[k], expected[k]) << ini << ", frame " << k;
    }
}

}  // namespace
}  // namespace calmora
