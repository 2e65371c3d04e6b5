// A scene read whole into memory: a bare project file, or any file with a package appended (a
// finished screensaver). The tool reads every scene this way, so it writes no temporary file,
// and the players fall back on it when their temporary folder cannot take the extracted files.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "scene/uProjectExtractor.h"

namespace calmora {

class MemoryScene {
public:
    // Reads the file. Throws PackageError when it cannot be read, or is neither a project file
    // nor holds a package.
    explicit MemoryScene(const std::string& path);
    // The same for bytes at hand; `name` stands for them in messages.
    MemoryScene(std::vector<uint8_t> bytes, const std::string& name);

    bool IsPackage() const { return isPackage_; }
    // The package's entry count as stored (1 for a bare project file).
    int32_t EntryCount() const { return count_; }
    // Entry i as far as the file holds it, empty when it has none; entry 0 is the project (a
    // bare project file is its own entry 0).
    std::span<const uint8_t> Entry(int32_t i) const;
    std::span<const uint8_t> Project() const { return Entry(kProjectEntry); }
    // How reading the package went (Complete for a bare project file).
    ExtractStatus Status() const { return status_; }
    const std::string& Message() const { return message_; }

private:
    void Read(const std::string& name);

    std::vector<uint8_t> bytes_;
    std::vector<std::span<const uint8_t>> entries_;  // views into bytes_
    bool isPackage_ = false;
    int32_t count_ = 1;
    ExtractStatus status_ = ExtractStatus::Complete;
    std::string message_;
};

}  // namespace calmora
