// A show window with every seam faked: a packed program in a temporary folder, a fake clock, and
// one call log for the window, the audio, the simple playback and the password services.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/FStndAlneScr.h"
#include "platform/TickSource.h"
#include "support/Fixtures.h"
#include "support/HostFakes.h"

namespace calmora::test {

struct ShowRig {
    explicit ShowRig(uint32_t startTick = 100000) : Clock(startTick) {}

    // Writes the program with `project` and `clips`, and a form over it.
    TfmStndAlneScr& Make(const ProjectFileData& project, const std::vector<std::vector<uint8_t>>& clips,
                         bool windowed = false) {
        Program = WritePackedProgram(Dir / "Lake.scr", project, clips);
        return MakeFor(Program, windowed);
    }
    TfmStndAlneScr& MakeFor(const std::string& program, bool windowed) {
        ShowEnvironment environment;
        environment.ProgramPath = program;
        environment.Windowed = windowed;
        environment.Temp.Dir = TempFolder ? *TempFolder : Dir.Path() + "/temp/";
        environment.SettingsPath = Dir / "Lake.ini";
        environment.Overrides = Overrides;
        Temp = environment.Temp;
        if (!TempFolder) std::filesystem::create_directories(environment.Temp.Dir);
        Form = std::make_unique<TfmStndAlneScr>(ShowServices{View, Password, Audio, Fallback, Clock}, environment);
        return *Form;
    }
    // FormCreate and FormShow, as the backend runs them.
    TfmStndAlneScr& Start(const ProjectFileData& project, const std::vector<std::vector<uint8_t>>& clips,
                          bool windowed = false) {
        TfmStndAlneScr& form = Make(project, clips, windowed);
        form.FormCreate();
        form.FormShow();
        return form;
    }
    void Settings(const std::string& text) { WriteFile(Dir / "Lake.ini", std::vector<uint8_t>(text.begin(), text.end())); }

    TempDir Dir;
    CallLog Log;
    FakeShowView View{Log};
    RecordingAudio Audio{Log};
    RecordingFallback Fallback{Log};
    FakePasswordSystem Password{Log};
    FakeTickSource Clock;
    SettingsOverrides Overrides;
    // Another temporary folder, used as it is (not made): "" for none at all.
    std::optional<std::string> TempFolder;
    TempNames Temp;
    std::string Program;
    std::unique_ptr<TfmStndAlneScr> Form;
};

}  // namespace calmora::test
