// The show window's whole start-up on any program file: find the package, extract the project and
// the clips, load, fit, prepare, start the sound schedule, run a few frames and close. Whatever
// the file holds, nothing may crash, nothing may be written outside the show's temporary folder,
// and the close must leave that folder empty.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "host/FStndAlneScr.h"
#include "host/PasswordSystem.h"
#include "platform/Random.h"
#include "platform/Wav.h"
#include "platform/TickSource.h"

using namespace calmora;
using namespace calmora::fuzz;

namespace {

// A view without a window that records what the checks after the show need: frames drawn, errors
// shown, the close request and the cursor balance.
class QuietView final : public ShowView {
public:
    void ApplyForm(bool) override {}
    int ClientWidth() override { return width_; }
    int ClientHeight() override { return height_; }
    int ScreenWidth() override { return 96; }
    int ScreenHeight() override { return 64; }
    // The size set here is the one ClientWidth and ClientHeight then report, so code that fits the
    // show to its client area sees its own request come back.
    void SetBounds(int, int, int w, int h) override { width_ = w, height_ = h; }
    void Blit(const Bitmap32&, int, int) override { ++Blits; }
    void SetCaption(const std::string&) override {}
    // Hiding counts -1 and showing +1, so a hide that is later undone brings the balance back to
    // 0.
    void ShowCursor(bool show) override { Cursor += show ? 1 : -1; }
    void MakeTopmost() override {}
    void SetScreenSaverRunning(bool) override {}
    void ProcessMessages() override {}
    void CloseWindow() override { Closed = true; }
    void ShowError(const std::string&) override { ++Errors; }

    int Blits = 0;
    int Cursor = 0;
    int Errors = 0;
    bool Closed = false;

private:
    int width_ = 96;
    int height_ = 64;
};

// Channels that check their clips as a real backend would (the device's loader is ParseWav).
class CheckingAudio final : public AudioDevice {
public:
    bool Open() override { return true; }
    void Close() override {}
    void Load(int channel, const std::string& path) override {
        FUZZ_CHECK(channel >= 0 && channel < kChannels, "a clip for channel " + std::to_string(channel));
        // With position 0, rfind can match only at the start of the path, so this is a prefix test
        // and does not search the whole path.
        FUZZ_CHECK(path.rfind(ScratchFolder() + "/show/temp/", 0) == 0, "a clip outside the temporary folder: " + path);
    }
    void LoadBytes(int channel, std::span<const uint8_t> wav) override {
        FUZZ_CHECK(channel >= 0 && channel < kChannels, "a clip for channel " + std::to_string(channel));
        // The parsed clip is dropped; what matters is that a WavError reaches the show's code from
        // here, as from a device that refuses the clip.
        ParseWav(wav.data(), wav.size());
    }
    void SetVolume(int channel, int32_t) override { FUZZ_CHECK(channel >= 0 && channel < kChannels, "volume of a channel"); }
    void Play(int channel, bool) override { FUZZ_CHECK(channel >= 0 && channel < kChannels, "play of a channel"); }
    void Stop(int) override {}
};

class NoFallback final : public FallbackSound {
public:
    void PlayFile(const std::string&, bool) override {}
    void StopFile() override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Seeded once per process, before the first input, so that random choices do not vary from one
    // process to the next.
    SetFixedSeed(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string root = FreshSubFolder("show");
    const std::string program = root + "/Lake.scr";
    WriteBytes(program, data, size);
    // Made after its parent, because it lies inside the "show" folder.
    FreshSubFolder("show/temp");

    QuietView view;
    CheckingAudio audio;
    NoFallback fallback;
    NoPasswordSystem password;
    // The count starts 51 ticks before it wraps: UINT32_MAX - 50 + 51 is 0 in 32 bits. Time
    // differences taken across that point must still come out right.
    FakeTickSource clock(UINT32_MAX - 50);
    ShowEnvironment environment;
    environment.ProgramPath = program;
    environment.Temp.Dir = root + "/temp/";
    environment.SettingsPath = root + "/Lake.ini";
    {
        // The inner block destroys the form before the folder checks, so whatever its destructor
        // does counts as part of the close. The view, audio and clock are declared outside and
        // outlive it.
        TfmStndAlneScr form(ShowServices{view, password, audio, fallback, clock}, environment);
        form.FormCreate();
        form.FormShow();
        for (int i = 0; i < 3; ++i) {
            bool done = true;
            form.AppIdle(done);
        }
        form.FormKeyDown();
        // This holds for every input, including one whose start-up ended in an error: the key must
        // still close the window.
        FUZZ_CHECK(view.Closed, "a key did not close the show");
    }
    FUZZ_CHECK(view.Cursor == 0, "the cursor was hidden and not shown again");
    FUZZ_CHECK(ListFolder(root + "/temp").empty(), "the close left files behind: " + ListFolder(root + "/temp").front());
    // The two entries are Lake.scr and the temp folder. A Lake.ini written during the run would be
    // a third and fail here.
    FUZZ_CHECK(ListFolder(root).size() == 2, "a file appeared beside the program");
    Trace(view.Errors > 0 ? "error shown" : "ran " + std::to_string(view.Blits) + " frames");
    return 0;
}
