// The settings writer on files edited by hand: only the settings' lines change, a failed write
// leaves the file as it was, links are written through and the file's mode is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/Settings.h"
#include "platform/FileSystem.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

using test::FolderContent;
using test::ReadText;
using test::WriteText;

// The values every case writes: each differs from the defaults.
const UserSettings kChosen{240, false, true, false, 2};

// One file before and after kChosen is saved into it. The texts are compared byte for byte, so
// spacing, letter case and line ends all count.
struct HandEdited {
    const char* Name;
    std::string Before;
    std::string After;
};

// A key that is present has only its value replaced, with the spacing around it kept. Absent keys
// go in together after the section's last key line, or straight after the header if it has no
// keys, in the order Speed, Stretch, Proportional, Sound, Monitors. That is why "; nothing yet"
// ends up below the new keys. A missing section is appended after one blank line, and an existing
// blank line at the end serves as that one. A file without a final newline still has none
// afterwards.
const HandEdited kHandEdited[] = {
    {"comments, blank lines and odd spacing",
     "; Calmora\r\n\r\n[Config]\r\n  Speed = 100  \r\n; keep this\r\nstretch\t=\t1\r\n\r\n",
     "; Calmora\r\n\r\n[Config]\r\n  Speed = 240  \r\n; keep this\r\nstretch\t=\t0\r\nProportional=1\r\nSound=0\r\nMonitors=2\r\n\r\n"},
    {"CR LF and LF mixed",
     "[Other]\nA=1\r\n[Config]\nSpeed=100\r\nSound=1\n[Last]\r\nB=2\n",
     "[Other]\nA=1\r\n[Config]\nSpeed=240\r\nSound=0\nStretch=0\nProportional=1\nMonitors=2\n[Last]\r\nB=2\n"},
    {"duplicate keys: the first, which is read, changes",
     "[Config]\nSpeed=50\nSpeed=60\nStretch=1\nProportional=0\nSound=1\n",
     "[Config]\nSpeed=240\nSpeed=60\nStretch=0\nProportional=1\nSound=0\nMonitors=2\n"},
    {"other sections before and after",
     "[Before]\r\nx=1\r\n\r\n[Config]\r\nSpeed=10\r\n\r\n[After]\r\ny=2\r\n",
     "[Before]\r\nx=1\r\n\r\n[Config]\r\nSpeed=240\r\nStretch=0\r\nProportional=1\r\nSound=0\r\nMonitors=2\r\n\r\n[After]\r\ny=2\r\n"},
    {"no [Config], LF",
     "; mine\n[Other]\nA=1\n",
     "; mine\n[Other]\nA=1\n\n[Config]\nSpeed=240\nStretch=0\nProportional=1\nSound=0\nMonitors=2\n"},
    {"no [Config], ending in a blank line",
     "[Other]\r\nA=1\r\n\r\n",
     "[Other]\r\nA=1\r\n\r\n[Config]\r\nSpeed=240\r\nStretch=0\r\nProportional=1\r\nSound=0\r\nMonitors=2\r\n"},
    {"empty file", "", "[Config]\r\nSpeed=240\r\nStretch=0\r\nProportional=1\r\nSound=0\r\nMonitors=2\r\n"},
    {"no final newline",
     "[Config]\nSpeed=100",
     "[Config]\nSpeed=240\nStretch=0\nProportional=1\nSound=0\nMonitors=2"},
    {"no final newline and no [Config]",
     "[Other]\r\nA=1",
     "[Other]\r\nA=1\r\n\r\n[Config]\r\nSpeed=240\r\nStretch=0\r\nProportional=1\r\nSound=0\r\nMonitors=2"},
    {"a header without keys, in other letters",
     "[config]\n; nothing yet\n",
     "[config]\nSpeed=240\nStretch=0\nProportional=1\nSound=0\nMonitors=2\n; nothing yet\n"},
    {"empty and unreadable values",
     "[Config]\nSpeed = \nSound=loud\nStretch=\n",
     "[Config]\nSpeed = 240\nSound=0\nStretch=0\nProportional=1\nMonitors=2\n"},
    {"the section twice: the first, which is read",
     "[Config]\r\nSpeed=100\r\n[Config]\r\nSound=1\r\n",
     "[Config]\r\nSpeed=240\r\nStretch=0\r\nProportional=1\r\nSound=0\r\nMonitors=2\r\n[Config]\r\nSound=1\r\n"},
};

TEST(SettingsWrite, AHandEditedFileChangesOnlyInItsKeys) {
    for (const HandEdited& c : kHandEdited) {
        SCOPED_TRACE(c.Name);
        test::TempDir dir;
        const std::string path = dir / "s.ini";
        WriteText(path, c.Before);
        WriteSettings(path, kChosen);
        EXPECT_EQ(ReadText(path), c.After);
        // Reading back confirms that the lines changed are the ones the reader uses. With
        // Speed=240 followed by Speed=60, the result has to be 240.
        const UserSettings back = ReadSettings(path);
        EXPECT_EQ(back.Speed, 240);
        EXPECT_FALSE(back.Stretch);
        EXPECT_TRUE(back.Proportional);
        EXPECT_FALSE(back.Sound);
        EXPECT_EQ(back.Monitors, 2);

        // By now all five keys are present, so a second save has nothing to insert. A writer that
        // added keys or blank lines again would make the file grow with each save.
        WriteSettings(path, kChosen);
        EXPECT_EQ(ReadText(path), c.After) << "a second save changed the file";
        EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"s.ini"}) << "a temporary file was left";
    }
}

