// The studio's reader of a zipped scene folder on any bytes: the zip reader (directory, local
// headers, inflate, CRC) and then the scene.ini reader over the archive's files. It may only
// fail with an AuthoringError that names the archive; a scene it accepts must write a project
// file that the players load, and must be the scene `calmora pack` reads from the same files
// unzipped into a folder.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "authoring/reader/SceneZip.h"
#include "authoring/writer/ProjectWriter.h"
#include "platform/ZipReader.h"
#include "scene/uQVProject.h"

using namespace calmora;
using namespace calmora::fuzz;
namespace fs = std::filesystem;

namespace {

// A path as a folder holds it: no empty, "." or ".." part, no '\' and no NUL in it.
bool IsPlainName(const std::string& name) {
    if (name.empty() || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, slash - start);
        const bool folderEntryEnd = slash == name.size() && part.empty() && start > 0;
        if (!folderEntryEnd && (part.empty() || part == "." || part == "..")) return false;
        start = slash + 1;
    }
    return true;
}

// The entries written into `folder` as an unzip tool writes them (the first of two entries of
// the same name). False when a folder cannot hold them as they stand.
bool Unzip(const std::vector<ZipEntry>& entries, const std::string& folder, std::set<std::string>& written) {
    std::set<std::string> names;
    for (const ZipEntry& e : entries) {
        if (!IsPlainName(e.Name)) return false;
        if (!names.insert(e.Name).second) continue;
        std::error_code ec;
        const fs::path path = fs::path(folder) / e.Name;
        if (e.Name.back() == '/') {
            if (!e.Bytes.empty()) return false;
            fs::create_directories(path, ec);
            if (ec) return false;
            continue;
        }
        fs::create_directories(path.parent_path(), ec);
        if (ec || fs::exists(path, ec)) return false;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return false;
        const bool ok = e.Bytes.empty() || std::fwrite(e.Bytes.data(), 1, e.Bytes.size(), f) == e.Bytes.size();
        if (std::fclose(f) != 0 || !ok) return false;
        written.insert(path.string());
    }
    return true;
}

// A path as the zipped reader finds an entry by it: '\' as '/', "." and ".." resolved, the letter
// case and a trailing '/' ignored.
std::string LooseKey(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string key = fs::path(path).lexically_normal().string();
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// The same files unzipped read as the same scene. Where the folder has no file of a name the
// archive answered, the archive must hold it under a name that differs only in case or in how
// the path is written (the reader is lenient there, as a folder zipped on Windows needs).
void CompareWithTheFolder(std::span<const uint8_t> zip, const std::string& zipName, const AuthoredScene& zipped) {
    const std::vector<ZipEntry> entries = ReadZip(zip);
    const std::string ini = ZippedFiles(entries, zipName).SceneIniPath().substr(zipName.size() + 1);
    const std::string folder = FreshSubFolder("unzipped");
    std::set<std::string> written;
    if (!Unzip(entries, folder, written)) {
        Trace("not compared: the entries cannot be unzipped as they are named");
        return;
    }
    AuthoredScene unzipped;
    try {
        unzipped = ReadAuthoredScene(folder + "/" + ini);
    } catch (const AuthoringError& e) {
        const std::string message = e.what();
        const std::string cannotRead = ": cannot read ";
        const size_t at = message.find(cannotRead);
        FUZZ_CHECK(at != std::string::npos, "read zipped, refused unzipped: " + message);
        const std::string missing = message.substr(at + cannotRead.size());
        std::set<std::string> keys;
        for (const std::string& path : written) keys.insert(LooseKey(path));
        FUZZ_CHECK(keys.count(LooseKey(missing)) == 1, "read zipped, a file the folder does not hold: " + message);
        Trace("not compared: a name the folder holds in another case or form");
        return;
    }
    FUZZ_CHECK(WriteProjectFile(zipped.Project) == WriteProjectFile(unzipped.Project), "the zipped scene is not the folder's");
    FUZZ_CHECK(zipped.Clips == unzipped.Clips, "the zipped clips are not the folder's");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "fuzz.zip";
    const std::span<const uint8_t> zip(data, size);
    AuthoredScene scene;
    try {
        scene = ReadZippedScene(zip, name);
    } catch (const AuthoringError& e) {
        Trace(std::string("refused: ") + e.what());
        FUZZ_CHECK(std::string(e.what()).rfind(name, 0) == 0, std::string("an error that does not name the archive: ") + e.what());
        return 0;
    }
    Trace("accepted");
    const std::vector<uint8_t> bytes = WriteProjectFile(scene.Project);
    TProject project;
    FUZZ_CHECK(project.LoadFromMemory(bytes), "an accepted scene does not load: " + project.LastError());
    FUZZ_CHECK(project.Title == scene.Project.Title, "the title changed");
    CompareWithTheFolder(zip, name, scene);
    return 0;
}
