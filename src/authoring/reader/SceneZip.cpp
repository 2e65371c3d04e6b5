/*
 * Lets a scene be read straight out of a zip archive. ReadZippedScene unpacks the archive, gives
 * the entries to a ZippedFiles and has ReadAuthoredScene fetch the files through it, starting from
 * SceneIniPath. Paths on that route begin with the archive's name and a slash, which Read takes
 * off again before it looks for an entry.
 */
#include "authoring/reader/SceneZip.h"

#include <algorithm>

#include "platform/IniFile.h"
#include "platform/ZipReader.h"

namespace calmora {
namespace {

// "a/./b/../c" as "a/c", '\' read as '/'; empty when it climbs above the top.
std::string Normalised(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    // Closes one component of the path. Empty ones and "." vanish, so "/a//b/" becomes "a/b"; ".."
    // drops the last part kept, and false means there was none to drop, as at the second ".." of
    // "a/../../b".
    auto take = [&]() -> bool {
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        return true;
    };
    for (const char c : path) {
        if (c == '/' || c == '\\') {
            if (!take()) return {};
        } else {
            part += c;
        }
    }
    // The last component has no slash after it to close it.
    if (!take()) return {};
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

size_t Depth(const std::string& name) { return static_cast<size_t>(std::count(name.begin(), name.end(), '/')); }

bool IsSceneIni(const std::string& name) {
    const size_t slash = name.rfind('/');
    const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
    // macOS adds "__MACOSX/..." copies of the resource forks to the zips it makes.
    return EqualsIgnoreCase(base, "scene.ini") && name.rfind("__MACOSX/", 0) != 0;
}

}  // namespace

ZippedFiles::ZippedFiles(std::vector<ZipEntry> entries, std::string zipName)
    : entries_(std::move(entries)), prefix_(std::move(zipName) + "/") {}

// The exact pass goes over all entries before the loose one starts, so an archive with both
// Photo.JPG and photo.jpg gives each under its own name. The pointer leads into entries_.
const ZipEntry* ZippedFiles::Find(const std::string& name) const {
    const auto exact = std::find_if(entries_.begin(), entries_.end(), [&](const ZipEntry& e) { return Normalised(e.Name) == name; });
    if (exact != entries_.end()) return &*exact;
    const auto loose = std::find_if(entries_.begin(), entries_.end(), [&](const ZipEntry& e) { return EqualsIgnoreCase(Normalised(e.Name), name); });
    return loose != entries_.end() ? &*loose : nullptr;
}

bool ZippedFiles::Read(const std::string& path, std::vector<uint8_t>& bytes) const {
    if (path.compare(0, prefix_.size(), prefix_) != 0) return false;  // an absolute path, outside the archive
    const std::string name = Normalised(path.substr(prefix_.size()));
    // Empty means the path climbed out or was the prefix alone. Searching on would match an entry
    // whose own name also normalises to nothing.
    if (name.empty()) return false;
    const ZipEntry* entry = Find(name);
    if (entry == nullptr) return false;
    bytes = entry->Bytes;
    return true;
}

std::string ZippedFiles::SceneIniPath() const {
    const ZipEntry* best = nullptr;
    const ZipEntry* tie = nullptr;
    for (const ZipEntry& e : entries_) {
        if (!IsSceneIni(e.Name)) continue;
        if (best == nullptr || Depth(e.Name) < Depth(best->Name)) {
            best = &e;
            // A tie counts only at the smallest depth: with depths 2, 2 and 1 the third entry wins
            // and the earlier tie is forgotten.
            tie = nullptr;
        } else if (Depth(e.Name) == Depth(best->Name)) {
            tie = &e;
        }
    }
    const std::string zip = prefix_.substr(0, prefix_.size() - 1);
    if (best == nullptr) {
        throw AuthoringError(zip + " holds no scene.ini: zip a scene folder (scene.ini with its picture, mask and clips)");
    }
    if (tie != nullptr) {
        throw AuthoringError(zip + " holds more than one scene (" + best->Name + " and " + tie->Name + "): zip one scene folder");
    }
    return prefix_ + Normalised(best->Name);
}

AuthoredScene ReadZippedScene(std::span<const uint8_t> zip, const std::string& zipName, const AuthoringOptions& options) {
    std::vector<ZipEntry> entries;
    try {
        entries = ReadZip(zip);
    } catch (const ZipError& e) {
        // Rethrown as AuthoringError, so that a damaged archive reaches the caller as the same
        // kind of error as a faulty scene.
        throw AuthoringError(zipName + ": " + e.what());
    }
    const ZippedFiles files(std::move(entries), zipName);
    return ReadAuthoredScene(files, files.SceneIniPath(), options);
}

}  // namespace calmora
