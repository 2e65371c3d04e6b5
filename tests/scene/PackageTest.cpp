/*
 * Checks the package of files that is appended to a program: finding it, extracting it to disk and
 * building it. A package is a 13-byte marker, a 4-byte entry count, then for each entry a 4-byte
 * size and its bytes. FindPackage locates the marker, ExtractEntries writes entry i to the i-th
 * target name, and AppendScene puts a scene's package behind a player. The tests build their input
 * with WithPackage, whose filler shifts the marker to any wanted offset.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

#include "platform/FileSystem.h"
#include "scene/uProjectExtractor.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

using Bytes = std::vector<uint8_t>;

// `prefix` bytes of filler, then a package of `entries`.
Bytes WithPackage(size_t prefix, const std::vector<Bytes>& entries) {
    Bytes file(prefix, 0x7C);  // the first stored marker byte, to tempt a careless scan
    const Bytes package = BuildPackage(entries);
    file.insert(file.end(), package.begin(), package.end());
    return file;
}

TEST(FindPackage, FindsAMarkerAtEveryOffsetAroundAReadBoundary) {
    test::TempDir dir;
    for (size_t boundary : {size_t{1001}, size_t{65536}}) {
        // The 16 offsets run from a marker that ends before the boundary, through those split by
        // it, to one that starts behind it. For 1001, offset 987 fills bytes 987 to 999, while 995
        // reaches from 995 to 1007.
        for (size_t offset = boundary - 14; offset <= boundary + 1; ++offset) {
            const std::string path = test::WriteFile(dir / "f", WithPackage(offset, {{1, 2, 3}}));
            const PackageLocation at = FindPackage(path);
            ASSERT_TRUE(at.Found) << "marker at " << offset;
            // Position is where the entry count starts, directly behind the 13 marker bytes.
            EXPECT_EQ(at.Position, static_cast<int64_t>(offset) + 13);
            EXPECT_EQ(at.Count, 1);
        }
    }
}

TEST(FindPackage, IgnoresThePlainMarkerAndLeavesTheResultsAlone) {
    test::TempDir dir;
    Bytes plain;
    // kPackageMarker is the plain form, while packages store another one. Even followed by a
    // believable count of 1, the plain form must not be taken for a package.
    for (int k = 0; k < kMarkerLength; ++k) plain.push_back(static_cast<uint8_t>(kPackageMarker[k]));
    for (const uint8_t b : {1, 0, 0, 0}) plain.push_back(b);
    const std::string path = test::WriteFile(dir / "plain", plain);
    int64_t position = 77;
    int32_t count = 5;
    EXPECT_FALSE(FindPackage(path, position, count));
    // On failure the caller's variables keep their values, so callers must go by the returned
    // bool.
    EXPECT_EQ(position, 77);
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(FindPackage(dir / "missing", position, count));
}

TEST(FindPackage, FindsNothingInOurOwnPrograms) {
    // A program holding the stored marker as a constant would find itself instead of its scene.
    EXPECT_FALSE(FindPackage(CALMORA_TOOL).Found);
    EXPECT_FALSE(FindPackage(ExecutablePath()).Found);
}

TEST(ExtractEntries, FollowsTheCallersTargetLists) {
    test::TempDir dir;
    const std::string zero = test::WriteFile(dir / "zero", WithPackage(10, {}));
    const std::string one = test::WriteFile(dir / "one", WithPackage(10, {{9, 9}}));
    const std::string four = test::WriteFile(dir / "four", WithPackage(3000, {{1}, {2, 2}, {3, 3, 3}, {}}));

    // A package without entries is still complete, and its targets are not created.
    EXPECT_EQ(ExtractEntries(zero, {dir / "a"}).Status, ExtractStatus::Complete);
    EXPECT_FALSE(FileExists(dir / "a"));

    // Targets beyond the package's count are left alone, unlike those of entries that are counted
    // but lost, which come out as empty files.
    ExtractEntries(one, {dir / "b0", dir / "b1", dir / "b2"});
    EXPECT_EQ(test::ReadFile(dir / "b0"), (Bytes{9, 9}));
    EXPECT_FALSE(FileExists(dir / "b1"));
    EXPECT_FALSE(FileExists(dir / "b2"));

    // The show window's list: project, entry 1 passed over, two clips; an empty clip is a file.
    test::WriteFile(dir / "~QVTemp.QVP", Bytes(500, 0xEE));
    // Entry 1's bytes, {2, 2}, must still be stepped over, or entry 2 would be read from the wrong
    // place. The 500 old bytes in the first target have to go completely, leaving the single new
    // one.
    const auto result = ExtractEntries(four, {dir / "~QVTemp.QVP", "", dir / "~QVSnd2.wav", dir / "~QVSnd3.wav"});
    EXPECT_EQ(result.Status, ExtractStatus::Complete);
    EXPECT_EQ(test::ReadFile(dir / "~QVTemp.QVP"), (Bytes{1}));
    EXPECT_EQ(test::ReadFile(dir / "~QVSnd2.wav"), (Bytes{3, 3, 3}));
    EXPECT_TRUE(FileExists(dir / "~QVSnd3.wav"));
    EXPECT_TRUE(test::ReadFile(dir / "~QVSnd3.wav").empty());
    // Three packages, b0 and three files from the last call make 7, so the skipped entry left
    // nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);
}

TEST(ExtractEntries, ReportsAMissingPackage) {
    test::TempDir dir;
    const std::string path = test::WriteFile(dir / "none", Bytes(100, 1));
    // The missing package is noticed before any target is created, and it is the one outcome here
    // that throws instead of giving a status.
    EXPECT_THROW(ExtractEntries(path, {dir / "x"}), PackageError);
    EXPECT_FALSE(FileExists(dir / "x"));
}

TEST(ExtractEntries, ADamagedPackageKeepsWhatWasThereAndCreatesLaterTargetsEmpty) {
    test::TempDir dir;
    Bytes file = WithPackage(5, {{1, 2, 3, 4, 5, 6}, {7}});
    // Entry 1 takes 4 + 1 bytes at the end, so cutting 8 also removes the last 3 of entry 0's 6
    // bytes and leaves {1, 2, 3}.
    file.resize(file.size() - 8);  // cut inside entry 0, entry 1 lost
    const std::string cut = test::WriteFile(dir / "cut", file);
    auto result = ExtractEntries(cut, {dir / "e0", dir / "e1"});
    EXPECT_EQ(result.Status, ExtractStatus::EndedEarly);
    EXPECT_EQ(test::ReadFile(dir / "e0"), (Bytes{1, 2, 3}));
    EXPECT_TRUE(FileExists(dir / "e1"));
    EXPECT_TRUE(test::ReadFile(dir / "e1").empty());

    Bytes negative = WithPackage(5, {{1}, {2}});
    // The size lies behind 5 bytes of filler, 13 of marker and 4 of count; four 0xFF bytes make it
    // -1.
    negative[5 + 17] = 0xFF;  // entry 0's size becomes negative
    negative[5 + 18] = 0xFF;
    negative[5 + 19] = 0xFF;
    negative[5 + 20] = 0xFF;
    const std::string bad = test::WriteFile(dir / "neg", negative);
    result = ExtractEntries(bad, {dir / "n0", dir / "n1"});
    EXPECT_EQ(result.Status, ExtractStatus::BadSize);
    EXPECT_TRUE(test::ReadFile(dir / "n0").empty());
    // Entry 1 is intact in the file, but without a valid size for entry 0 its place cannot be
    // known.
    EXPECT_TRUE(test::ReadFile(dir / "n1").empty());
}

TEST(ExtractEntries, NeverFollowsALinkPlantedAtATargetName) {
    test::TempDir dir;
    const std::string victim = test::WriteFile(dir / "victim", Bytes{42});
    // An ordinary file at the target name is replaced, but a link there makes the target fail, and
    // the file it points to keeps its content.
    ASSERT_EQ(::symlink(victim.c_str(), (dir / "~QVTemp.QVP").c_str()), 0);
    const std::string pkg = test::WriteFile(dir / "pkg", WithPackage(0, {{1, 2}}));
    const auto result = ExtractEntries(pkg, {dir / "~QVTemp.QVP"});
    EXPECT_EQ(result.Status, ExtractStatus::TargetFailed);
    EXPECT_EQ(test::ReadFile(victim), (Bytes{42}));
}

TEST(ExtractEntries, AnUnwritableTargetIsPassedOverAndTheRestIsExtracted) {
    test::TempDir dir;
    const std::string pkg = test::WriteFile(dir / "pkg", WithPackage(0, {{1}, {2}}));
    const auto result = ExtractEntries(pkg, {dir / "no-such-folder/x", dir / "ok"});
    // One failed target decides the status although the later entries are still written, so
    // TargetFailed does not mean that nothing was extracted.
    EXPECT_EQ(result.Status, ExtractStatus::TargetFailed);
    EXPECT_NE(result.Message.find("no-such-folder"), std::string::npos);
    EXPECT_EQ(test::ReadFile(dir / "ok"), (Bytes{2}));
}

TEST(AppendScene, PutsTheProjectTheEmptyEntryAndTheClipsAfterTheBarePlayer) {
    const Bytes player = {'M', 'Z', 1, 2, 3};
    const auto packed = AppendScene(player, Bytes{9, 9}, {Bytes{1}, Bytes{}, Bytes{2, 2}});
    ASSERT_TRUE(packed);
    EXPECT_TRUE(std::equal(player.begin(), player.end(), packed->begin())) << "the player's bytes come first, unchanged";
    const PackageEntries package = ReadPackage(*packed, kSceneEntries);
    ASSERT_TRUE(package.Found);
    // The project, the empty entry 1 and three clips make 5. The check must stop the test here,
    // before the entries are indexed.
    ASSERT_EQ(package.Count, 5);
    EXPECT_EQ(Bytes(package.Entries[kProjectEntry].begin(), package.Entries[kProjectEntry].end()), (Bytes{9, 9}));
    EXPECT_TRUE(package.Entries[1].empty());
    EXPECT_EQ(Bytes(package.Entries[ClipEntry(0)].begin(), package.Entries[ClipEntry(0)].end()), (Bytes{1}));
    EXPECT_TRUE(package.Entries[ClipEntry(1)].empty()) << "a sound without a clip keeps its place";
    EXPECT_EQ(Bytes(package.Entries[ClipEntry(2)].begin(), package.Entries[ClipEntry(2)].end()), (Bytes{2, 2}));

    EXPECT_FALSE(AppendScene(*packed, Bytes{7}, {})) << "a second scene after the first would never be found";
}

}  // namespace
}  // namespace calmora
