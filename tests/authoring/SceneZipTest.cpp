// A scene folder zipped: read from the archive as `calmora pack` reads it from disk, wherever
// the archive puts the folder; errors name the file inside the archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "authoring/DemoScene.h"
#include "authoring/reader/SceneIni.h"
#include "authoring/reader/SceneZip.h"
#include "platform/Zip.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

class SceneZip : public ::testing::Test {
protected:
    void SetUp() override {
        WriteDemoScene(dir_.Path());
        for (const std::string& name : test::FolderContent(dir_.Path())) {
            files_.push_back({name, test::ReadFile(dir_ / name)});
        }
    }

    // The demo folder's files under `folder` in the archive, with `ini` as its scene.ini.
    std::vector<ZipEntry> Entries(const std::string& folder, const std::string& ini = "") const {
        std::vector<ZipEntry> entries;
        for (const ZipEntry& f : files_) {
            const bool isIni = f.Name == "scene.ini";
            entries.push_back({folder + f.Name, isIni && !ini.empty() ? std::vector<uint8_t>(ini.begin(), ini.end()) : f.Bytes});
        }
        return entries;
    }

    std::string DemoIni() const { return test::ReadText(dir_ / "scene.ini"); }

    test::TempDir dir_;
    std::vector<ZipEntry> files_;
};

TEST_F(SceneZip, AZippedFolderReadsAsTheFolderOnDisk) {
    const AuthoredScene onDisk = ReadAuthoredScene(dir_ / "scene.ini");
    const std::vector<uint8_t> want = WriteProjectFile(onDisk.Project);
    // At the top, in a folder as "compress" makes it (with macOS's extra copies), and stored.
    std::vector<ZipEntry> mac = Entries("Demo Lake/");
    mac.push_back({"__MACOSX/Demo Lake/._scene.ini", {0, 5, 22, 7}});
    for (const std::vector<uint8_t>& zip : {test::DeflatedZip(Entries("")), test::DeflatedZip(mac), WriteZip(Entries("a/b/"))}) {
        const AuthoredScene zipped = ReadZippedScene(zip, "lake.zip");
        EXPECT_EQ(WriteProjectFile(zipped.Project), want);
        EXPECT_EQ(zipped.Clips, onDisk.Clips);
    }
    // The scene.ini nearest the top is the scene; one deeper is a folder of its own.
    std::vector<ZipEntry> nested = Entries("");
    nested.push_back({"old/scene.ini", {}});
    EXPECT_EQ(WriteProjectFile(ReadZippedScene(WriteZip(nested), "lake.zip").Project), want);
    // A name that differs only in case, as written on Windows.
    std::string ini = DemoIni();
    const size_t at = ini.find("Mask=mask.png");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, 13, "Mask=./MASK.PNG");
    EXPECT_EQ(WriteProjectFile(ReadZippedScene(WriteZip(Entries("", ini)), "lake.zip").Project), want);
}

TEST_F(SceneZip, ErrorsNameTheArchiveAndTheFileInIt) {
    auto withMask = [&](const std::string& value) {
        std::string ini = DemoIni();
        ini.replace(ini.find("Mask=mask.png"), 13, "Mask=" + value);
        return WriteZip(Entries("Demo/", ini));
    };
    std::vector<ZipEntry> two = Entries("one/");
    for (ZipEntry& e : Entries("two/")) two.push_back(std::move(e));
    std::vector<ZipEntry> none = Entries("");
    none.erase(std::remove_if(none.begin(), none.end(), [](const ZipEntry& e) { return e.Name == "scene.ini"; }), none.end());
    struct Case {
        const char* What;
        std::vector<uint8_t> Zip;
        std::string Message;
    };
    const std::vector<Case> cases = {
        {"no zip", {1, 2, 3}, "lake.zip: not a zip archive"},
        {"no scene.ini", WriteZip(none), "lake.zip holds no scene.ini"},
        {"two scenes", WriteZip(two), "lake.zip holds more than one scene (one/scene.ini and two/scene.ini)"},
        {"missing file", withMask("gone.png"), "lake.zip/Demo/scene.ini:"},
        {"missing file", withMask("gone.png"), "cannot read lake.zip/Demo/gone.png"},
        {"outside the archive", withMask("../../../etc/hostname"), "cannot read"},
        {"absolute", withMask("/etc/hostname"), "cannot read /etc/hostname"},
        {"a picture for a mask", withMask("lake.jpg"), "lake.zip/Demo/lake.jpg: Not a PNG file"},
    };
    for (const Case& c : cases) {
        try {
            ReadZippedScene(c.Zip, "lake.zip");
            ADD_FAILURE() << c.What << ": read";
        } catch (const AuthoringError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.What << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace calmora
