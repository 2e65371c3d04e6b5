// The studio's session: the engine over a scene held in memory, as the WebAssembly module runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "authoring/DemoScene.h"
#include "authoring/Unpack.h"
#include "authoring/reader/Png.h"
#include "authoring/writer/RecordFields.h"
#include "authoring/reader/SceneIni.h"
#include "backends/web/CanvasOrder.h"
#include "backends/web/StudioSession.h"
#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "platform/Orientation.h"
#include "platform/Wav.h"
#include "platform/Zip.h"
#include "platform/ZipReader.h"
#include "scene/MemoryScene.h"
#include "scene/uFileIO.h"
#include "scene/uProjectExtractor.h"
#include "support/Fixtures.h"
#include "support/RgbaFrames.h"

namespace calmora {
namespace {

// The fields by their number in the module, as the page finds them in the field table.
const int kAmplitude = FieldNumber(WaveFields(), "Amplitude");
// Numbers are looked up by name, so a reordered field table does not break the tests; only a
// renamed field has to be followed here.
const int kWaveCount = FieldNumber(WaveFields(), "WaveCount");
const int kSpeed = FieldNumber(WaveFields(), "Speed");
const int kDirection = FieldNumber(WaveFields(), "Direction");
const int kHorzRipple = FieldNumber(WaveFields(), "HorzRipple");
const int kVertRipple = FieldNumber(WaveFields(), "VertRipple");
const int kPerspective = FieldNumber(WaveFields(), "Perspective");
const int kReflection = FieldNumber(WaveFields(), "Reflection");
const int kPeriod = FieldNumber(WaveFields(), "Period");
const int kJitter = FieldNumber(WaveFields(), "Jitter");
// One past the last wave field, as fields count from 0. The tuning test passes it as a field
// number that must be refused.
const int kWaveFields = static_cast<int>(WaveFields().size());
const int kKind = FieldNumber(WeatherFields(), "Kind");
const int kCount = FieldNumber(WeatherFields(), "Count");
const int kSpeedIndex = FieldNumber(WeatherFields(), "SpeedIndex");
const int kAngle = FieldNumber(WeatherFields(), "Angle");
const int kDropLength = FieldNumber(WeatherFields(), "DropLength");
const int kOpacity = FieldNumber(WeatherFields(), "Opacity");
const int kWeatherFields = static_cast<int>(WeatherFields().size());
const int kPlayMode = FieldNumber(SoundFields(), "PlayMode");
const int kMinInterval = FieldNumber(SoundFields(), "MinInterval");
const int kMaxInterval = FieldNumber(SoundFields(), "MaxInterval");

// The demo scene with snow, as the bytes of a project file. The temporary directory lasts only for
// this call, so the tests get a scene that needs nothing on disk.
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
    // Five steps of 32 ms each, at 32, 64, 96, 128 and 160. Both sessions have to take the same
    // steps for their frames to be comparable.
    for (uint32_t t = 32; t <= 160; t += 32) a.StepTo(t);
    b.Start(5, 0);
    for (uint32_t t = 32; t <= 160; t += 32) b.StepTo(t);
    ASSERT_EQ(a.Width(), kDemoWidth);
    ASSERT_EQ(a.Height(), kDemoHeight);
    EXPECT_TRUE(std::ranges::equal(a.FrameRgba(), b.FrameRgba()));
    // Only the seed differs now. Session a still holds its frame of time 160, and b is run to the
    // same time, so a difference cannot come from the clock.
    b.Start(6, 0);
    for (uint32_t t = 32; t <= 160; t += 32) b.StepTo(t);
    EXPECT_FALSE(std::ranges::equal(a.FrameRgba(), b.FrameRgba())) << "the snow should fall elsewhere";
}

// The engine draws the studio's frames from the picture in the canvas's order: they are the
// frames of an engine on the scene as stored, converted, with weather and without.
TEST(StudioSession, FramesAreTheEnginesFramesInTheCanvasOrder) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    for (const char* ini : {"scene.ini", "snow.ini"}) {
        const std::vector<uint8_t> project = WriteProjectFile(ReadAuthoredScene(dir / ini, AuthoringOptions{}).Project);
        std::vector<std::vector<uint8_t>> frames;
        StudioSession session;
        ASSERT_TRUE(session.OpenScene(project, "Demo.qvp")) << session.Error();
        session.Start(9, 0);
        // Each frame is copied out, because the next step draws a new one. This first copy is the
        // frame at time 0, before any step; with the ten steps up to 320 that makes 11 frames.
        frames.emplace_back(session.FrameRgba().begin(), session.FrameRgba().end());
        for (uint32_t t = 32; t <= 320; t += 32) {
            session.StepTo(t);
            frames.emplace_back(session.FrameRgba().begin(), session.FrameRgba().end());
        }
        // After the session: the two share the process-wide generator.
        TProject scene;
        ASSERT_TRUE(scene.LoadFromMemory(project));
        // Same seed 9, same 32 ms step and as many frames as the session gave, so entry k of both
        // lists belongs to time k * 32.
        const std::vector<std::vector<uint8_t>> expected = test::RgbaFrames(scene, 9, 32, frames.size());
        for (size_t k = 0; k < frames.size(); ++k) ASSERT_EQ(frames[k], expected[k]) << ini << ", frame " << k;
    }
}

