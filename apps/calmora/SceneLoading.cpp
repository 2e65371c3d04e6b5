#include "SceneLoading.h"

#include <exception>

#include "scene/MemoryScene.h"

namespace calmora {

bool LoadScene(const std::string& path, TProject& project, std::string& error) {
    try {
        const MemoryScene scene(path);
        if (project.LoadFromMemory(scene.Project())) return true;
        error = path + ": " + project.LastError();
        if (scene.Status() != ExtractStatus::Complete) error += " (" + scene.Message() + ")";
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace calmora
