// Replacing a file as a whole: content, mode, links, and nothing left behind on failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/inotify.h>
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

// The number the next write's temporary name will carry. The counter is the process's own and
// earlier tests in this process have moved it on, so a write is watched to read it off the name
// of the file it creates.
unsigned NextTempNumber(const test::TempDir& dir) {
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    EXPECT_GE(watch, 0);
    EXPECT_GE(::inotify_add_watch(watch, dir.Path().c_str(), IN_CREATE), 0);
    EXPECT_TRUE(ReplaceFileAtomically(dir / "probe", "probe"));
    alignas(inotify_event) char events[4096];
    const ssize_t n = ::read(watch, events, sizeof events);
    ::close(watch);
    std::filesystem::remove(dir / "probe");
    const std::string prefix = ".probe." + std::to_string(ProcessId()) + "-";
    for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        const std::string name = event->len > 0 ? event->name : "";
        if (name.rfind(prefix, 0) == 0) return static_cast<unsigned>(std::stoul(name.substr(prefix.size()))) + 1;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ADD_FAILURE() << "the probe write created no temporary file";
    return 0;
}

// s.ini ("old") beside a victim ("untouched"), with links to the victim planted under the
// temporary names of the next writes of s.ini.
class PlantedTemporaryNames : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteWholeFile(victim_, "untouched"));
        ASSERT_TRUE(WriteWholeFile(dir_ / "s.ini", "old"));
    }

    void Plant(unsigned count) {
        const unsigned first = NextTempNumber(dir_);
        for (unsigned i = first; i < first + count; ++i) {
            links_.push_back(".s.ini." + std::to_string(ProcessId()) + "-" + std::to_string(i) + ".tmp");
            std::filesystem::create_symlink(victim_, dir_ / links_.back());
        }
    }

    // The victim is whole, each planted name is still a link to it, and the folder holds nothing else.
    void ExpectTheVictimAndLinksUntouched() const {
        EXPECT_EQ(ReadText(victim_), "untouched");
        for (const std::string& name : links_) {
            ASSERT_TRUE(std::filesystem::is_symlink(dir_ / name)) << name;
            EXPECT_EQ(std::filesystem::read_symlink(dir_ / name), victim_) << name;
        }
        std::vector<std::string> names = links_;
        names.insert(names.end(), {"s.ini", "victim"});
        std::sort(names.begin(), names.end());
        EXPECT_EQ(FolderContent(dir_.Path()), names);
    }

    test::TempDir dir_;
    const std::string victim_ = dir_ / "victim";
    std::vector<std::string> links_;
};

// Links planted under names this process is about to pick would redirect a writer that follows
// them: each taken name is passed over and the write creates a name of its own.
TEST_F(PlantedTemporaryNames, ATakenNameIsPassedOverNotFollowed) {
    Plant(20);
    EXPECT_TRUE(ReplaceFileAtomically(dir_ / "s.ini", "new"));
    EXPECT_EQ(ReadText(dir_ / "s.ini"), "new");
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "s.ini"));
    ExpectTheVictimAndLinksUntouched();
}

TEST_F(PlantedTemporaryNames, WhenEveryNameIsTakenTheWriteFailsAndNothingChanges) {
    // Far more names than the writer tries before it gives up.
    Plant(1000);
    EXPECT_FALSE(ReplaceFileAtomically(dir_ / "s.ini", "new"));
    EXPECT_EQ(ReadText(dir_ / "s.ini"), "old");
    ExpectTheVictimAndLinksUntouched();
}

}  // namespace
}  // namespace calmora