TEST(StudioSession, FramesAreRgbaWithFullAlpha) {
    Bitmap32 frame(2, 1, 0);
    // Pixels hold red, green and blue from the third byte down to the lowest. The top byte is 0
    // here and 0xAA in the next pixel, yet both must come out with alpha 255: what stands in that
    // byte is not carried over.
    frame.Row(0)[0] = 0x00112233;
    frame.Row(0)[1] = 0xAA445566;
    std::vector<uint8_t> rgba;
    FrameToRgba(frame, rgba);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{0x11, 0x22, 0x33, 255, 0x44, 0x55, 0x66, 255}));
}

TEST(StudioSession, APhotoOpensAsASceneOfLand) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg")) << session.Error();
    EXPECT_EQ(session.Document().Project().Picture->Width(), 40);
    // The thumbnail is 80 wide although the picture itself is only 40 wide, so its width is not
    // bounded by the picture's.
    EXPECT_EQ(session.Document().Project().Thumbnail->Width(), 80);
    session.Start(1, 0);
    session.StepTo(32);
    ASSERT_EQ(session.FrameRgba().size(), 40u * 30u * 4u);
    // No water: the frame is the photo as decoded.
    Bitmap32 picture;
    // The same pattern is encoded a second time and decoded again. JPEG is lossy, so comparing the
    // frame with the pattern itself would fail; the decoded picture is the right reference, and it
    // has to match byte for byte.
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
    // The reference for every case below. All cases run on this one session, so a failed opening
    // that changed anything shows up at the case that did it.
    const std::vector<uint8_t> before = session.Document().ProjectFile();
    std::vector<uint8_t> truncated = before;
    truncated.resize(truncated.size() / 2);
    enum Kind { kScene, kPhoto, kFolder };
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        Kind As;
    };
    // A PNG ends with a 12-byte IEND chunk, so cutting 30 bytes also removes 18 bytes of what
    // precedes it. The header stays whole: the file still looks like a PNG of 40 x 30 and can fail
    // only once its later chunks are read.
    std::vector<uint8_t> cutPng = test::PngOf(test::PatternPicture(40, 30));
    cutPng.resize(cutPng.size() - 30);
    // The inputs fail at different depths: nothing at all, bytes without a known form, a proper
    // start with the rest lacking, and, in photos.zip, a well-formed archive that holds a photo
    // but no scene.
    const std::vector<Case> cases = {
        {"empty.qvp", {}, kScene},
        {"junk.scr", std::vector<uint8_t>(1000, 0x5A), kScene},
        {"half.qvp", truncated, kScene},
        {"broken.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3}, kPhoto},
        {"empty.jpg", {}, kPhoto},
        {"cut.png", cutPng, kPhoto},
        {"junk.zip", {'P', 'K', 3, 4, 1, 2, 3}, kFolder},
        {"photos.zip", WriteZip({{"photo.jpg", test::SolidJpeg(8, 8, kWhite)}}), kFolder},
    };
    for (const Case& c : cases) {
        // Each way of opening is a separate method with its own checks, but all three must report
        // through Error() and leave the document untouched.
        const bool opened = c.As == kPhoto    ? session.OpenPhoto(c.Bytes, c.Name)
                            : c.As == kFolder ? session.OpenSceneFolder(c.Bytes, c.Name)
                                              : session.OpenScene(c.Bytes, c.Name);
        EXPECT_FALSE(opened) << c.Name;
        EXPECT_NE(session.Error().find(c.Name), std::string::npos) << session.Error();
        EXPECT_EQ(session.Document().ProjectFile(), before) << c.Name;
        EXPECT_EQ(session.Document().Project().Picture->Width(), kDemoWidth) << c.Name;
    }
}

