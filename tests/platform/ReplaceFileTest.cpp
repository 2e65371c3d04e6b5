// Replacing a file as a whole: content, mode, links, and nothing left behind on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileSystem.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

using test::FolderContent;
using test::ReadText;

mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST(ReplaceFile, ANewFileGetsTheContentAndTheDefaultMode) {
    test::TempDir dir;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(ReplaceFileAtomically(dir / "new.ini", "a\r\nb"));
    EXPECT_EQ(ReadText(dir / "new.ini"), "a\r\nb");
    EXPECT_EQ(ModeOf(dir / "new.ini"), 0666 & ~mask);
    EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"new.ini"});
}

TEST(ReplaceFile, AnOldFileIsReplacedAndKeepsItsMode) {
    test::TempDir dir;
    const std::string path = dir / "old.ini";
    // 0664 has a bit the usual umask (022) takes away: it must come back all the same.
    for (const mode_t mode : {mode_t{0640}, mode_t{0664}, mode_t{0400}}) {
        ASSERT_TRUE(WriteWholeFile(path, "old content, longer than the new"));
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(ReplaceFileAtomically(path, "new"));
        EXPECT_EQ(ReadText(path), "new");
        EXPECT_EQ(ModeOf(path), mode);
        EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"old.ini"});
        ::chmod(path.c_str(), 0600);
    }
    ASSERT_TRUE(ReplaceFileAtomically(path, ""));
    EXPECT_EQ(ReadText(path), "");
}

TEST(ReplaceFile, LinksAreWrittenThroughAndStayLinks) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    ASSERT_TRUE(WriteWholeFile(dir / "b/target.ini", "old"));
    // A chain: link.ini -> a/middle.ini -> ../b/target.ini (both relative to their own folder).
    std::filesystem::create_symlink("../b/target.ini", dir / "a/middle.ini");
    std::filesystem::create_symlink("a/middle.ini", dir / "link.ini");
    ASSERT_TRUE(ReplaceFileAtomically(dir / "link.ini", "new"));
    EXPECT_EQ(ReadText(dir / "b/target.ini"), "new");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "a/middle.ini"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link.ini"), "a/middle.ini");
    EXPECT_EQ(FolderContent(dir / "b"), std::vector<std::string>{"target.ini"});

    // An absolute link to a file not made yet: the file is made where the link leads.
    std::filesystem::create_symlink(dir / "b/later.ini", dir / "dangling.ini");
    ASSERT_TRUE(ReplaceFileAtomically(dir / "dangling.ini", "made"));
    EXPECT_EQ(ReadText(dir / "b/later.ini"), "made");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.ini"));
}

TEST(ReplaceFile, WhatCannotBeWrittenLeavesEverythingAsItWas) {
    test::TempDir dir;
    EXPECT_FALSE(ReplaceFileAtomically(dir / "missing-folder/s.ini", "x"));
    EXPECT_FALSE(ReplaceFileAtomically("", "x"));

    std::filesystem::create_directories(dir / "folder.ini");
    EXPECT_FALSE(ReplaceFileAtomically(dir / "folder.ini", "x"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));

    std::filesystem::create_symlink("loop2.ini", dir / "loop1.ini");
    std::filesystem::create_symlink("loop1.ini", dir / "loop2.ini");
    EXPECT_FALSE(ReplaceFileAtomically(dir / "loop1.ini", "x"));
    EXPECT_EQ(FolderContent(dir.Path()), (std::vector<std::string>{"folder.ini", "loop1.ini", "loop2.ini"}));
}

TEST(ReplaceFile, ATemporaryNameThatIsTakenIsNotFollowed) {
    test::TempDir dir;
    // Links planted under every name this process could pick next would redirect a writer that
    // follows them; the write must create a name of its own instead.
    const std::string victim = dir / "victim";
    ASSERT_TRUE(WriteWholeFile(victim, "untouched"));
    for (int i = 0; i < 200; ++i) {
        const std::string name = dir / (".s.ini." + std::to_string(ProcessId()) + "-" + std::to_string(i) + ".tmp");
        std::filesystem::create_symlink(victim, name);
    }
    ReplaceFileAtomically(dir / "s.ini", "new");
    EXPECT_EQ(ReadText(victim), "untouched");
}

}  // namespace
}  // namespace calmora
