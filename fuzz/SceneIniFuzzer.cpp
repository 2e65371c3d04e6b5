// The authoring reader (scene.ini) on any text, with a fixed set of pictures, masks and clips
// beside it. It may only fail with an AuthoringError (which names the file, section and key); a
// scene it accepts must write a project file that the players load, holding what was authored.
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "SceneFiles.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneIni.h"
#include "platform/Wav.h"
#include "scene/uQVProject.h"

using namespace calmora;
using namespace calmora::fuzz;

namespace {

std::string g_folder;

}  // namespace

// libFuzzer calls this once before the first input, so the fixed files are written once and each
// run replaces just scene.ini beside them.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = FreshSubFolder("scene");
    WriteSceneFiles(g_folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string ini = g_folder + "/scene.ini";
    WriteBytes(ini, data, size);
    AuthoredScene scene;
    try {
        scene = ReadAuthoredScene(ini);
    } catch (const AuthoringError& e) {
        Trace(std::string("refused: ") + e.what());
        // The message must begin with the full path of the ini, and comparing ini.size()
        // characters tests just that prefix. Exceptions of other types are not caught here, so
        // they end the run as a crash.
        FUZZ_CHECK(std::strncmp(e.what(), ini.c_str(), ini.size()) == 0, std::string("an error that does not name the file: ") + e.what());
        return 0;
    }
    Trace("accepted");
    const ProjectFileData& p = scene.Project;
    for (const auto& clip : scene.Clips) {
        if (clip.empty()) continue;
        try {
            // The parsed result is dropped; the call is made for the WavError it throws on bad
            // data.
            ParseWav(clip.data(), clip.size());
        } catch (const WavError& e) {
            FUZZ_CHECK(false, std::string("a clip that is no WAV was accepted: ") + e.what());
        }
    }

    const std::string out = ScratchFolder() + "/authored.qvp";
    WriteBytes(out, WriteProjectFile(p));
    TProject project;
    FUZZ_CHECK(project.LoadFromFile(out), "an accepted scene does not load: " + project.LastError());
    FUZZ_CHECK(project.Title == p.Title && project.Description == p.Description, "texts changed");
    for (int r = 0; r < 4; ++r) {
        // Records past WaveRecordCount must load as defaults: with a count of 2, records 3 and 4
        // are compared with TWaveParam{}.
        const TWaveParam want = r < p.WaveRecordCount ? p.Waves[static_cast<size_t>(r)] : TWaveParam{};
        FUZZ_CHECK(std::memcmp(&project.GetWaveParam(r), &want, sizeof want) == 0, "wave record " + std::to_string(r + 1) + " changed");
    }
    FUZZ_CHECK(project.Weather->Kind == p.Weather.Kind && project.Weather->Count == p.Weather.Count &&
                   project.Weather->SpeedIndex == p.Weather.SpeedIndex,
               "the weather changed");
    // Counts the filled entries up to the first empty one, at most 8. Clips that were skipped
    // above as empty still count in Clips.size(), so an entry without sound data needs its empty
    // place in that list.
    int sounds = 0;
    while (sounds < 8 && !p.Sounds[static_cast<size_t>(sounds)].IsEmpty()) ++sounds;
    FUZZ_CHECK(static_cast<int>(scene.Clips.size()) == sounds, "one clip per sound entry");
    for (int i = 0; i < sounds; ++i) {
        FUZZ_CHECK(std::memcmp(&project.Sounds[static_cast<size_t>(i)], &p.Sounds[static_cast<size_t>(i)], sizeof(TSoundEntry)) == 0,
                   "sound entry " + std::to_string(i + 1) + " changed");
    }
    return 0;
}