// A PNG photo is taken as `calmora pack` takes a PNG picture: decoded by libpng, encoded at
// quality 95 without chroma subsampling.
TEST(StudioSession, APngPhotoMakesTheProjectPackMakes) {
    test::TempDir dir;
    const Bitmap32 photo = test::PatternPicture(40, 30);
    test::WriteFile(dir / "photo.png", test::PngOf(photo));
    WritePng(dir / "mask.png", Bitmap32(40, 30, kBlack));
    // The later comparison is on whole project files, so everything stored has to agree with what
    // the session fills in by itself: the title, and a mask that is black, meaning land, all over.
    test::WriteText(dir / "scene.ini", "[Scene]\nTitle=Photo\nPicture=photo.png\nMask=mask.png\n");
    const AuthoredScene packed = ReadAuthoredScene(dir / "scene.ini");

    StudioSession session;  // the title is the file's name, as the ini says it
    ASSERT_TRUE(session.OpenPhoto(test::ReadFile(dir / "photo.png"), "photo.png")) << session.Error();
    EXPECT_EQ(session.Document().ProjectFile(), WriteProjectFile(packed.Project));
    EXPECT_EQ(session.Document().PhotoOrientation(), 1);
    EXPECT_TRUE(session.Document().Warning().empty());

    // A header claiming 10000 x 10000 pixels is refused before anything is allocated for them.
    std::vector<uint8_t> huge = test::PngOf(Bitmap32(4, 4, kWhite));
    // In a PNG the width stands at byte 16 and the height at byte 20, both big-endian. The bytes
    // 00 00 27 10 are 0x2710, which is 10000.
    for (const size_t at : {size_t{16}, size_t{20}}) {
        const uint8_t side[4] = {0, 0, 0x27, 0x10};
        std::copy(side, side + 4, huge.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The checksum of the header chunk covers its 4-byte type and 13 bytes of data, 17 bytes from
    // offset 12, and is stored at offset 29, highest byte first. It is renewed so that the file is
    // refused for its size and not for a bad checksum.
    const uint32_t crc = Crc32(std::span<const uint8_t>(huge).subspan(12, 17));
    for (int i = 0; i < 4; ++i) huge[29 + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    // 10000 x 10000 is 100 million pixels, above the limit, while the file itself holds the data
    // of a 4 x 4 picture.
    EXPECT_FALSE(session.OpenPhoto(huge, "huge.png"));
    EXPECT_NE(session.Error().find("huge.png: the picture is 10000 x 10000, more than the 64 M pixels"), std::string::npos)
        << session.Error();
    EXPECT_EQ(session.Document().ProjectFile(), WriteProjectFile(packed.Project)) << "the open photo stays";
}

TEST(StudioSession, ATurnedPhotoIsShownAsStoredAndTurnedOnRequest) {
    StudioSession session;
    const std::vector<uint8_t> plain = test::JpegOf(test::PatternPicture(40, 30));
    ASSERT_TRUE(session.OpenPhoto(plain, "upright.jpg"));
    EXPECT_EQ(session.Document().PhotoOrientation(), 1);
    EXPECT_TRUE(session.Document().Warning().empty());
    // Orientation 1 means the picture is upright already, so there is nothing to turn and the call
    // returns false.
    EXPECT_FALSE(session.RotateUpright());

    // Orientation 6 asks for a quarter turn, so the stored 40 x 30 picture becomes 30 x 40 once it
    // is upright.
    const std::vector<uint8_t> turned = test::WithExifOrientation(plain, 6);
    ASSERT_TRUE(session.OpenPhoto(turned, "turned.jpg"));
    EXPECT_EQ(session.Document().PhotoOrientation(), 6);
    EXPECT_NE(session.Document().Warning().find("turned.jpg: the camera marked it"), std::string::npos) << session.Document().Warning();
    EXPECT_EQ(session.Document().Project().Picture->Width(), 40) << "shown as stored";
    // The preview is started before the turn, so that the width check further down sees a running
    // engine take over the new size.
    session.Start(1, 0);
    // A copy, not a reference: RotateUpright puts another picture into the document, and the
    // stored pixels are still needed to work out the expected ones.
    const Bitmap32 stored = *session.Document().Project().Picture;
    ASSERT_TRUE(session.RotateUpright());
    EXPECT_EQ(session.Document().PhotoOrientation(), 1);
    EXPECT_TRUE(session.Document().Warning().empty());
    ASSERT_EQ(session.Document().Project().Picture->Width(), 30);
    ASSERT_EQ(session.Width(), 30) << "the preview follows";
    // Quality 95 without subsampling: the turned pixels come back close to the stored ones.
    const Bitmap32 expected = Oriented(stored, 6);
    // Three corners and a point near the middle of the 30 x 40 result. A turn in the wrong
    // direction or a mirrored one would bring other pixels to these places.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{29, 0}, std::pair{15, 20}, std::pair{29, 39}}) {
        // Blue, green and red are compared one by one, each within 8 of 255. The turned picture
        // has been through JPEG once more, so exact equality cannot be asked for.
        for (const int shift : {0, 8, 16}) {
            EXPECT_NEAR(static_cast<int>((session.Document().Project().Picture->Pixel(x, y) >> shift) & 0xFF),
                        static_cast<int>((expected.Pixel(x, y) >> shift) & 0xFF), 8)
                << x << ", " << y;
        }
    }
    TProject reloaded;
    ASSERT_TRUE(reloaded.LoadFromMemory(session.Document().ProjectFile())) << reloaded.LastError();
    // The mask must turn together with the picture, or the two would no longer have the same size.
    EXPECT_EQ(reloaded.Mask->Width(), 30);
}

// A finished screensaver as `calmora pack --player` makes it, carrying the opened scene's clips.
TEST(StudioSession, APlayerTakesTheSceneAndItsClips) {
    const std::vector<uint8_t> player(3000, 0x4D);
    // A plain PCM clip: format 1, 16 bits, one channel, 8000 samples a second. Its 64 bytes of
    // data are 32 samples of silence.
    const std::vector<uint8_t> clip = test::WavOf(1, 16, 1, 8000, std::vector<uint8_t>(64, 0));
    std::vector<uint8_t> screensaver = player;
    // The package holds three parts in fixed order: the project, a second part left empty here,
    // and the clip. Appended to the player's bytes they form the screensaver that is opened below.
    const std::vector<uint8_t> package = BuildPackage({DemoProject(), {}, clip});
    screensaver.insert(screensaver.end(), package.begin(), package.end());

    StudioSession session;
    ASSERT_TRUE(session.OpenScene(screensaver, "Lake.scr")) << session.Error();
    // Painting takes three parts in this order: Begin, the strokes, then CommitMask on the
    // session. The edit matters here because the packed project must be the edited one, not the
    // one that was opened.
    session.Document().Mask().Begin();
    session.Document().Mask().Below(400, 3);
    session.CommitMask();
    const std::vector<uint8_t> packed = session.Document().PackedOnto(player);
    ASSERT_GT(packed.size(), player.size());
    // The player's own bytes come first and unchanged; the scene is only added behind them.
    EXPECT_TRUE(std::equal(player.begin(), player.end(), packed.begin()));
    const MemoryScene scene(packed, "packed");
    ASSERT_EQ(scene.EntryCount(), 3);
    EXPECT_TRUE(std::ranges::equal(scene.Entry(0), session.Document().ProjectFile()));
    // The empty part keeps its place, so the clip is still entry 2.
    EXPECT_TRUE(scene.Entry(1).empty());
    EXPECT_TRUE(std::ranges::equal(scene.Entry(2), clip));

    // The refusal is an empty result, not an exception, and although the document is asked, the
    // message is read from the session.
    EXPECT_TRUE(session.Document().PackedOnto(packed).empty()) << "a player that carries a scene already";
    EXPECT_NE(session.Error().find("already carries a scene"), std::string::npos);
}

TEST(StudioSession, AnUnpaintedSceneKeepsItsProjectBytes) {
    const std::vector<uint8_t> project = DemoProject();
    StudioSession session;
    ASSERT_TRUE(session.OpenScene(project, "Demo.qvp"));
    // Opening and writing back without a change gives the same bytes, so neither step may
    // re-encode the pictures or tidy the records.
    EXPECT_EQ(session.Document().ProjectFile(), project);
}

// Water painted onto a photo moves, with the default wave, and the project file says so.
TEST(StudioSession, PaintedWaterMovesAndIsStored) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(64, 48)), "photo.jpg"));
    session.Start(3, 0);
    session.StepTo(32);
    // A copy of the frame at 32, since the step to 64 draws over what the session shows.
    const std::vector<uint8_t> still(session.FrameRgba().begin(), session.FrameRgba().end());
    session.StepTo(64);
    EXPECT_TRUE(std::ranges::equal(session.FrameRgba(), still)) << "land does not move";

    session.Document().Mask().Begin();
    // Everything from row 30 down becomes region 2. Row 29 stays land, as the checks on the stored
    // mask at the end of the test show.
    session.Document().Mask().Below(30, 2);
    session.CommitMask();
    std::vector<uint8_t> overlay;
    session.Document().MaskOverlay(100, overlay);
    // The overlay has 4 bytes a pixel, so the alpha of the first pixel in row y is at y * 64 * 4 +
    // 3: 2563 for row 10, which is land, and 10243 for row 40, which is water and takes the 100
    // passed in.
    EXPECT_EQ(overlay[size_t{10} * 64 * 4 + 3], 0) << "land is clear";
    EXPECT_EQ(overlay[size_t{40} * 64 * 4 + 3], 100);
    EXPECT_EQ(overlay[size_t{40} * 64 * 4], 0xFF) << "region 2 is magenta";
    // The session is not started again after the painting: the running preview has to take up the
    // new water by itself.
    session.StepTo(400);
    const std::vector<uint8_t> first(session.FrameRgba().begin(), session.FrameRgba().end());
    session.StepTo(800);
    EXPECT_FALSE(std::ranges::equal(session.FrameRgba(), first)) << "the water moves";

    TProject stored;
    ASSERT_TRUE(stored.LoadFromMemory(session.Document().ProjectFile())) << stored.LastError();
    // Wave records count from 0 and water regions from 1, because region 0 is land. Region 2
    // therefore has record 1, and record 0 belongs to region 1, which was not painted.
    EXPECT_EQ(stored.GetWaveParam(1).Period, NewRegionWave().Period);
    EXPECT_EQ(stored.GetWaveParam(0).Period, 0) << "an unused region keeps its record";
    EXPECT_EQ(stored.Mask->Pixel(0, 47), RegionToColor(2));
    EXPECT_EQ(stored.Mask->Pixel(0, 29), RegionToColor(0));
}

