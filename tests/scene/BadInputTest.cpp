// Damaged and hostile project files: each loads as false, reading nothing outside the file (run
// under AddressSanitizer by the test command).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "authoring/writer/ProjectWriter.h"
#include "scene/uQVProject.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

using Bytes = std::vector<uint8_t>;

// Overwrites 4 bytes in place, in the machine's own byte order, without a bounds check: at + 4
// must not pass the end of b. memcpy is used because these offsets need not be aligned for an
// int32_t.
void PutInt(Bytes& b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Offsets of the fields of a file written from SmallProject.
struct Layout {
    // Each offset up to SoundName points at a field's 4-byte length or count, not at its data.
    // Weather has no such prefix and points at the record itself.
    size_t Title, Description, Thumbnail, WaveCount, MaskLength, Picture, SoundName, Weather, End;
};

// Follows the writer's order, starting behind the 8-byte signature. With the title "Small" and the
// description "A small scene", Title is at 8, Description at 8 + 4 + 5 = 17 and Thumbnail at 17 +
// 4 + 13 = 34. A change of the file format has to be repeated here.
Layout LayoutOf(const ProjectFileData& d) {
    Layout l{};
    l.Title = 8;
    l.Description = l.Title + 4 + d.Title.size();
    l.Thumbnail = l.Description + 4 + d.Description.size();
    l.WaveCount = l.Thumbnail + 4 + d.ThumbnailJpeg.size();
    l.MaskLength = l.WaveCount + 4 + 32 * static_cast<size_t>(d.WaveRecordCount);
    l.Picture = l.MaskLength + 4 + 4 * d.MaskRuns.size();
    l.SoundName = l.Picture + 4 + d.PictureJpeg.size();
    l.Weather = l.SoundName + 4 + d.SoundName.size();
    l.End = l.Weather + 24;
    return l;
}

TEST(BadInput, ACutInsideAnyMandatoryFieldFailsTheLoad) {
    test::TempDir dir;
    ProjectFileData d = test::SmallProject();
    // Without sound entries the file ends with the weather record. A cut in the optional tail
    // would still load, and the loop below would fail.
    d.HasSoundEntries = false;
    const Bytes good = WriteProjectFile(d);
    // Ties LayoutOf to the real writer; the damage offsets in the next test rest on this sum being
    // right.
    ASSERT_EQ(good.size(), LayoutOf(d).End);
    TProject p;
    // The whole file must load first, so that the failures below come from the cuts.
    ASSERT_TRUE(p.LoadFromFile(test::WriteFile(dir / "ok", good)));
    for (size_t cut = 0; cut < good.size(); ++cut) {
        const Bytes part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(p.LoadFromFile(test::WriteFile(dir / "cut", part))) << "cut at " << cut;
    }
}

TEST(BadInput, EveryDamagedFieldFailsTheLoad) {
    const ProjectFileData base = test::SmallProject();
    const Layout l = LayoutOf(base);
    struct Case {
        const char* Name;
        std::function<void(Bytes&)> Damage;
    };
    // Run values are count * 10 + region digit, and the mask has 48 pixels: 490 is 49 pixels, one
    // too many, and 487 fills the mask exactly but names region 7. Behind MaskLength the width
    // lies at + 4, the height at + 8 and the first run at + 12. Some counts aim at 32-bit
    // arithmetic: 0x40000000 values of 4 bytes are 2^32 bytes, and 2^20 by 2^20 pixels are 2^40. A
    // mask of one value has a width but no height.
    const Case cases[] = {
        {"signature in lower case", [](Bytes& b) { b[0] = 'q'; b[1] = 'v'; }},
        {"negative description", [&](Bytes& b) { PutInt(b, l.Description, -5); }},
        {"huge title", [&](Bytes& b) { PutInt(b, l.Title, 0x7FFFFFF0); }},
        {"huge thumbnail", [&](Bytes& b) { PutInt(b, l.Thumbnail, 0x7FFFFFF0); }},
        {"negative thumbnail", [&](Bytes& b) { PutInt(b, l.Thumbnail, -1); }},
        {"five wave records", [&](Bytes& b) { PutInt(b, l.WaveCount, 5); }},
        {"huge wave count", [&](Bytes& b) { PutInt(b, l.WaveCount, 0x7FFFFFFF); }},
        {"negative mask length", [&](Bytes& b) { PutInt(b, l.MaskLength, -3); }},
        {"huge mask length", [&](Bytes& b) { PutInt(b, l.MaskLength, 0x40000000); }},
        {"mask of one value", [&](Bytes& b) { PutInt(b, l.MaskLength, 1); }},
        {"mask runs past the end", [&](Bytes& b) { PutInt(b, l.MaskLength + 12, 49 * 10); }},
        {"region digit 7", [&](Bytes& b) { PutInt(b, l.MaskLength + 12, 48 * 10 + 7); }},
        {"mask wider than picture", [&](Bytes& b) { PutInt(b, l.MaskLength + 4, 9); }},
        {"mask of zero width", [&](Bytes& b) { PutInt(b, l.MaskLength + 4, 0); }},
        {"huge mask size", [&](Bytes& b) { PutInt(b, l.MaskLength + 4, 1 << 20); PutInt(b, l.MaskLength + 8, 1 << 20); }},
        {"negative picture", [&](Bytes& b) { PutInt(b, l.Picture, -100); }},
        {"huge picture", [&](Bytes& b) { PutInt(b, l.Picture, 0x7FFFFFFF); }},
        {"garbage picture", [&](Bytes& b) { std::memset(b.data() + l.Picture + 4, 0x5A, base.PictureJpeg.size()); }},
        {"garbage thumbnail", [&](Bytes& b) { std::memset(b.data() + l.Thumbnail + 4, 0x00, base.ThumbnailJpeg.size()); }},
        {"huge sound name", [&](Bytes& b) { PutInt(b, l.SoundName, 0x10000000); }},
    };
    test::TempDir dir;
    const Bytes good = WriteProjectFile(base);
    for (const Case& c : cases) {
        Bytes bad = good;
        c.Damage(bad);
        // A new project for each case, so no state carries over from the one before.
        TProject p;
        EXPECT_FALSE(p.LoadFromFile(test::WriteFile(dir / "bad", bad))) << c.Name;
    }
}

TEST(BadInput, APictureTooLargeToAllocateIsRefusedFromItsHeader) {
    ProjectFileData d = test::SmallProject();
    // Looks for the baseline frame header, FF C0. Behind it come a 2-byte length and a precision
    // byte, then height at + 5 and width at + 7, both with the high byte first. The loop bound
    // keeps + 8 inside the data.
    for (size_t i = 0; i + 8 < d.PictureJpeg.size(); ++i) {
        if (d.PictureJpeg[i] == 0xFF && d.PictureJpeg[i + 1] == 0xC0) {
            d.PictureJpeg[i + 5] = d.PictureJpeg[i + 7] = 0x7F;  // 32767 x 32767
            d.PictureJpeg[i + 6] = d.PictureJpeg[i + 8] = 0xFF;
        }
    }
    // The mask claims the same size, so a mismatch of sizes cannot be what refuses the file. At 4
    // bytes a pixel the picture would take almost 4 GB.
    d.MaskRuns = {32767, 32767};
    test::TempDir dir;
    TProject p;
    EXPECT_FALSE(p.LoadFromFile(test::WriteFile(dir / "big", WriteProjectFile(d))));
}

TEST(BadInput, AMissingFileOrAFolderIsNoProject) {
    test::TempDir dir;
    TProject p;
    EXPECT_FALSE(p.LoadFromFile(dir / "missing"));
    // POSIX lets a folder be opened for reading and fails at the read, so a successful open proves
    // nothing.
    EXPECT_FALSE(p.LoadFromFile(dir.Path()));
}

}  // namespace
}  // namespace calmora
