// The studio's session: the engine over a scene held in memory, as the WebAssembly module runs it.
#include <gtest/gtest.h>

#include <algorithm>

#include "authoring/DemoScene.h"
#include "authoring/SceneIni.h"
#include "backends/web/StudioSession.h"
#include "platform/Jpeg.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

std::vector<uint8_t> DemoProject() {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    return WriteProjectFile(ReadAuthoredScene(dir / "snow.ini", AuthoringOptions{}).Project);
}

TEST(StudioSession, FramesFollowTheSeedAndTheClockAsRenderDoes) {
    const std::vector<uint8_t> project = DemoProject();
    StudioSession a;
    StudioSession b;
    ASSERT_TRUE(a.OpenScene(project, "Demo.qvp")) << a.Error();
    ASSERT_TRUE(b.OpenScene(project, "Demo.qvp")) << b.Error();
    // One after the other: the two share the process-wide generator.
    a.Start(5, 0);
    for (uint32_t t = 32; t <= 160; t += 32) a.StepTo(t);
    b.Start(5, 0);
    for (uint32_t t = 32; t <= 160; t += 32) b.StepTo(t);
    ASSERT_EQ(a.Width(), kDemoWidth);
    ASSERT_EQ(a.Height(), kDemoHeight);
    EXPECT_TRUE(std::ranges::equal(a.FrameRgba(), b.FrameRgba()));
    b.Start(6, 0);
    for (uint32_t t = 32; t <= 160; t += 32) b.StepTo(t);
    EXPECT_FALSE(std::ranges::equal(a.FrameRgba(), b.FrameRgba())) << "the snow should fall elsewhere";
}

TEST(StudioSession, FramesAreRgbaWithFullAlpha) {
    Bitmap32 frame(2, 1, 0);
    frame.Row(0)[0] = 0x00112233;
    frame.Row(0)[1] = 0xAA445566;
    std::vector<uint8_t> rgba;
    FrameToRgba(frame, rgba);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0x44, 0x55, 0x66, 255}));
}

TEST(StudioSession, APhotoOpensAsASceneOfLand) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg")) << session.Error();
    EXPECT_EQ(session.Project().Picture->Width(), 40);
    EXPECT_EQ(session.Project().Thumbnail->Width(), 80);
    session.Start(1, 0);
    session.StepTo(32);
    ASSERT_EQ(session.FrameRgba().size(), 40u * 30u * 4u);
    // No water: the frame is the photo as decoded.
    Bitmap32 picture;
    const std::vector<uint8_t> jpeg = test::JpegOf(test::PatternPicture(40, 30));
    DecodeJpeg(jpeg.data(), jpeg.size(), picture);
    std::vector<uint8_t> expected;
    FrameToRgba(picture, expected);
    EXPECT_TRUE(std::ranges::equal(session.FrameRgba(), expected));
}

// Whatever fails to open, the message names the file and the open scene stays as it was.
TEST(StudioSession, AFileThatFailsLeavesTheOpenSceneAlone) {
    StudioSession session;
    ASSERT_TRUE(session.OpenScene(DemoProject(), "Demo.qvp"));
    const std::vector<uint8_t> before = session.ProjectFile();
    std::vector<uint8_t> truncated = before;
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Photo;
    };
    const std::vector<Case> cases = {
        {"empty.qvp", {}, false},
        {"junk.scr", std::vector<uint8_t>(1000, 0x5A), false},
        {"half.qvp", truncated, false},
        {"broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}, true},
        {"empty.jpg", {}, true},
    };
    for (const Case& c : cases) {
        const bool opened = c.Photo ? session.OpenPhoto(c.Bytes, c.Name) : session.OpenScene(c.Bytes, c.Name);
        EXPECT_FALSE(opened) << c.Name;
        EXPECT_NE(session.Error().find(c.Name), std::string::npos) << session.Error();
        EXPECT_EQ(session.ProjectFile(), before) << c.Name;
        EXPECT_EQ(session.Project().Picture->Width(), kDemoWidth) << c.Name;
    }
}

}  // namespace
}  // namespace calmora
