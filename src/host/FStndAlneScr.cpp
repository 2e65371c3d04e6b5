#include "host/FStndAlneScr.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>

#include "config/Settings.h"
#include "engine/ShowStart.h"
#include "engine/uResizer.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "scene/uProjectExtractor.h"

namespace calmora {

std::optional<MonitorRect> OwnArea(const std::vector<MonitorRect>& monitors, MonitorsMode mode) {
    if (monitors.empty()) return std::nullopt;
    if (mode != MonitorsMode::Spanned) {
        for (const MonitorRect& m : monitors) {
            if (m.Primary) return m;
        }
        return monitors.front();
    }
    int left = monitors.front().Left;
    int top = monitors.front().Top;
    int right = left + monitors.front().Width;
    int bottom = top + monitors.front().Height;
    for (const MonitorRect& m : monitors) {
        left = std::min(left, m.Left);
        top = std::min(top, m.Top);
        right = std::max(right, m.Left + m.Width);
        bottom = std::max(bottom, m.Top + m.Height);
    }
    return MonitorRect{left, top, right - left, bottom - top, true};
}

TfmStndAlneScr::TfmStndAlneScr(const ShowServices& services, ShowEnvironment environment)
    : services_(services), environment_(std::move(environment)) {}

TfmStndAlneScr::~TfmStndAlneScr() {
    if (Tag != -1) {
        // Destroyed without a close (the process is ending): still leave no files behind.
        try {
            FormClose();
        } catch (const std::exception&) {
            // a destructor must not throw: clean-up is best effort
        }
    }
    FormDestroy();
}

void TfmStndAlneScr::FormCreate() {
    IsWindowed = environment_.Windowed;
    services_.View.ApplyForm(IsWindowed);
}

void TfmStndAlneScr::FormShow() {
    try {
        StartUp();
    } catch (const std::exception& error) {
        // The rest of the start-up is skipped; the window stays and can still be closed.
        services_.View.ShowError(error.what());
    }
}

void TfmStndAlneScr::StartUp() {
    ShowView& view = services_.View;
    Randomize();
    SoundEffect = std::make_unique<TSoundEffect>(services_.Audio, services_.Fallback);

    const TempNames& temp = environment_.Temp;
    TempDir = temp.Dir;
    // Without a temporary folder there are no temporary files: no names that could point elsewhere.
    TempProjectFile = TempDir.empty() ? std::string() : temp.ProjectFile();
    TempWaveFile = TempDir.empty() ? std::string() : temp.WaveFile();

    const UserSettings settings = ApplyOverrides(ReadSettings(environment_.SettingsPath), environment_.Overrides);
    SpeedSetting = settings.Speed;
    Stretch = settings.Stretch;
    Proportional = settings.Proportional;
    SoundOn = settings.Sound;
    Monitors = static_cast<MonitorsMode>(settings.Monitors);

    packedScene_ = std::make_unique<PackedScene>(environment_.ProgramPath);
    const int32_t count = packedScene_->EntryCount();
    PackageCount = count;
    const int32_t useful = std::min(count, kSceneEntries);
    std::vector<std::string> targets;
    // Without a temporary folder nothing is extracted: the scene is read from memory.
    if (!TempDir.empty()) {
        for (int32_t n = 0; n < useful; ++n) {
            if (n == kProjectEntry) {
                targets.push_back(TempProjectFile);
            } else if (n < kFirstClipEntry) {
                targets.emplace_back();
            } else {
                targets.push_back(temp.ClipFile(n));
            }
        }
        // A stale file of an earlier run must not stand in for an entry that is not extracted now.
        DeleteFileIfExists(TempProjectFile);
        for (const std::string& name : targets) {
            if (!name.empty()) ExtractedFiles.push_back(name);
        }
    }
    packedScene_->Extract(targets);

    Project = std::make_unique<TProject>();
    packedScene_->LoadProject(*Project);

    const int soundCount = Project->SoundCount();
    for (int i = 0; i < soundCount; ++i) {
        TSoundEntry& entry = Project->Sounds[static_cast<size_t>(i)];
        const auto target = static_cast<size_t>(ClipEntry(i));
        // An entry without a clip of its own gets no file (which also ends the sound list there).
        const bool hasClip = count > kFirstClipEntry && target < static_cast<size_t>(useful);
        entry.SetName(hasClip ? temp.ClipFile(static_cast<int>(target)) : std::string());
    }

    Engine = std::make_unique<TAnimEngine>(services_.Ticks);

    const int pictureWidth = Project->Picture ? Project->Picture->Width() : 0;
    const int pictureHeight = Project->Picture ? Project->Picture->Height() : 0;
    if (IsWindowed) {
        FrameBitmap = std::make_unique<Bitmap32>();
        FrameBitmap->SetFrameSize(view.ClientWidth(), view.ClientHeight());
        view.SetBounds((view.ScreenWidth() - pictureWidth) / 2, (view.ScreenHeight() - pictureHeight) / 2, pictureWidth,
                       pictureHeight);
    } else {
        // The own view covers the primary monitor, or all of them; the others get windows of their own.
        const std::vector<MonitorRect> monitors = view.Monitors();
        Screen = OwnArea(monitors, Monitors);
        if (Screen) {
            view.SetBounds(Screen->Left, Screen->Top, Screen->Width, Screen->Height);
        } else {
            view.SetBounds(0, 0, view.ScreenWidth(), view.ScreenHeight());
        }
        if (Monitors != MonitorsMode::Spanned) OpenOutputs(monitors);
    }

    if (Stretch) ResizeProject(Proportional, *Project, view.ClientWidth(), view.ClientHeight());

    Project->SetSpeed(SpeedSetting);
    StartShow(*Engine, *Project);
    for (ShowOutput& output : Outputs) {
        if (Monitors != MonitorsMode::EachFitted) continue;
        output.Project = std::make_unique<TProject>();
        packedScene_->LoadProject(*output.Project);
        output.Engine = PreparedEngine(*output.Project, output.View->ClientWidth(), output.View->ClientHeight());
    }

    LastMouseX = -1;
    LastMouseY = -1;
    IdleInstalled = true;

    if (!IsWindowed) {
        view.MakeTopmost();
        if (services_.Password.PlatformId() == 1) {
            view.SetScreenSaverRunning(true);
            ScreenSaverFlagSet = true;
        }
        view.ShowCursor(false);
        CursorHidden = true;
    }

    if (count > 1 && SoundOn) {
        InitSoundSchedule();
        UpdateSoundSchedule();
        if (Tag == -1) return;  // closed while the first clips started
    }

    view.SetCaption(Project->Title);
}

void TfmStndAlneScr::OpenOutputs(const std::vector<MonitorRect>& monitors) {
    bool ownSkipped = false;
    for (const MonitorRect& m : monitors) {
        const bool own = !ownSkipped && Screen && m.Left == Screen->Left && m.Top == Screen->Top &&
                         m.Width == Screen->Width && m.Height == Screen->Height;
        if (own) {
            ownSkipped = true;
            continue;
        }
        ShowView* view = services_.View.OpenOutput(m);
        if (view == nullptr) continue;  // a monitor without a window keeps what it shows
        ShowOutput output;
        output.View = view;
        output.Area = m;
        Outputs.push_back(std::move(output));
    }
}

std::unique_ptr<TAnimEngine> TfmStndAlneScr::PreparedEngine(TProject& project, int width, int height) {
    if (Stretch) ResizeProject(Proportional, project, width, height);
    project.SetSpeed(SpeedSetting);
    return StartShow(project, services_.Ticks);
}

void TfmStndAlneScr::AppIdle(bool& Done) {
    if (Tag == -1 || !Engine) {
        Done = true;
        return;
    }
    try {
        const bool own = services_.View.FrameWanted();
        bool any = own;
        for (ShowOutput& output : Outputs) any = any || output.View->FrameWanted();
        if (!any) {
            // Nothing is seen: the sounds go on, the engines wait for a view that wants a frame.
            UpdateSoundSchedule();
            Done = true;
            return;
        }
        if (own) LendFrameMemory();
        for (ShowOutput& output : Outputs) {
            if (output.Engine && output.View->FrameWanted()) {
                LendFrameMemory(*output.View, *output.Engine, output.Area.Width, output.Area.Height);
            }
        }
        if (own) Engine->Step();
        for (ShowOutput& output : Outputs) {
            if (output.Engine && output.View->FrameWanted()) output.Engine->Step();
        }
        UpdateSoundSchedule();
        if (Tag == -1) return;  // closed during the schedule's message processing
        DrawFrame();
        Done = false;
        Pacer.FrameDone(services_.Ticks);
    } catch (const std::exception&) {
        // A failed frame does not end the show.
    }
}

void TfmStndAlneScr::DrawFrame() {
    if (!Engine) return;
    ShowView& view = services_.View;
    Bitmap32& output = Engine->GetOutput();
    if (IsWindowed) {
        if (!FrameBitmap) return;
        FrameBitmap->StretchFrom(output);
        view.Blit(*FrameBitmap, 0, 0);
        return;
    }
    if (view.FrameWanted()) DrawOn(view, *Engine, ScreenWidth(), ScreenHeight());
    for (ShowOutput& each : Outputs) {
        if (!each.View->FrameWanted()) continue;
        if (each.Engine) {
            DrawOn(*each.View, *each.Engine, each.Area.Width, each.Area.Height);
        } else {
            each.View->Blit(black_, 0, 0);
        }
    }
}

void TfmStndAlneScr::DrawOn(ShowView& view, TAnimEngine& engine, int screenWidth, int screenHeight) {
    Bitmap32& output = engine.GetOutput();
    int x = 0;
    int y = 0;
    FramePlace(engine, screenWidth, screenHeight, x, y);
    if (engine.WeatherOn) {
        view.Blit(output, x, y);  // snow or rain may be anywhere
        return;
    }
    // Without weather only the rows of the water regions change from frame to frame.
    int first = output.Height();
    int last = -1;
    for (int r = 0; r < kRegionCount; ++r) {
        const auto k = static_cast<size_t>(r);
        if (engine.FirstRow[k] > engine.LastRow[k]) continue;
        first = std::min(first, engine.FirstRow[k]);
        last = std::max(last, engine.LastRow[k]);
    }
    view.BlitRows(output, x, y, first, last);
}

void TfmStndAlneScr::FramePlace(int& x, int& y) { FramePlace(*Engine, ScreenWidth(), ScreenHeight(), x, y); }

void TfmStndAlneScr::FramePlace(const TAnimEngine& engine, int screenWidth, int screenHeight, int& x, int& y) const {
    x = 0;
    y = 0;
    if (!Stretch || Proportional) {
        const Bitmap32* picture = engine.Picture();
        const int width = picture ? picture->Width() : 0;
        const int height = picture ? picture->Height() : 0;
        x = (screenWidth - width) / 2;
        y = (screenHeight - height) / 2;
    }
}

// Before each step: the rows are asked for every frame, since the window's memory may move.
void TfmStndAlneScr::LendFrameMemory() {
    if (IsWindowed) {
        Engine->LendOutputRows(nullptr);
        return;
    }
    LendFrameMemory(services_.View, *Engine, ScreenWidth(), ScreenHeight());
}

void TfmStndAlneScr::LendFrameMemory(ShowView& view, TAnimEngine& engine, int screenWidth, int screenHeight) {
    uint32_t* const* rows = nullptr;
    if (!engine.WeatherOn) {
        int x = 0;
        int y = 0;
        FramePlace(engine, screenWidth, screenHeight, x, y);
        rows = view.FrameMemory(*engine.Output, x, y);
    }
    engine.LendOutputRows(rows);
}

void TfmStndAlneScr::FormMouseMove(int X, int Y) {
    if (IsWindowed) return;
    if (MoveGrace > 0) {
        --MoveGrace;
        return;
    }
    if (LastMouseX == -1) LastMouseX = X;
    if (LastMouseY == -1) LastMouseY = Y;
    const bool moved = std::abs(static_cast<int64_t>(X) - LastMouseX) > 2 || std::abs(static_cast<int64_t>(Y) - LastMouseY) > 2;
    // Kept before the close, which may keep the window open after a refused password.
    LastMouseX = X;
    LastMouseY = Y;
    if (moved) Close();
}

void TfmStndAlneScr::FormMouseDown() {
    if (!IsWindowed) Close();
}

void TfmStndAlneScr::FormKeyDown() {
    if (!IsWindowed) Close();
}

void TfmStndAlneScr::FormResize() {
    if (IsWindowed && FrameBitmap) FrameBitmap->SetFrameSize(services_.View.ClientWidth(), services_.View.ClientHeight());
}

void TfmStndAlneScr::FormCloseQuery(bool& CanClose) {
    PasswordSystem& system = services_.Password;
    if (system.PlatformId() != 1) {
        CanClose = true;
        return;
    }
    MoveGrace = 5;
    bool answer = true;
    try {
        if (system.OpenDesktopKey()) {
            services_.View.ShowCursor(true);
            try {
                const std::optional<int32_t> usePassword = system.ReadUsePassword();
                if (usePassword && *usePassword != 0) {
                    const auto result = system.VerifyPassword(SystemLibraryPath(system.SystemDirectory(), "PASSWORD.CPL"));
                    answer = result != PasswordSystem::VerifyResult::Refused;
                }
            } catch (const std::exception&) {
                // a verifier that fails is no refusal
                answer = true;
            }
            services_.View.ShowCursor(false);
        }
    } catch (const std::exception&) {
        // a broken password system never locks the user in
        answer = true;
    }
    try {
        system.CloseDesktopKey();
    } catch (const std::exception&) {
        // nothing to do about a key that does not close
    }
    // Only an explicit refusal by the verifier keeps the window open.
    CanClose = answer;
}

void TfmStndAlneScr::Close() {
    if (Tag == -1) return;
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) return;
    FormClose();
    services_.View.CloseWindow();
}

