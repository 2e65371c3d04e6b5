/*
 * Keeps the whole file in bytes_ and hands out views into it: Read tests for the bare project
 * signature first, then searches for an appended package.
 */
#include "scene/MemoryScene.h"

#include <cstring>

#include "platform/FileSystem.h"
#include "scene/uCommonConst.h"

namespace calmora {

MemoryScene::MemoryScene(const std::string& path) {
    if (!ReadWholeFile(path, bytes_)) throw PackageError("cannot open " + path);
    Read(path);
}

MemoryScene::MemoryScene(std::vector<uint8_t> bytes, const std::string& name) : bytes_(std::move(bytes)) {
    Read(name);
}

void MemoryScene::Read(const std::string& name) {
    const std::span<const uint8_t> all(bytes_);
    if (all.size() >= 8 && std::memcmp(all.data(), kProjectSignature, 8) == 0) {
        // isPackage_, count_ and status_ keep their defaults, which already describe a bare
        // project.
        entries_.push_back(all);
        return;
    }
    PackageEntries package = ReadPackage(all, kSceneEntries);
    if (!package.Found) throw PackageError(name + " is no project file and holds no scene package");
    isPackage_ = true;
    count_ = package.Count;
    entries_ = std::move(package.Entries);
    status_ = package.Status;
    message_ = std::move(package.Message);
}

std::span<const uint8_t> MemoryScene::Entry(int32_t i) const {
    // A truncated package can hold fewer entries than count_, so the bound is entries_.size().
    if (i < 0 || static_cast<size_t>(i) >= entries_.size()) return {};
    return entries_[static_cast<size_t>(i)];
}

}  // namespace calmora