TEST(SettingsWrite, ANewFileHoldsTheKeysInCrLf) {
    test::TempDir dir;
    WriteSettings(dir / "fresh.ini", UserSettings{});
    EXPECT_EQ(ReadText(dir / "fresh.ini"), "[Config]\r\nSpeed=100\r\nStretch=1\r\nProportional=0\r\nSound=1\r\nMonitors=1\r\n");
}

TEST(SettingsWrite, ALinkIsWrittenThroughToItsTarget) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "real");
    WriteText(dir / "real/s.ini", "; mine\n[Config]\nSpeed=100\n");
    // The link holds a relative path, which is resolved from the link's own folder and not from
    // the working directory. A writer that follows the link has to do the same.
    std::filesystem::create_symlink("real/s.ini", dir / "link.ini");
    WriteSettings(dir / "link.ini", kChosen);
    // Renaming a new file onto the link's path would replace the link with a regular file and
    // leave the target with the old values. So the link, its stored path and the target's content
    // are all checked.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.ini"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "link.ini"), "real/s.ini");
    EXPECT_EQ(ReadText(dir / "real/s.ini"), "; mine\n[Config]\nSpeed=240\nStretch=0\nProportional=1\nSound=0\nMonitors=2\n");
    // No temporary file may remain in the target's folder.
    EXPECT_EQ(FolderContent(dir / "real"), std::vector<std::string>{"s.ini"});
}

TEST(SettingsWrite, TheFilesModeIsKept) {
    test::TempDir dir;
    const std::string path = dir / "s.ini";
    for (const mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0666}}) {
        WriteText(path, "[Config]\nSpeed=1\n");
        // chmod sets the bits exactly, whereas a mode given at creation is cut down by the umask:
        // under 022, 0666 would become 0644. A writer that puts a new file in place of the old one
        // therefore has to restore the mode itself.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        WriteSettings(path, kChosen);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // 07777 drops the file type bits and keeps the permissions with the setuid, setgid and
        // sticky bits.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// A tmpfs of 16 KB mounted on a folder of its own: it fills up, and can be made read-only. The
// tests run as root, for whom no mode makes a folder read-only. Mounting needs the right to
// (root, outside a container that forbids it); without it the tests are skipped.
class SettingsOnSmallDisk : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = dir_ / "mnt";
        std::filesystem::create_directories(folder_);
        if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=16k") != 0) {
            GTEST_SKIP() << "a tmpfs cannot be mounted here: " << std::strerror(errno);
        }
        // Set only once the mount has succeeded. GoogleTest calls TearDown even after a skip in
        // SetUp, and without this flag it would try to unmount a folder that was never mounted.
        mounted_ = true;
        path_ = folder_ + "/s.ini";
        WriteText(path_, before_);
    }

    void TearDown() override {
        // MNT_DETACH takes the mount off the folder even if something still uses it, where a plain
        // unmount would fail as busy. This runs before dir_ is destroyed, so the temporary folder
        // is an ordinary one again by then.
        if (mounted_ && ::umount2(folder_.c_str(), MNT_DETACH) != 0) ADD_FAILURE() << "cannot unmount " << folder_;
    }

    // Fills the file system with another file, leaving the settings file in place.
    void Fill() {
        const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(1024, 'x');
        // Goes on until write reports an error, which is how the full file system shows. A short
        // write still counts as progress, and the next attempt then fails.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }

    // Checks a failure from both sides: the exception names the settings file, and the old bytes
    // are still there. A writer that emptied the file before it ran out of room would pass the
    // first check and fail the second.
    void ExpectWriteFailsAndFileStays() {
        try {
            WriteSettings(path_, kChosen);
            // Records the failure without leaving the function, so the file's content is still
            // compared below.
            ADD_FAILURE() << "the write did not fail";
        } catch (const SettingsWriteError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to " + path_);
        }
        EXPECT_EQ(ReadText(path_), before_);
    }

    test::TempDir dir_;
    std::string folder_;
    std::string path_;
    bool mounted_ = false;
    // Lacks Stretch, Proportional and Monitors, so a save would have to add lines as well as
    // change values. The comment and the other section would show up a partial rewrite.
    const std::string before_ = "; hand made\r\n\r\n[Other]\r\nA=1\r\n[Config]\r\nSpeed=100\r\nSound=1\r\n";
};

TEST_F(SettingsOnSmallDisk, AFullDiskLeavesTheOldFileWhole) {
    Fill();
    ExpectWriteFailsAndFileStays();
    EXPECT_EQ(FolderContent(folder_), (std::vector<std::string>{"filler", "s.ini"})) << "a temporary file was left";
    // Room again: the same write goes through.
    ::unlink((folder_ + "/filler").c_str());
    WriteSettings(path_, kChosen);
    // The failed attempt has left nothing behind that blocks a later save.
    EXPECT_EQ(ReadSettings(path_).Speed, 240);
}

TEST_F(SettingsOnSmallDisk, AReadOnlyFolderLeavesTheOldFileWhole) {
    // MS_REMOUNT changes the flags of the existing mount, so the s.ini written by SetUp stays in
    // place. A second, separate mount would cover it with an empty folder.
    if (::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16k") != 0) {
        // mounted_ is already true here, so TearDown still unmounts the folder after this skip.
        GTEST_SKIP() << "the tmpfs cannot be made read-only: " << std::strerror(errno);
    }
    ExpectWriteFailsAndFileStays();
    EXPECT_EQ(FolderContent(folder_), std::vector<std::string>{"s.ini"});
}

}  // namespace
}  // namespace calmora
