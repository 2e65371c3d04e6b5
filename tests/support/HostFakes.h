// Fakes of the players' seams: a window, a dialog, audio channels, the simple playback and the
// password services, all writing into one shared call log so tests can check the order of events.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "authoring/writer/ProjectWriter.h"
#include "host/ConfigView.h"
#include "host/PasswordSystem.h"
#include "host/ShowView.h"
#include "sound/AudioDevice.h"

namespace calmora::test {

struct CallLog {
    std::vector<std::string> Calls;
    void Add(const std::string& call) { Calls.push_back(call); }
    // Index of the first call equal to `call`, or -1.
    int IndexOf(const std::string& call) const;
    int Count(const std::string& call) const;
    // The calls that start with `prefix`, in order.
    std::vector<std::string> StartingWith(const std::string& prefix) const;
};

class FakeShowView final : public ShowView {
public:
    explicit FakeShowView(CallLog& log) : log_(log) {}
    void ApplyForm(bool windowed) override;
    int ClientWidth() override { return ClientW; }
    int ClientHeight() override { return ClientH; }
    int ScreenWidth() override { return ScreenW; }
    int ScreenHeight() override { return ScreenH; }
    void SetBounds(int left, int top, int width, int height) override;
    void Blit(const Bitmap32& frame, int x, int y) override;
    void BlitRows(const Bitmap32& frame, int x, int y, int firstRow, int lastRow) override;
    uint32_t* const* FrameMemory(const Bitmap32& frame, int x, int y) override;
    void SetCaption(const std::string& text) override;
    void ShowCursor(bool show) override;
    void MakeTopmost() override;
    void SetScreenSaverRunning(bool running) override;
    void ProcessMessages() override;
    void CloseWindow() override;
    void ShowError(const std::string& text) override;
    std::vector<MonitorRect> Monitors() override { return MonitorList; }
    // A view of its own (with a log of its own) the size of `area`; logged as
    // "OpenOutput LEFT TOP WIDTH HEIGHT". Closed with this view.
    ShowView* OpenOutput(const MonitorRect& area) override;

    int ScreenW = 1024;
    int ScreenH = 768;
    int ClientW = 680;  // a fresh window's client area
    int ClientH = 441;
    bool Windowed = false;
    // The border and caption of the windowed form.
    int FrameW = 16;
    int FrameH = 39;
    int Blits = 0;
    int LastBlitX = 0;
    int LastBlitY = 0;
    int LastBlitW = 0;
    int LastBlitH = 0;
    int LastFirstRow = -2;  // -2: a whole-frame Blit
    int LastLastRow = -2;
    bool Closed = false;
    // The window's own memory, offered when OfferMemory (filled from the frame when first asked).
    bool OfferMemory = false;
    int MemoryAsks = 0;
    int MemoryX = 0;
    int MemoryY = 0;
    std::vector<uint32_t> Memory;
    std::vector<uint32_t*> MemoryRows;
    std::vector<std::string> Errors;
    std::function<void()> OnProcessMessages;
    std::function<void()> OnBlit;
    std::vector<MonitorRect> MonitorList;  // none: the screen alone
    bool OutputsOpen = true;               // false: OpenOutput makes no window
    struct Output {
        std::unique_ptr<CallLog> Log;
        std::unique_ptr<FakeShowView> View;
    };
    std::vector<Output> Outputs;

private:
    CallLog& log_;
};

class RecordingAudio final : public AudioDevice {
public:
    explicit RecordingAudio(CallLog& log) : log_(log) {}
    bool Open() override;
    void Close() override;
    void Load(int channel, const std::string& path) override;
    // Logged as "LoadBytes CHANNEL SIZE".
    void LoadBytes(int channel, std::span<const uint8_t> wav) override;
    void SetVolume(int channel, int32_t hundredthsOfDb) override;
    void Play(int channel, bool loop) override;
    void Stop(int channel) override;

    bool OpenSucceeds = true;
    std::set<std::string> BadFiles;  // Load throws for these

private:
    CallLog& log_;
};

class RecordingFallback final : public FallbackSound {
public:
    explicit RecordingFallback(CallLog& log) : log_(log) {}
    void PlayFile(const std::string& path, bool loop) override;
    void StopFile() override;

private:
    CallLog& log_;
};

class FakePasswordSystem final : public PasswordSystem {
public:
    explicit FakePasswordSystem(CallLog& log) : log_(log) {}
    int PlatformId() override { return Platform; }
    bool OpenDesktopKey() override;
    std::optional<int32_t> ReadUsePassword() override;
    void CloseDesktopKey() override;
    std::string SystemDirectory() override { return Directory; }
    VerifyResult VerifyPassword(const std::string& libraryPath) override;

    int Platform = 2;
    bool KeyOpens = true;
    std::optional<int32_t> UsePassword = 1;
    bool ReadThrows = false;
    std::string Directory = "C:\\WINDOWS\\SYSTEM";
    VerifyResult Verify = VerifyResult::Accepted;

private:
    CallLog& log_;
};

class FakeConfigView final : public ConfigView {
public:
    explicit FakeConfigView(CallLog& log) : log_(log) {}
    void SetSpeedPosition(int position) override;
    void SetChecked(ConfigCheck box, bool checked) override;
    void SetEnabled(ConfigCheck box, bool enabled) override;
    void SetChoice(ConfigChoice choice, int value) override;
    void SetLabel(ConfigLabel label, const std::string& text) override;
    void SetPreviewImage(const Bitmap32& image) override;
    void SetTimer(bool on) override;
    void FocusPanel() override;
    void CloseWindow() override;
    void ShowError(const std::string& text) override;
    void PlayWaveLooping(const std::string& path) override;
    void StopWave() override;

    int Position = 0;
    bool Checked[4] = {false, false, false, false};
    bool Enabled[4] = {true, true, true, true};
    int Monitors = -1;  // nothing selected yet
    std::string Title;
    std::string Description;
    Bitmap32 Preview;
    int PreviewUpdates = 0;
    bool TimerOn = false;
    bool Closed = false;
    std::vector<std::string> Errors;

private:
    CallLog& log_;
};

// A "program" file: some bytes standing for the player's image, then a package with the project
// as entry 0, an empty entry 1, and `clips` as entries 2, 3, ... Returns its path.
std::string WritePackedProgram(const std::string& path, const ProjectFileData& project,
                               const std::vector<std::vector<uint8_t>>& clips);
// A short 16-bit mono WAV.
std::vector<uint8_t> ShortClip(int16_t level = 1000);

}  // namespace calmora::test
