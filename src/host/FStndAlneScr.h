// The show window's logic: start-up, the idle-handler frame loop with its 32 ms pacing, drawing,
// the input rules that end a full-screen show, the password check on close and the clean-up. It
// reaches the window, the audio and the system only through the interfaces it is given.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/OptionFlags.h"
#include "engine/uAnimEngine.h"
#include "host/FramePacer.h"
#include "host/PasswordSystem.h"
#include "host/PackedScene.h"
#include "host/ShowView.h"
#include "host/TempNames.h"
#include "platform/Bitmap32.h"
#include "platform/TickSource.h"
#include "scene/uQVProject.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSchedule.h"
#include "sound/uSoundEffect.h"

namespace calmora {

// The objects the show talks to; all of them outlive it.
struct ShowServices {
    ShowView& View;
    PasswordSystem& Password;
    AudioDevice& Audio;
    FallbackSound& Fallback;
    TickSource& Ticks;
};

// Where the show finds its scene and puts its files.
struct ShowEnvironment {
    std::string ProgramPath;   // the file that carries the package (the running program)
    bool Windowed = false;     // the ".EXE" form: an ordinary window that input does not close
    TempNames Temp;           // temporary folder and file names
    std::string SettingsPath;  // the settings ini file
    SettingsOverrides Overrides;  // the Linux player's option flags
};

// A monitor beyond the one the show's own view covers: its window and, unless it stays black, a
// scene and an engine of its own, fitted to the window's pixel size.
struct ShowOutput {
    ShowView* View = nullptr;  // owned by the show's view
    MonitorRect Area;
    std::unique_ptr<TProject> Project;
    std::unique_ptr<TAnimEngine> Engine;  // freed before Project: it points into it
};

// The area the show's own view covers on a full screen, from the monitors and the setting: the
// primary monitor (modes 0 and 1) or the bounding box of them all (mode 2). No monitors: none.
std::optional<MonitorRect> OwnArea(const std::vector<MonitorRect>& monitors, MonitorsMode mode);

class TfmStndAlneScr {
public:
    TfmStndAlneScr(const ShowServices& services, ShowEnvironment environment);
    ~TfmStndAlneScr();  // FormDestroy
    TfmStndAlneScr(const TfmStndAlneScr&) = delete;
    TfmStndAlneScr& operator=(const TfmStndAlneScr&) = delete;

    // Event handlers, called by the backend as the window's events arrive.
    void FormCreate();
    void FormShow();
    void FormActivate() {}
    void FormResize();
    void FormMouseMove(int X, int Y);
    void FormMouseDown();
    void FormKeyDown();
    void FormCloseQuery(bool& CanClose);
    void FormClose();
    void FormDestroy();

    // The idle handler: one frame. Done is preset to true by the caller; a frame that runs sets
    // it to false so that the loop calls again at once instead of waiting for a message.
    void AppIdle(bool& Done);
    void DrawFrame();
    // Where the frame's top-left corner lies on the screen, full screen.
    void FramePlace(int& x, int& y);
    // The same for any engine on a screen of this size.
    void FramePlace(const TAnimEngine& engine, int screenWidth, int screenHeight, int& x, int& y) const;
    // Full screen without weather, the water is written straight into the window's memory where
    // the backend offers it.
    void LendFrameMemory();
    void InitSoundSchedule();
    void UpdateSoundSchedule();

    // A request to close (input, or the system's close button): asks FormCloseQuery, and when it
    // allows, runs FormClose and closes the view. Does nothing once the window is closed.
    void Close();
    bool IdleHandlerInstalled() const { return IdleInstalled; }
    bool IsClosed() const { return Tag == -1; }

    // Settings of this show.
    bool Stretch = true;
    bool Proportional = false;
    bool SoundOn = true;
    int32_t SpeedSetting = 100;
    MonitorsMode Monitors = MonitorsMode::EachFitted;

    std::unique_ptr<TAnimEngine> Engine;  // freed before Project: it points into it
    std::unique_ptr<TProject> Project;
    std::string TempWaveFile;
    std::string TempProjectFile;
    SoundSchedule Sounds;
    std::string TempDir;
    std::unique_ptr<TSoundEffect> SoundEffect;
    std::unique_ptr<Bitmap32> FrameBitmap;  // windowed form only
    // The other monitors of a full-screen show (none in modes 2, windowed, or in a foreign window).
    std::vector<ShowOutput> Outputs;
    // The screen the own view's frames are centred on, once the show knows its monitors; until
    // then (and without monitors) the view's screen.
    std::optional<MonitorRect> Screen;
    // Every file the start-up extracted (project and clips); all of them go at close.
    std::vector<std::string> ExtractedFiles;
    int32_t PackageCount = 0;

    int Tag = 0;  // -1 once the window has closed
    bool IsWindowed = false;
    bool IdleInstalled = false;
    bool CursorHidden = false;        // balanced by the close
    bool ScreenSaverFlagSet = false;  // balanced by the close
    FramePacer Pacer;
    int LastMouseX = -1;
    int LastMouseY = -1;
    int MoveGrace = 5;

    // The form's size at design time: the window's size before the show fits it.
    static constexpr int kDesignWidth = 696;
    static constexpr int kDesignHeight = 480;

private:
    void StartUp();
    // The windows of the other monitors, each with its fitted engine unless the mode leaves it black.
    void OpenOutputs(const std::vector<MonitorRect>& monitors);
    // A fresh engine for a scene fitted to width x height, prepared as the show's own.
    std::unique_ptr<TAnimEngine> PreparedEngine(TProject& project, int width, int height);
    void DrawOn(ShowView& view, TAnimEngine& engine, int screenWidth, int screenHeight);
    void LendFrameMemory(ShowView& view, TAnimEngine& engine, int screenWidth, int screenHeight);
    int ScreenWidth() { return Screen ? Screen->Width : services_.View.ScreenWidth(); }
    int ScreenHeight() { return Screen ? Screen->Height : services_.View.ScreenHeight(); }

    Bitmap32 black_;  // what a black output is given each frame: nothing, on its black ground

    std::unique_ptr<PackedScene> packedScene_;
    ShowServices services_;
    ShowEnvironment environment_;
};

}  // namespace calmora
