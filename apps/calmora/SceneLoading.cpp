#include "SceneLoading.h"

#include <cstdio>
#include <exception>

#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneIni.h"
#include "platform/IniFile.h"
#include "scene/MemoryScene.h"

namespace calmora {
namespace {

bool IsAuthoringFile(const std::string& path) {
    return path.size() >= 4 && EqualsIgnoreCase(path.substr(path.size() - 4), ".ini");
}

// An authoring folder is packed in memory, as `pack` would write it, so that an author sees a
// scene without writing a project file first. Its clips are left unread: nothing here plays them.
bool LoadAuthoredScene(const std::string& path, TProject& project, std::string& error) {
    AuthoringOptions options;
    options.ReadClips = false;
    AuthoredScene scene;
    try {
        scene = ReadAuthoredScene(path, options);
    } catch (const AuthoringError& e) {
        error = e.what();
        return false;
    }
    for (const std::string& warning : scene.Warnings) std::fprintf(stderr, "calmora: warning: %s\n", warning.c_str());
    const std::vector<uint8_t> bytes = WriteProjectFile(scene.Project);
    if (project.LoadFromMemory(bytes)) return true;
    error = path + ": " + project.LastError();
    return false;
}

}  // namespace

bool LoadScene(const std::string& path, TProject& project, std::string& error) {
    if (IsAuthoringFile(path)) return LoadAuthoredScene(path, project, error);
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