TEST(StudioSession, AnImportedMaskMustBeAPngOfThePicturesSizeInTheFiveColours) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(4, 2)), "photo.jpg"));
    Bitmap32 mask(4, 2, kBlack);
    // Row 1, column 0, which Region(0, 1) reads back as x 0, y 1.
    mask.Row(1)[0] = 0x0000FF;  // blue: region 1
    ASSERT_TRUE(session.ImportMask(test::PngOf(mask), "mask.png")) << session.Error();
    EXPECT_EQ(session.Document().Mask().Region(0, 1), 1);
    EXPECT_EQ(session.Document().Mask().UsedRegions(), 1u);

    EXPECT_FALSE(session.ImportMask(test::PngOf(Bitmap32(3, 2, kBlack)), "small.png"));
    EXPECT_NE(session.Error().find("small.png: the mask is 3 x 2 but the picture is 4 x 2"), std::string::npos) << session.Error();
    // Row 0, column 1, so the message must name it as (1, 0), x first. A colour close to a
    // region's is refused and not rounded to the nearest one.
    mask.Row(0)[1] = 0x0A0000;  // almost black
    EXPECT_FALSE(session.ImportMask(test::PngOf(mask), "soft.png"));
    EXPECT_NE(session.Error().find("soft.png"), std::string::npos);
    EXPECT_NE(session.Error().find("(1, 0)"), std::string::npos) << session.Error();
    // JPEG is refused as a format, whatever its pixels: lossy coding would blur the exact colours
    // that tell the regions apart. The message therefore says what to do instead of naming a
    // pixel.
    EXPECT_FALSE(session.ImportMask(test::JpegOf(mask), "mask.jpg"));
    EXPECT_NE(session.Error().find("mask.jpg: "), std::string::npos) << session.Error();
    EXPECT_NE(session.Error().find("export the mask as PNG"), std::string::npos) << session.Error();
    EXPECT_EQ(session.Document().Mask().Region(0, 1), 1) << "the mask is kept";
    // Three imports have failed since the good one. A single undo still takes the good one back,
    // so a failed import leaves no step of its own.
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(session.Document().Mask().UsedRegions(), 0u) << "the import was one step";
}

