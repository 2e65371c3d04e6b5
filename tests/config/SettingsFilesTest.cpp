/*
 * Checks where the settings live: in an ini file beside the program, or in one under the user's
 * application data folder. The first two tests work on path strings and an explicit flag for
 * whether the user's file exists, so they depend on no real file. The last test leaves the flag
 * out and runs the same choices in a temporary folder, where the files found there decide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Settings.h"
#include "platform/FileSystem.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

TEST(SettingsFiles, TheUsersFileSitsInItsFolderOfApplicationData) {
    const SettingsFiles files = SettingsFilesFor("C:\\Windows\\System32\\Lake Scene.scr", "C:\\Users\\ann\\AppData\\Roaming");
    EXPECT_EQ(files.Beside, "C:\\Windows\\System32\\Lake Scene.ini");
    EXPECT_EQ(files.User, "C:\\Users\\ann\\AppData\\Roaming\\Calmora\\Lake Scene.ini");
    // A name without a dot keeps its whole name for the user's file.
    EXPECT_EQ(SettingsFilesFor("C:\\S\\saver", "C:\\R\\").User, "C:\\R\\Calmora\\saver.ini");
    EXPECT_EQ(SettingsFilesFor("C:\\S\\lake.night.scr", "C:\\R").User, "C:\\R\\Calmora\\lake.night.ini");
    // An empty application data folder gives an empty User path, which the choices below treat as
    // having no user's file.
    EXPECT_EQ(SettingsFilesFor("C:\\S\\Lake.scr", "").User, "");
}

// Which file is read, and which are written in turn.
TEST(SettingsFiles, ReadTheUsersWhenItExistsWriteItWhenBesideCannotBe) {
    const SettingsFiles both{"B.ini", "U.ini"};
    const SettingsFiles besideOnly{"B.ini", ""};
    struct Case {
        const char* What;
        SettingsFiles Files;
        bool UserExists;
        std::string Read;
        // In the order they are tried: a later file is written only when the one before it fails.
        std::vector<std::string> Write;
    };
    const Case cases[] = {
        {"no user's file yet: beside, and the user's when beside fails", both, false, "B.ini", {"B.ini", "U.ini"}},
        {"the user's file exists: it alone", both, true, "U.ini", {"U.ini"}},
        {"no folder for the user (Linux, or no APPDATA)", besideOnly, false, "B.ini", {"B.ini"}},
        {"no folder for the user, whatever exists", besideOnly, true, "B.ini", {"B.ini"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SettingsFileToRead(c.Files, c.UserExists), c.Read) << c.What;
        EXPECT_EQ(SettingsFilesToWrite(c.Files, c.UserExists), c.Write) << c.What;
    }
}

TEST(SettingsFiles, AWriteThatCannotGoBesideGoesToTheUsersFile) {
    test::TempDir dir;
    // A file where a folder should be: no one, root included, can write beneath it.
    test::WriteText(dir / "file", "x");
    UserSettings settings;
    settings.Speed = 45;

    const SettingsFiles blocked{dir / "file/Lake.ini", dir / "user/Calmora/Lake.ini"};
    // The path beside fails because its parent is a regular file, so the write moves on to User
    // and returns the path it used. Nothing here creates user/Calmora first, so the writer has to
    // make those folders.
    EXPECT_EQ(WriteSettings(blocked, settings), blocked.User);
    EXPECT_EQ(ReadSettings(blocked.User).Speed, 45);
    // The write above created User, so the form without a flag now finds it and prefers it.
    EXPECT_EQ(SettingsFileToRead(blocked), blocked.User);

    const SettingsFiles writable{dir / "Lake.ini", dir / "other/Calmora/Lake.ini"};
    EXPECT_EQ(WriteSettings(writable, settings), writable.Beside);
    // A stray user's file would matter: once it exists it alone is read, and the one beside is
    // ignored.
    EXPECT_FALSE(FileExists(writable.User));

    // Neither can be written: the error names the last file tried.
    const SettingsFiles neither{dir / "file/Lake.ini", dir / "file/Calmora/Lake.ini"};
    try {
        WriteSettings(neither, settings);
        FAIL() << "no error";
    } catch (const SettingsWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + neither.User);
    }
}

}  // namespace
}  // namespace calmora
