// The package appended after a player's image: marker, entry count, length-prefixed entries.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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
};

// Copies entry i into TargetNames[i] for i below min(targets, Count); an empty name passes over
// its entry. Throws PackageError when the package is not found. Never reads outside the file and
// never writes anything but the listed targets.
ExtractResult ExtractEntries(const std::string& fileName, const std::vector<std::string>& targetNames);

// The bytes of a package holding `entries` (for the authoring tool).
std::vector<uint8_t> BuildPackage(const std::vector<std::vector<uint8_t>>& entries);

}  // namespace calmora