TEST(StudioSession, TuningReachesTheEngineAndTheProjectFile) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(64, 48)), "photo.jpg"));
    session.Start(3, 0);
    session.Document().Mask().Begin();
    // Region 1 is painted so that wave record 0, tuned below, belongs to water the engine really
    // draws.
    session.Document().Mask().Below(30, 1);
    session.CommitMask();
    struct Case {
        int Field;
        int32_t Value;
        bool Accepted;
    };
    // The cases run in order, and the refused ones come after accepted values of the same fields.
    // Period is set to 180 and then refused 0; HorzRipple is set to 1 and then refused 256. The
    // stored record at the end must still show 180 and 1.
    const std::vector<Case> waves = {
        {kAmplitude, 9, true}, {kWaveCount, 20, true}, {kSpeed, 30, true},   {kDirection, 0, true},
        {kHorzRipple, 1, true}, {kVertRipple, 0, true}, {kPerspective, 0, true}, {kReflection, 1, true},
        {kPeriod, 180, true},  {kJitter, 4, true},     {kPeriod, 0, false},  {kHorzRipple, 256, false},
        {kWaveFields, 1, false},
    };
    for (const Case& c : waves) {
        EXPECT_EQ(session.SetWaveField(0, c.Field, c.Value), c.Accepted) << c.Field;
        if (c.Accepted) {
            EXPECT_EQ(session.Document().WaveField(0, c.Field), c.Value) << c.Field;
        }
    }
    // There are four water regions, so their records are 0 to 3 and 4 is the first number out of
    // range.
    EXPECT_FALSE(session.SetWaveField(4, kAmplitude, 1));
    // Opacity is accepted as 0 but refused as 11, SpeedIndex is refused as 21, and the last case
    // names a field one past the end of the table.
    const std::vector<Case> weather = {
        {kKind, 2, true}, {kCount, 300, true}, {kSpeedIndex, 12, true}, {kAngle, 80, true}, {kDropLength, 15, true},
        {kOpacity, 0, true}, {kSpeedIndex, 21, false}, {kOpacity, 11, false}, {kWeatherFields, 0, false},
    };
    for (const Case& c : weather) {
        EXPECT_EQ(session.SetWeatherField(c.Field, c.Value), c.Accepted) << c.Field;
        if (c.Accepted) {
            EXPECT_EQ(session.Document().WeatherField(c.Field), c.Value) << c.Field;
        }
    }
    // The field itself read back as 0 just above, while the engine's project holds 6. An opacity
    // of 0 stands for the default of the weather kind and is resolved in the project the preview
    // runs on.
    EXPECT_EQ(session.Document().Project().Weather->Opacity, 6) << "rain's default opacity, as a load gives it";
    // Both accented letters and the curly apostrophe exist in Windows-1252, so this title can be
    // stored. The Chinese character below has no code there, and the whole change is refused.
    ASSERT_TRUE(session.Document().SetTexts("Lac d\u2019\u00e9t\u00e9", "one\ntwo"));
    EXPECT_FALSE(session.Document().SetTexts("\u4e2d", ""));
    EXPECT_NE(session.Error().find("Windows-1252"), std::string::npos);
    EXPECT_EQ(session.Document().TitleUtf8(), "Lac d\u2019\u00e9t\u00e9") << "a failed change keeps the texts";
    EXPECT_EQ(session.Document().DescriptionUtf8(), "one\ntwo");
    for (uint32_t t = 32; t <= 320; t += 32) session.StepTo(t);  // the engine runs with all of it

    TProject stored;
    ASSERT_TRUE(stored.LoadFromMemory(session.Document().ProjectFile())) << stored.LastError();
    const TWaveParam& w = stored.GetWaveParam(0);
    // The expected numbers are the accepted values from the list of waves, in the same order, read
    // from a project that has been written and loaded again.
    EXPECT_EQ(std::vector<int32_t>({w.Amplitude, w.WaveCount, w.Speed, w.Direction, w.HorzRipple, w.VertRipple, w.Perspective,
                                    w.Reflection, w.Period, w.Jitter}),
              std::vector<int32_t>({9, 20, 30, 0, 1, 0, 0, 1, 180, 4}));
    EXPECT_EQ(stored.Weather->Kind, 2);
    EXPECT_EQ(stored.Weather->Count, 300);
    EXPECT_EQ(stored.Weather->Angle, 80);
    // The text is stored with CR LF line ends, though the document gives it back with a plain line
    // feed.
    EXPECT_EQ(stored.Description, "one\r\ntwo");
    // One byte a character in storage: 0x92 is the apostrophe and 0xE9 the accented e, which take
    // three and two bytes in UTF-8.
    EXPECT_EQ(stored.Title, "Lac d\x92\xE9t\xE9");
}

}  // namespace
}  // namespace calmora

