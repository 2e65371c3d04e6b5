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
bool AuthoredProject(const std::string& path, std::vector<uint8_t>& project, std::string& error) {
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
    project = WriteProjectFile(scene.Project);
    return true;
}

// `note` says what else went wrong in a package, for when its project does not load.
bool SceneProject(const std::string& path, std::vector<uint8_t>& project, std::string& note, std::string& error) {
    if (IsAuthoringFile(path)) return AuthoredProject(path, project, error);
    try {
        const MemoryScene scene(path);
        const std::span<const uint8_t> entry = scene.Project();
        project.assign(entry.begin(), entry.end());
        if (scene.Status() != ExtractStatus::Complete) note = " (" + scene.Message() + ")";
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace

bool LoadSceneProject(const std::string& path, std::vector<uint8_t>& bytes, TProject& project, std::string& error) {
    std::string note;
    if (!SceneProject(path, bytes, note, error)) return false;
    if (project.LoadFromMemory(bytes)) return true;
    error = path + ": " + project.LastError() + note;
    return false;
}

bool LoadScene(const std::string& path, TProject& project, std::string& error) {
    std::vector<uint8_t> bytes;
    return LoadSceneProject(path, bytes, project, error);
}

}  // namespace calmora
