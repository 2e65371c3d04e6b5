// Reading zip archives in memory: what our writer, zip tools (deflated entries) and Python's
// zipfile make reads back whole; a damaged or hostile archive gives a ZipError, never a crash or
// more memory than its directory admits to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/LittleEndian.h"
#include "platform/ZipReader.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A short text, an entry without bytes, and 200000 bytes, which is more than deflate's 32 KB
// window. The low byte of i * 7 repeats every 256 bytes while i >> 9 alters it every 512, so the
// data can be packed but is no plain run.
std::vector<ZipEntry> Sample() {
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>((i * 7) ^ (i >> 9));
    return {{"scene/scene.ini", Bytes("[Scene]\r\nPicture=picture.jpg\r\n")}, {"scene/empty.wav", {}}, {"scene/big.bin", big}};
}

// Entries are compared in archive order. The size check must end the helper first, since the loop
// indexes got by want's length; ASSERT leaves just this helper, and the calling test goes on.
void ExpectSame(const std::vector<ZipEntry>& got, const std::vector<ZipEntry>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].Name, want[i].Name);
        EXPECT_EQ(got[i].Bytes, want[i].Bytes) << want[i].Name;
    }
}

TEST(ZipReader, StoredAndDeflatedArchivesReadBackWhole) {
    ExpectSame(ReadZip(WriteZip(Sample())), Sample());
    ExpectSame(ReadZip(test::DeflatedZip(Sample())), Sample());
    // A comment at the end that holds the end record's signature does not mislead the search.
    ExpectSame(ReadZip(test::DeflatedZip(Sample(), std::string("PK\x05\x06 and more"))), Sample());
    EXPECT_TRUE(ReadZip(WriteZip({})).empty());
    EXPECT_TRUE(LooksLikeZip(WriteZip(Sample())));
    // An archive without entries has no local header at its start, so the check cannot rest on
    // that signature alone.
    EXPECT_TRUE(LooksLikeZip(WriteZip({})));
    EXPECT_FALSE(LooksLikeZip(Bytes("[Scene]")));
}

TEST(ZipReader, WhatPythonsZipfileWritesReadsBack) {
    test::TempDir dir;
    // Needs python3 on the path. The archive mixes a folder entry, a deflated file and a stored
    // one, as a ZipInfo made by hand defaults to no compression.
    const std::string command = "python3 -c \"import zipfile, sys; z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED); "
                                "z.writestr('Lake/', ''); z.writestr('Lake/scene.ini', '[Scene]\\n' * 500); "
                                "z.writestr(zipfile.ZipInfo('Lake/stored.txt'), 'as is'); z.close()\" " +
                                dir / "lake.zip";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string text;
    for (int i = 0; i < 500; ++i) text += "[Scene]\n";
    // The folder entry "Lake/" is missing from the expected list because ReadZip leaves it out.
    ExpectSame(ReadZip(test::ReadFile(dir / "lake.zip")), {{"Lake/scene.ini", Bytes(text)}, {"Lake/stored.txt", Bytes("as is")}});
}

TEST(ZipReader, DamagedOrHostileArchivesAreRefusedWithWhatIsWrong) {
    // One entry: local header (30 + name), data, central record (46 + name), end record (22).
    const std::vector<uint8_t> good = test::DeflatedZip({{"a.txt", std::vector<uint8_t>(5000, 'a')}});
    // Counted back from the end of the file: 22 bytes of end record and 51 of central record put
    // central at size - 73. This holds just for one entry named with 5 characters and no archive
    // comment.
    const size_t central = good.size() - 22 - (46 + 5);
    const size_t end = good.size() - 22;
    struct Case {
        const char* What;
        std::vector<uint8_t> Bytes;
        const char* Message;
        // Cases that give no limit of their own run with the reader's default.
        uint64_t Limit = kMaxZipUnpacked;
    };
    // Overwrites bytes in a copy of good and never changes its length, so central and end stay
    // valid. The patch must fit inside the file, as std::copy does not check.
    auto patched = [&](size_t at, std::vector<uint8_t> with) {
        std::vector<uint8_t> bytes = good;
        std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    // Offsets into the central record: 8 flags, 10 method, 16 CRC, 20 packed size, 24 unpacked
    // size, 42 place of the local header. In the end record, 4 is the disk number and 16 the
    // directory's offset. The true unpacked size is 5000, so 0x10 claims 16 and 0x2710 claims
    // 10000. Data starts at 30 + 5, where 0xFF names a block type that deflate reserves. The last
    // case is intact but one byte over its limit of 4999, which the message rounds down to 0 MB.
    const std::vector<Case> cases = {
        {"empty", {}, "not a zip archive"},
        {"text", Bytes("this is no archive, however long it goes on for"), "no end of its directory"},
        {"cut in the data", std::vector<uint8_t>(good.begin(), good.begin() + 40), "no end of its directory"},
        {"directory cut off", std::vector<uint8_t>(good.begin() + static_cast<std::ptrdiff_t>(central), good.end()),
         "directory lies past its end"},
        {"encrypted", patched(central + 8, {1, 0}), "a.txt is encrypted"},
        {"bzip2", patched(central + 10, {12, 0}), "method 12"},
        {"zip64 sizes", patched(central + 20, {0xFF, 0xFF, 0xFF, 0xFF}), "zip64"},
        {"zip64 directory", patched(end + 16, {0xFF, 0xFF, 0xFF, 0xFF}), "zip64"},
        {"several disks", patched(end + 4, {1, 0}), "several files"},
        {"wrong CRC", patched(central + 16, {1, 2, 3, 4}), "CRC"},
        {"says smaller", patched(central + 24, {0x10, 0, 0, 0}), "damaged"},
        {"says larger", patched(central + 24, {0x10, 0x27, 0, 0}), "damaged"},
        // Refused from the directory alone, before 640 MB are taken for it.
        {"says far larger than deflate packs", patched(central + 24, {0, 0, 0, 0x28}), "claims more than the packed data can hold"},
        {"damaged data", patched(30 + 5, {0xFF, 0xFF, 0xFF, 0xFF}), "damaged"},
        {"entry moved", patched(central + 42, {9, 0, 0, 0}), "no entry where its directory points"},
        {"too large", good, "more than 0 MB", 4999},
    };
    for (const Case& c : cases) {
        try {
            ReadZip(c.Bytes, c.Limit);
            ADD_FAILURE() << c.What << ": read";
        } catch (const ZipError& e) {
            // Matching part of the message proves that the archive was refused for the intended
            // reason and not by some earlier check.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace calmora