namespace calmora {
namespace {

// Sounds as `pack` takes them: a PCM clip named by its file, converted when it is wider than 16
// bits; anything else refused with the file named and what to do, the scene as it was.
TEST(StudioSession, SoundsAreTakenAsPackTakesThem) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg")) << session.Error();
    const std::vector<uint8_t> pcm = test::WavOf(1, 16, 1, 8000, std::vector<uint8_t>(64, 0));
    ASSERT_TRUE(session.AddSound(pcm, "waves.wav")) << session.Error();
    ASSERT_TRUE(session.AddSound(test::WavOf(1, 24, 1, 8000, std::vector<uint8_t>(48, 0)), "wide.wav")) << session.Error();

    struct Refused {
        std::vector<uint8_t> Bytes;
        const char* Name;
    };
    // The first clip is a proper WAV file, but format 2 with 4 bits a sample is ADPCM and not PCM;
    // the second is no WAV at all. Both get the same kind of message.
    const std::vector<Refused> refused = {
        {test::WavOf(2, 4, 1, 8000, std::vector<uint8_t>(64, 0)), "adpcm.wav"},
        {std::vector<uint8_t>(100, 0x41), "junk.wav"},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(session.AddSound(r.Bytes, r.Name));
        // rfind with position 0 finds the name only at the very start, so the message has to begin
        // with the file's name, not merely contain it.
        EXPECT_EQ(session.Error().rfind(r.Name, 0), 0u) << session.Error();
        EXPECT_NE(session.Error().find("PCM WAV"), std::string::npos) << session.Error();
    }
    // Two clips were taken and two refused, so a count of 2 shows that the refused ones left no
    // empty entry.
    ASSERT_EQ(session.Document().SoundCount(), 2);
    EXPECT_EQ(session.Document().SoundNameUtf8(0), "waves.wav");
    EXPECT_TRUE(session.SetSoundField(1, kPlayMode, 2));
    EXPECT_TRUE(session.SetSoundField(1, kMinInterval, 5));
    EXPECT_FALSE(session.SetSoundField(1, kPlayMode, 3));
    EXPECT_FALSE(session.SetSoundField(1, kMaxInterval, -1));
    EXPECT_FALSE(session.SetSoundField(2, kPlayMode, 0)) << "no third sound";

    const ProjectFileData stored = ReadProjectFileData(session.Document().ProjectFile());
    EXPECT_EQ(stored.Sounds[0].Name(), "waves.wav");
    EXPECT_EQ(stored.Sounds[1].Name(), "wide.wav");
    EXPECT_EQ(stored.Sounds[1].PlayMode, 2);
    EXPECT_EQ(stored.Sounds[1].MinInterval, 5);
    const MemoryScene packed(session.Document().PackedOnto(std::vector<uint8_t>(100, 0x4D)), "packed");
    // The project and the second part come first, then one entry for each sound: sound 0 is entry
    // 2 and sound 1 is entry 3.
    ASSERT_EQ(packed.EntryCount(), 4);
    EXPECT_TRUE(std::ranges::equal(packed.Entry(2), pcm));
    EXPECT_EQ(ParseWav(packed.Entry(3).data(), packed.Entry(3).size()).BitsPerSample, 16) << "converted as pack converts";

