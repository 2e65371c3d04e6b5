// A new scene's title from its photo's file name.
#include <gtest/gtest.h>

#include "authoring/writer/PhotoTitle.h"

namespace calmora {
namespace {

// Checks how a file name becomes a title: folders and the last extension go, runs of underscores
// and hyphens become one space, and the first letter is made a capital. The name comes in as UTF-8
// and the title goes out as Windows-1252, one byte per character. A name made only of a camera's
// prefix and numbers gives an empty title.
TEST(PhotoTitle, TheNameAsAPersonWouldWriteIt) {
    EXPECT_EQ(TitleFromFileName("quiet_lake-at-dawn.jpg"), "Quiet lake at dawn");
    EXPECT_EQ(TitleFromFileName("/home/me/Pictures/lake.JPG"), "Lake");
    EXPECT_EQ(TitleFromFileName("C:\\Photos\\Lake 2023.png"), "Lake 2023");
    EXPECT_EQ(TitleFromFileName("__sea__--swell__.jpeg"), "Sea swell");
    EXPECT_EQ(TitleFromFileName("lake.at.dusk.jpg"), "Lake.at.dusk");
    EXPECT_EQ(TitleFromFileName("noext"), "Noext");
    EXPECT_EQ(TitleFromFileName("photo.jpg"), "Photo");
    EXPECT_EQ(TitleFromFileName("été_au_lac.jpg"), "\xC9t\xE9 au lac") << "Windows-1252, its own capital";
}

TEST(PhotoTitle, ACamerasNameGivesNone) {
    for (const char* name : {"IMG_1234.JPG", "DSC01234.jpg", "PXL_20230514_123456789.jpg", "PXL_20230514_123456789.MP.jpg",
                             "IMG-20230101-WA0001.jpg", "DSCF0042.JPG", "GOPR0123.JPG", "20230514_101010.jpg", "P1010001.JPG",
                             "img_0001.jpeg", "___.png"}) {
        EXPECT_EQ(TitleFromFileName(name), "") << name;
    }
    EXPECT_EQ(TitleFromFileName("IMG_1234 lake.jpg"), "IMG 1234 lake") << "a word of the person's own keeps it";
}

TEST(PhotoTitle, CharactersWindows1252CannotHoldAreDropped) {
    EXPECT_EQ(TitleFromFileName("☃snowman_lake☃.png"), "Snowman lake");
    EXPECT_EQ(TitleFromFileName("湖 lake.jpg"), "Lake");
    // The euro sign is three bytes in UTF-8 and the single byte 0x80 in Windows-1252.
    EXPECT_EQ(TitleFromFileName("caf\xC3\xA9 \xE2\x82\xAC.jpg"), "Caf\xE9 \x80") << "é and the euro sign are kept";
    // The bytes FF and FE never occur in valid UTF-8.
    EXPECT_EQ(TitleFromFileName("bad\xFF\xFE name.jpg"), "Bad name");
}

}  // namespace
}  // namespace calmora