void TfmStndAlneScr::FormClose() {
    if (Tag == -1) return;
    IdleInstalled = false;
    // Every extracted file goes: the clips of the sound list and any clip beyond it, the project.
    for (const std::string& name : ExtractedFiles) {
        try {
            DeleteFileIfExists(name);
        } catch (const std::exception&) {
            // one file that cannot go does not keep the others
        }
    }
    DeleteFileIfExists(TempProjectFile);
    DeleteFileIfExists(TempWaveFile);
    Tag = -1;
    for (ShowOutput& output : Outputs) {
        output.Engine.reset();
        output.Project.reset();
    }
    Engine.reset();
    Project.reset();
    if (!IsWindowed) {
        if (ScreenSaverFlagSet) {
            services_.View.SetScreenSaverRunning(false);
            ScreenSaverFlagSet = false;
        }
        if (CursorHidden) {
            services_.View.ShowCursor(true);
            CursorHidden = false;
        }
    }
    if (SoundEffect) {
        try {
            SoundEffect->StopAll();
        } catch (const std::exception&) {
            // the player is dropped next in any case
        }
        SoundEffect.reset();
    }
}

void TfmStndAlneScr::FormDestroy() { FrameBitmap.reset(); }

void TfmStndAlneScr::InitSoundSchedule() {
    if (!Project || !SoundEffect) return;
    const std::span<const TSoundEntry> entries(Project->Sounds.data(), static_cast<size_t>(Project->SoundCount()));
    Sounds.Begin(entries, services_.Ticks, [this, &entries](int i) {
        // Sound i's clip is its package entry: a file, or bytes when the scene is in memory.
        const TSoundEntry& entry = entries[static_cast<size_t>(i)];
        const bool inMemory = packedScene_ && packedScene_->InMemory();
        const std::span<const uint8_t> clip = inMemory ? packedScene_->EntryInMemory(ClipEntry(i)) : std::span<const uint8_t>();
        if (inMemory ? clip.empty() : !FileExists(entry.Name())) return -1;
        const int index = SoundEffect->Count();
        if (inMemory) {
            SoundEffect->AddSoundBytes(entry.Name(), clip);
        } else {
            SoundEffect->AddSound(entry.Name());
        }
        return index;
    });
}

void TfmStndAlneScr::UpdateSoundSchedule() {
    if (!Project || !SoundEffect) return;
    const std::span<const TSoundEntry> entries(Project->Sounds.data(), static_cast<size_t>(Project->SoundCount()));
    try {
        Sounds.Update(entries, services_.Ticks, [this](int clip, bool loop) {
            SoundEffect->Play(clip, loop);
            services_.View.ProcessMessages();
            // A close handled there has freed the project and the player: touch nothing more.
            return Tag != -1;
        });
    } catch (const std::exception&) {
        // sounds are extras: the show runs without them
    }
}

std::string SystemLibraryPath(const std::string& directory, const std::string& library) {
    if (directory.empty() || directory.back() == '\\') return directory + library;
    return directory + "\\" + library;
}

}  // namespace calmora
