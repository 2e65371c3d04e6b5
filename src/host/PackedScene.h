// The scene packed onto the running player, loaded as the players load it: its entries are
// extracted into the private temporary folder and read from there. When they cannot be written
// (a full disk, a quota, an unwritable folder, or no temporary folder at all), the program's own
// file is read whole instead and the project and the clips come from memory, so the show, the
// preview and the dialog still run.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scene/MemoryScene.h"
#include "scene/uQVProject.h"

namespace calmora {

class PackedScene {
public:
    // Finds the package. Throws PackageError ("no scene package was found in PATH") when the
    // program holds none.
    explicit PackedScene(const std::string& programPath);

    int32_t EntryCount() const { return count_; }
    // Extracts entry i into targets[i] (an empty name passes over the entry); entry 0 must have a
    // name. With no targets at all, or when any of them cannot be written, the scene is read
    // into memory instead.
    void Extract(const std::vector<std::string>& targets);
    bool InMemory() const { return memory_ != nullptr; }
    // Loads entry 0 into `project` from its file or from memory (TProject's own result).
    bool LoadProject(TProject& project) const;
    // Package entry n in memory; empty when the scene is in files or the entry has no bytes.
    std::span<const uint8_t> EntryInMemory(int32_t n) const;

private:
    std::string programPath_;
    std::string projectFile_;
    int32_t count_ = 0;
    std::unique_ptr<MemoryScene> memory_;
};

}  // namespace calmora