    // The later sounds move down, so wide.wav changes from number 1 to number 0. Whoever holds a
    // sound's number must look it up again after a removal.
    ASSERT_TRUE(session.RemoveSound(0));
    ASSERT_EQ(session.Document().SoundCount(), 1);
    EXPECT_EQ(session.Document().SoundNameUtf8(0), "wide.wav");
    EXPECT_EQ(MemoryScene(session.Document().PackedOnto(std::vector<uint8_t>(100, 0x4D)), "packed").EntryCount(), 3);
}

// The preview's sounds follow the players' schedule on the preview's clock: a looping clip at
// once, a fixed-interval clip every MinInterval seconds; off, nothing is asked of the channels.
TEST(StudioSession, SoundsPlayOnThePlayersSchedule) {
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg")) << session.Error();
    const std::vector<uint8_t> pcm = test::WavOf(1, 16, 1, 8000, std::vector<uint8_t>(64, 0));
    ASSERT_TRUE(session.AddSound(pcm, "loop.wav"));
    ASSERT_TRUE(session.AddSound(pcm, "bell.wav"));
    ASSERT_TRUE(session.SetSoundField(1, kPlayMode, 2));
    ASSERT_TRUE(session.SetSoundField(1, kMinInterval, 2));
    session.Start(1, 0);
    for (uint32_t t = 100; t <= 5000; t += 100) session.StepTo(t);
    EXPECT_TRUE(session.Audio().Commands().empty()) << "sound is off at first";

    // Starting again puts the clock back to 0, so the times below count from here and not from the
    // silent run.
    session.Start(1, 0);
    session.SetSoundOn(true);
    std::vector<std::pair<uint32_t, SoundCommand>> plays;
    for (uint32_t t = 100; t <= 5000; t += 100) {
        session.StepTo(t);
        for (const SoundCommand& c : session.Audio().Commands()) {
            // This relies on the order of the command kinds: kPlayOnce and what follows it start a
            // clip, and the kinds before it are left out of the list.
            if (c.Kind >= SoundCommand::kPlayOnce) plays.emplace_back(t, c);
        }
        // The page empties the list in the same way after carrying it out; without this a play
        // would be collected again at the next step.
        session.Audio().ClearCommands();
    }
    // One start for the loop and two for the bell, at 2000 and 4000. The next bell would be due at
    // 6000, after the run ends at 5000.
    ASSERT_EQ(plays.size(), 3u);
    // The loop starts with the first step taken, which is at 100, and is not asked for again.
    EXPECT_EQ(plays[0].first, 100u);
    EXPECT_EQ(plays[0].second.Kind, SoundCommand::kPlayLoop);
    EXPECT_EQ(plays[0].second.Channel, 0);
    // The volume is in hundredths of a decibel, so -800 is 8 dB below full level.
    EXPECT_EQ(plays[0].second.HundredthsOfDb, -800);
    EXPECT_EQ(plays[1].first, 2000u);
    EXPECT_EQ(plays[1].second.Kind, SoundCommand::kPlayOnce);
    EXPECT_EQ(plays[1].second.Channel, 1);
    EXPECT_EQ(plays[2].first, 4000u);
    EXPECT_TRUE(std::ranges::equal(session.Audio().Clip(1), pcm));
}

}  // namespace
}  // namespace calmora

