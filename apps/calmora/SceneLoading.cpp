#include "SceneLoading.h"

#include <exception>

#include "authoring/SceneSource.h"

namespace calmora {

bool LoadScene(const std::string& path, TProject& project, std::string& error) {
    try {
        const SceneSource source(path);
        if (project.LoadFromFile(source.ProjectPath())) return true;
        error = path + ": " + project.LastError();
        if (source.Extraction().Status != ExtractStatus::Complete) error += " (" + source.Extraction().Message + ")";
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace calmora
