/*
 * Locates the scene package on construction, then lets Extract settle between files and memory.
 * memory_ records the outcome and both readers follow it, so Extract has to run before
 * LoadProject.
 */
#include "host/PackedScene.h"

namespace calmora {

PackedScene::PackedScene(const std::string& programPath) : programPath_(programPath) {
    int64_t position = 0;
    if (!FindPackage(programPath, position, count_)) throw PackageError("no scene package was found in " + programPath);
}

void PackedScene::Extract(const std::vector<std::string>& targets) {
    if (!targets.empty() && !targets[0].empty()) {
        projectFile_ = targets[0];
        if (!ExtractEntries(programPath_, targets).WriteFailed) return;
    }
    // After a failed write projectFile_ is still set, but it is ignored once memory_ exists.
    memory_ = std::make_unique<MemoryScene>(programPath_);
}

bool PackedScene::LoadProject(TProject& project) const {
    return memory_ ? project.LoadFromMemory(memory_->Project()) : project.LoadFromFile(projectFile_);
}

std::span<const uint8_t> PackedScene::EntryInMemory(int32_t n) const {
    return memory_ ? memory_->Entry(n) : std::span<const uint8_t>();
}

}  // namespace calmora