namespace calmora {
namespace {

// The compression method of each entry, by the archive's local headers.
std::vector<uint32_t> ZipMethods(const std::vector<uint8_t>& zip) {
    // ZIP numbers are little-endian: the low byte comes first. The shift binds tighter than the
    // or, so only the second byte is moved up. Reading past the end throws, because at() checks
    // the index.
    const auto u16 = [&zip](size_t at) { return static_cast<uint32_t>(zip.at(at) | zip.at(at + 1) << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    std::vector<uint32_t> methods;
    // A local header is 30 bytes, followed by the name, the extra field and the data, whose
    // lengths stand at 26, 28 and 18. Their sum leads to the next entry. The loop ends at the
    // central directory, which has another signature. It needs the compressed size in the local
    // header itself, not in a descriptor after the data.
    for (size_t at = 0; u32(at) == 0x04034B50u; at += 30 + u16(at + 26) + u16(at + 28) + u32(at + 18)) {
        methods.push_back(u16(at + 8));
    }
    return methods;
}

TEST(StudioSession, TheZippedFolderPacksIntoTheSameProject) {
    // The standard check value of CRC-32 for the digits 1 to 9. The same function is used above to
    // renew a PNG header.
    EXPECT_EQ(Crc32(std::vector<uint8_t>{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xCBF43926u);
    StudioSession session;
    ASSERT_TRUE(session.OpenPhoto(test::JpegOf(test::PatternPicture(40, 30)), "photo.jpg")) << session.Error();
    session.Document().Mask().Begin();
    session.Document().Mask().Below(20, 4);
    session.CommitMask();
    // A backslash, a space at the end and a line break are what a line of an ini file loses most
    // easily. They must survive the way through scene.ini, or the project files compared below
    // would differ.
    ASSERT_TRUE(session.Document().SetTexts("Lake \\ at noon ", "two\nlines"));
    ASSERT_TRUE(session.AddSound(test::WavOf(1, 16, 1, 8000, std::vector<uint8_t>(64, 0)), "waves.wav"));
    ASSERT_TRUE(session.SetSoundField(0, kPlayMode, 1));
    ASSERT_TRUE(session.SetSoundField(0, kMaxInterval, 9));

    test::TempDir dir;
    std::vector<std::string> names;
    const std::vector<uint8_t> zip = session.Document().SceneFolderZip();
    // Method 8 is deflate; 0 would mean stored as is.
    EXPECT_EQ(ZipMethods(zip).at(0), 8u) << "scene.ini deflated";
    for (const ZipEntry& e : ReadZip(zip)) {
        names.push_back(e.Name);
        ASSERT_TRUE(WriteWholeFile(dir / e.Name, e.Bytes.data(), e.Bytes.size()));
    }
    // The order counts as well: ZipMethods was asked for entry 0 on the understanding that
    // scene.ini comes first.
    EXPECT_EQ(names, (std::vector<std::string>{"scene.ini", "picture.jpg", "thumbnail.jpg", "mask.png", "sound1.wav"}));
    const Bitmap32 mask = ReadPng(dir / "mask.png");
    // Below(20, 4) starts at row 20 itself, so row 19 is still land.
    EXPECT_EQ(ColorToRegion(mask.Pixel(10, 19)), 0);
    EXPECT_EQ(ColorToRegion(mask.Pixel(10, 20)), 4);
    const AuthoredScene scene = ReadAuthoredScene(dir / "scene.ini", AuthoringOptions{});
    // The folder is packed again from its files, and the result must equal the session's project
    // to the byte, so the ini, pictures, mask and sound settings are all carried in full.
    EXPECT_EQ(WriteProjectFile(scene.Project), session.Document().ProjectFile());
    // The mask as `calmora unpack` writes it, byte for byte: one PNG writer.
    const std::vector<uint8_t> project = session.Document().ProjectFile();
    ASSERT_TRUE(WriteWholeFile(dir / "lake.qvp", project.data(), project.size()));
    std::filesystem::create_directory(dir / "unpacked");
    UnpackScene(dir / "lake.qvp", dir / "unpacked");
    EXPECT_EQ(test::ReadFile(dir / "unpacked/mask.png"), test::ReadFile(dir / "mask.png"));

    // Opened again from the zip: the same scene with its clip, the old one kept when a zip fails.
    StudioSession again;
    ASSERT_TRUE(again.OpenSceneFolder(session.Document().SceneFolderZip(), "lake.zip")) << again.Error();
    EXPECT_EQ(again.Document().ProjectFile(), session.Document().ProjectFile());
    const std::vector<uint8_t> player(4096, 0x90);
    // The project files were equal already, but they do not show the clip's samples. Packing both
    // onto the same player compares those too.
    EXPECT_EQ(again.Document().PackedOnto(player), session.Document().PackedOnto(player));
    EXPECT_TRUE(again.Document().Warning().empty()) << again.Document().Warning();
}

TEST(StudioSession, AZippedFoldersWarningsAreShown) {
    test::TempDir dir;
    WriteDemoScene(dir.Path());
    std::string ini = test::ReadText(dir / "scene.ini");
    // The section is added at the end of the demo's ini. It is valid enough to open, so it must
    // lead to a warning and not to a failure.
    ini += "\n[Weather]\nKind=2\nCount=10\nDropLength=0\n";  // rain whose drops have no length
    std::vector<ZipEntry> entries;
    for (const std::string& name : test::FolderContent(dir.Path())) {
        // The names get a folder in front, as when a whole folder is zipped and not just its
        // content. Only scene.ini is replaced by the altered text; the other files go in as they
        // are on disk.
        entries.push_back({"Lake/" + name, name == "scene.ini" ? std::vector<uint8_t>(ini.begin(), ini.end()) : test::ReadFile(dir / name)});
    }
    StudioSession session;
    ASSERT_TRUE(session.OpenSceneFolder(test::DeflatedZip(entries), "lake.zip")) << session.Error();
    // The warning gives the way to the file through the archive: the zip's name, the folder inside
    // it, then the ini.
    EXPECT_NE(session.Document().Warning().find("lake.zip/Lake/scene.ini:"), std::string::npos) << session.Document().Warning();
    EXPECT_NE(session.Document().Warning().find("no rain will be seen"), std::string::npos) << session.Document().Warning();
    EXPECT_EQ(session.Document().PhotoOrientation(), 1);
    EXPECT_EQ(session.Document().SoundCount(), 2);
}

}  // namespace
}  // namespace calmora
