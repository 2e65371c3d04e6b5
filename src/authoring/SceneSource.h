// Opens what a user names as a scene: a bare project file, or any file with a package appended.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/uProjectExtractor.h"

namespace calmora {

class SceneSource {
public:
    // Throws PackageError when the file is neither a project file nor holds a package.
    explicit SceneSource(const std::string& path);
    ~SceneSource();
    SceneSource(const SceneSource&) = delete;
    SceneSource& operator=(const SceneSource&) = delete;

    // A project file to read: the file itself, or entry 0 extracted to a private temporary file.
    const std::string& ProjectPath() const { return projectPath_; }
    bool IsPackage() const { return isPackage_; }
    int32_t EntryCount() const { return count_; }
    const ExtractResult& Extraction() const { return extraction_; }
    // Entries 2.. of the package (the clips); empty for a bare project file.
    std::vector<std::vector<uint8_t>> ReadClips() const;

private:
    std::string path_;
    std::string projectPath_;
    std::string tempPath_;
    bool isPackage_ = false;
    int32_t count_ = 0;
    ExtractResult extraction_;
};

// A file name in the private temporary folder that no other process of ours uses.
std::string UniqueTempName(const std::string& stem);

}  // namespace calmora
