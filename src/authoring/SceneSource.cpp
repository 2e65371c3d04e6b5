/*
 * Tells a bare project file from a package by its first eight bytes and offers a project file path
 * for either. A bare project is used in place; for a package, entry 0 is extracted to a temporary
 * file that the destructor deletes. Clips are extracted only on request, through temporary files
 * that are deleted once read.
 */
#include "authoring/SceneSource.h"

#include <atomic>
#include <cstring>

#include "platform/FileSystem.h"
#include "scene/uCommonConst.h"

namespace calmora {

std::string UniqueTempName(const std::string& stem) {
    static std::atomic<int> counter{0};
    std::string folder = TempFolder();
    if (folder.empty()) throw PackageError("no private temporary folder is available");
    // The process id separates running processes, the atomic counter the calls and threads within
    // one.
    return folder + stem + "-" + std::to_string(ProcessId()) + "-" + std::to_string(counter++);
}

SceneSource::SceneSource(const std::string& path) : path_(path) {
    std::vector<uint8_t> head;
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) throw PackageError("cannot open " + path);
        head.resize(8);
        // A file under 8 bytes shrinks head, so the size test below fails before memcmp runs.
        head.resize(std::fread(head.data(), 1, 8, f));
        std::fclose(f);
    }
    if (head.size() == 8 && std::memcmp(head.data(), kProjectSignature, 8) == 0) {
        projectPath_ = path;
        return;
    }
    const PackageLocation location = FindPackage(path);
    if (!location.Found) throw PackageError(path + " is no project file and holds no scene package");
    isPackage_ = true;
    count_ = location.Count;
    tempPath_ = UniqueTempName("project") + ".qvp";
    extraction_ = ExtractEntries(path, {tempPath_});
    projectPath_ = tempPath_;
}

SceneSource::~SceneSource() { DeleteFileIfExists(tempPath_); }

std::vector<std::vector<uint8_t>> SceneSource::ReadClips() const {
    std::vector<std::vector<uint8_t>> clips;
    if (!isPackage_ || count_ <= 2) return clips;
    // Only the clips of the eight sound slots can ever be used.
    const int32_t last = count_ < 2 + kSoundSlots ? count_ : 2 + kSoundSlots;
    std::vector<std::string> targets(static_cast<size_t>(last));
    for (int32_t i = 2; i < last; ++i) targets[static_cast<size_t>(i)] = UniqueTempName("clip") + ".wav";
    ExtractEntries(path_, targets);
    for (int32_t i = 2; i < last; ++i) {
        std::vector<uint8_t> bytes;
        ReadWholeFile(targets[static_cast<size_t>(i)], bytes);
        DeleteFileIfExists(targets[static_cast<size_t>(i)]);
        // Entry i lands at index i - 2, whatever the read gave: a package of 5 entries returns
        // three items.
        clips.push_back(std::move(bytes));
    }
    return clips;
}

}  // namespace calmora
