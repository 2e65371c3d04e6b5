// The package appended after a player's image: marker, entry count, length-prefixed entries.
#pragma once
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <vector>

#include "scene/uCommonConst.h"

namespace calmora {

class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The marker as the scan compares it. The package stores every byte raised by one, so this plain
// text itself never matches.
constexpr char kPackageMarker[] = "{QVRESROURCE}";
constexpr int kMarkerLength = 13;

struct PackageLocation {
    bool Found = false;
    int64_t Position = 0;  // offset of the count field, just past the marker
    int32_t Count = 0;
};

// Scans `fileName` from its first byte for the first marker. Never throws; Found is false when the
// file cannot be read or holds no marker, and Position and Count are then left as passed in.
bool FindPackage(const std::string& fileName, int64_t& position, int32_t& count);
PackageLocation FindPackage(const std::string& fileName);

enum class ExtractStatus {
    Complete,      // every requested entry copied whole
    EndedEarly,    // the package ends inside an entry; later targets were created empty
    BadSize,       // an entry's size is negative; it and later targets were created empty
    TargetFailed,  // a target file could not be created; its entry was passed over
};

struct ExtractResult {
    ExtractStatus Status = ExtractStatus::Complete;
    std::string Message;  // what went wrong, naming the entry or the file
    // Some target could not be written whole (a full or unwritable folder), whatever Status
    // says first: the files cannot be trusted, the program's own file still can.
    bool WriteFailed = false;
};

// Copies entry i into TargetNames[i] for i below min(targets, Count); an empty name passes over
// its entry. Throws PackageError when the package is not found. Never reads outside the file and
// never writes anything but the listed targets.
ExtractResult ExtractEntries(const std::string& fileName, const std::vector<std::string>& targetNames);

// The package of a file held in memory, read as ExtractEntries reads it: Entries[i] is entry i
// (for i below min(Count, maxEntries)) as far as the file holds it; the list stops at the first
// entry that is cut off or has a negative size, which Status and Message then name.
struct PackageEntries {
    bool Found = false;
    int32_t Count = 0;
    std::vector<std::span<const uint8_t>> Entries;  // views into the file
    ExtractStatus Status = ExtractStatus::Complete;
    std::string Message;
};
PackageEntries ReadPackage(std::span<const uint8_t> file, int32_t maxEntries);

// The bytes of a package holding `entries` (for the authoring tool).
std::vector<uint8_t> BuildPackage(const std::vector<std::vector<uint8_t>>& entries);

// What a scene's package holds: entry 0 the project file, entry 1 left empty, and from entry 2
// on the clip of each sound entry in sound order. Entries past the last sound slot's are never
// used, so readers look no further.
constexpr int32_t kProjectEntry = 0;
constexpr int32_t kFirstClipEntry = 2;
constexpr int32_t kSceneEntries = kFirstClipEntry + kSoundSlots;
constexpr int32_t ClipEntry(int sound) { return kFirstClipEntry + sound; }

// A copy of a bare player's image with the scene's package appended: the finished screensaver.
// Nothing when the image already carries a package (a scene appended after another would never
// be found).
std::optional<std::vector<uint8_t>> AppendScene(std::span<const uint8_t> player, std::vector<uint8_t> projectFile,
                                                const std::vector<std::vector<uint8_t>>& clips);

}  // namespace calmora
