// The studio's reader of a zipped scene folder on any bytes: the zip reader (directory, local
// headers, inflate, CRC) and then the scene.ini reader over the archive's files. It may only
// fail with an AuthoringError that names the archive; a scene it accepts must write a project
// file that the players load.
#include <string>

#include "FuzzSupport.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneZip.h"
#include "scene/uQVProject.h"

using namespace calmora;
using namespace calmora::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = "fuzz.zip";
    AuthoredScene scene;
    try {
        scene = ReadZippedScene(std::span<const uint8_t>(data, size), name);
    } catch (const AuthoringError& e) {
        Trace(std::string("refused: ") + e.what());
        FUZZ_CHECK(std::string(e.what()).rfind(name, 0) == 0, std::string("an error that does not name the archive: ") + e.what());
        return 0;
    }
    Trace("accepted");
    const std::vector<uint8_t> bytes = WriteProjectFile(scene.Project);
    TProject project;
    FUZZ_CHECK(project.LoadFromMemory(bytes), "an accepted scene does not load: " + project.LastError());
    FUZZ_CHECK(project.Title == scene.Project.Title, "the title changed");
    return 0;
}
