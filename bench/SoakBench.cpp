// calmora_soak: a long run of the whole show (the show window's logic over the engine, the weather
// and the sound schedule) against a fake clock, a window that only counts frames and an audio
// device that records when each clip starts. Not a test: it runs for many minutes and prints its
// figures. It fails (exit 1) when
//   - resident memory after the last frame differs from that after frame 1,000 by more than 1 MB,
//   - any frame advances a wave phase by other than the 32 ms it was given (the clock starts just
//     below 2^32 and wraps in the middle of the run),
//   - a clip of play mode 1 or 2 sounds off its schedule, or stops sounding after the wrap.
//
// usage: calmora_soak [--frames N] [--weather snow|rain|both] [--size WxH] [--wrap-frame F]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "authoring/DemoScene.h"
#include "authoring/writer/ProjectWriter.h"
#include "authoring/reader/SceneIni.h"
#include "host/FStndAlneScr.h"
#include "host/PasswordSystem.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "platform/TickSource.h"
#include "platform/Wav.h"
#include "scene/Rounding.h"
#include "scene/uProjectExtractor.h"

using namespace calmora;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kFrameMs = kFramePeriodMs;

int64_t ResidentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return -1;
    long size = 0;
    long resident = 0;
    const int n = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return n == 2 ? static_cast<int64_t>(resident) * ::sysconf(_SC_PAGESIZE) : -1;
}

// A full-screen window that keeps nothing of what it is shown.
class CountingView final : public ShowView {
public:
    CountingView(int w, int h) : width_(w), height_(h) {}
    void ApplyForm(bool) override {}
    int ClientWidth() override { return width_; }
    int ClientHeight() override { return height_; }
    int ScreenWidth() override { return width_; }
    int ScreenHeight() override { return height_; }
    void SetBounds(int, int, int w, int h) override { width_ = w, height_ = h; }
    void Blit(const Bitmap32& frame, int, int) override {
        ++Blits;
        LastW = frame.Width();
        LastH = frame.Height();
    }
    void SetCaption(const std::string&) override {}
    void ShowCursor(bool) override {}
    void MakeTopmost() override {}
    void SetScreenSaverRunning(bool) override {}
    void ProcessMessages() override {}
    void CloseWindow() override {}
    void ShowError(const std::string& text) override { Errors.push_back(text); }

    int64_t Blits = 0;
    int LastW = 0;
    int LastH = 0;
    std::vector<std::string> Errors;

private:
    int width_;
    int height_;
};

// What each channel was asked to do, kept as running figures so that the recording itself does
// not grow with the length of the run.
struct ChannelRecord {
    int Mode = -1;  // play mode of the entry whose clip the channel holds
    int32_t MinSeconds = 0;
    int32_t MaxSeconds = 0;
    int64_t Plays = 0;
    int64_t Loops = 0;
    int64_t PlaysAfterWrap = 0;
    uint32_t LastTick = 0;
    int64_t LastFrame = -1;
    uint32_t ShortestMs = UINT32_MAX;
    uint32_t LongestMs = 0;
    int64_t OffSchedule = 0;
    uint32_t AcrossWrapMs = 0;  // the interval whose start lies before the wrap and end after it
};

class RecordingDevice final : public AudioDevice {
public:
    explicit RecordingDevice(FakeTickSource& clock) : clock_(clock) {}
    bool Open() override { return true; }
    void Close() override {}
    void Load(int channel, const std::string& path) override {
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, bytes)) throw std::runtime_error("cannot read " + path);
        LoadBytes(channel, bytes);
    }
    void LoadBytes(int channel, std::span<const uint8_t> wav) override {
        ParseWav(wav.data(), wav.size());
        Loaded[static_cast<size_t>(channel)] = true;
    }
    void SetVolume(int, int32_t hundredthsOfDb) override { LastVolume = hundredthsOfDb; }
    void Play(int channel, bool loop) override {
        ChannelRecord& r = Channels[static_cast<size_t>(channel)];
        const uint32_t now = clock_.Now();
        if (r.Plays > 0) {
            const uint32_t interval = TicksSince(r.LastTick, now);
            r.ShortestMs = std::min(r.ShortestMs, interval);
            r.LongestMs = std::max(r.LongestMs, interval);
            if (!OnSchedule(r, interval)) ++r.OffSchedule;
            if (now < r.LastTick) r.AcrossWrapMs = interval;
        }
        if (Wrapped) ++r.PlaysAfterWrap;
        ++r.Plays;
        if (loop) ++r.Loops;
        r.LastTick = now;
        r.LastFrame = Frame;
    }
    void Stop(int) override {}

    // Mode 2 sounds in the first frame at least MinInterval whole seconds after its last start;
    // mode 1 after a wait drawn from [Min, Max) whole seconds. Frames are kFrameMs apart.
    static bool OnSchedule(const ChannelRecord& r, uint32_t interval) {
        if (r.Mode == 2) return interval >= static_cast<uint32_t>(r.MinSeconds) * 1000 && interval < static_cast<uint32_t>(r.MinSeconds) * 1000 + kFrameMs;
        if (r.Mode == 1) {
            const uint32_t lo = static_cast<uint32_t>(std::min(r.MinSeconds, r.MaxSeconds)) * 1000;
            const uint32_t hi = static_cast<uint32_t>(std::max(r.MinSeconds, r.MaxSeconds) - 1) * 1000 + kFrameMs;
            return interval >= lo && interval < hi;
        }
        return false;  // mode 0 starts once
    }

    std::array<ChannelRecord, kChannels> Channels{};
    std::array<bool, kChannels> Loaded{};
    int32_t LastVolume = 0;
    int64_t Frame = 0;
    bool Wrapped = false;

private:
    FakeTickSource& clock_;
};

class SilentFallback final : public FallbackSound {
public:
    void PlayFile(const std::string&, bool) override {}
    void StopFile() override {}
};

struct SoakOptions {
    int64_t Frames = 200000;
    std::vector<int> Weathers = {1, 2};
    int Width = 1920;
    int Height = 1080;
    int64_t WrapFrame = -1;  // default: half-way
};

[[noreturn]] void Usage(const std::string& what) {
    std::fprintf(stderr, "calmora_soak: %s\nusage: calmora_soak [--frames N] [--weather snow|rain|both] [--size WxH] [--wrap-frame F]\n",
                 what.c_str());
    std::exit(2);
}

SoakOptions ParseOptions(int argc, char** argv) {
    SoakOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Usage(a + " needs a value");
            return argv[++i];
        };
        if (a == "--frames") {
            o.Frames = std::atoll(value().c_str());
            if (o.Frames < 2000) Usage("--frames must be at least 2000");
        } else if (a == "--weather") {
            const std::string w = value();
            if (w == "snow") o.Weathers = {1};
            else if (w == "rain") o.Weathers = {2};
            else if (w == "both") o.Weathers = {1, 2};
            else Usage("--weather takes snow, rain or both");
        } else if (a == "--size") {
            if (std::sscanf(value().c_str(), "%dx%d", &o.Width, &o.Height) != 2 || o.Width <= 0 || o.Height <= 0) Usage("--size takes WxH");
        } else if (a == "--wrap-frame") {
            o.WrapFrame = std::atoll(value().c_str());
        } else {
            Usage("unknown option " + a);
        }
    }
    if (o.WrapFrame < 0) o.WrapFrame = o.Frames / 2;
    if (o.WrapFrame <= 1000 || o.WrapFrame >= o.Frames) Usage("--wrap-frame must lie between frame 1000 and the last frame");
    return o;
}

// The demo scene with the weather under test and a third clip in play mode 2, packed after a
// stand-in for the player's image as `calmora pack --player` does.
std::string WriteProgram(const std::string& folder, int weatherKind) {
    fs::create_directories(folder + "/demo");
    WriteDemoScene(folder + "/demo");
    AuthoredScene scene = ReadAuthoredScene(folder + "/demo/scene.ini");
    ProjectFileData& p = scene.Project;
    // The most particles the overlays draw.
    p.Weather = weatherKind == 1 ? TWeatherParam{1, 1000, 10, 0, 0, 9} : TWeatherParam{2, 1000, 14, 80, 12, 6};
    const int sounds = static_cast<int>(scene.Clips.size());
    if (sounds >= kSoundSlots) throw std::runtime_error("the demo scene has no free sound entry");
    p.Sounds[static_cast<size_t>(sounds)].SetName("chime.wav");
    p.Sounds[static_cast<size_t>(sounds)].PlayMode = 2;
    p.Sounds[static_cast<size_t>(sounds)].MinInterval = 10;
    scene.Clips.push_back(scene.Clips.back());
    std::vector<std::vector<uint8_t>> entries = {WriteProjectFile(p), {}};
    entries.insert(entries.end(), scene.Clips.begin(), scene.Clips.end());
    std::vector<uint8_t> bytes(4096, 0x90);
    const std::vector<uint8_t> package = BuildPackage(entries);
    bytes.insert(bytes.end(), package.begin(), package.end());
    const std::string path = folder + "/Lake.scr";
    if (!WriteWholeFile(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
    return path;
}

bool Soak(const SoakOptions& o, int weatherKind) {
    const char* name = weatherKind == 1 ? "snow" : "rain";
    const std::string folder = (fs::temp_directory_path() / ("calmora-soak-" + std::to_string(::getpid()) + "-" + name)).string();
    fs::remove_all(folder);
    fs::create_directories(folder + "/temp");
    // Gone however the run ends.
    struct Remover {
        std::string Path;
        ~Remover() {
            std::error_code ec;
            fs::remove_all(Path, ec);
        }
    } remover{folder};
    const std::string program = WriteProgram(folder, weatherKind);

    SetFixedSeed(1);
    // Frame k >= 2 starts at start + (k - 2) * 32 ms: frame WrapFrame at 2^32 - 1, the next one
    // after the wrap.
    const uint32_t start = static_cast<uint32_t>(0x100000000LL - static_cast<int64_t>(o.WrapFrame - 2) * kFrameMs) - 1;
    FakeTickSource clock(start);
    CountingView view(o.Width, o.Height);
    RecordingDevice audio(clock);
    SilentFallback fallback;
    NoPasswordSystem password;
    ShowEnvironment environment;
    environment.ProgramPath = program;
    environment.Temp.Dir = folder + "/temp/";
    environment.SettingsPath = folder + "/Lake.ini";  // absent: speed 100, stretched, with sound

    bool ok = true;
    auto check = [&ok](bool condition, const std::string& what) {
        if (!condition) {
            ok = false;
            std::printf("  FAILED: %s\n", what.c_str());
        }
    };
    {
        TfmStndAlneScr form(ShowServices{view, password, audio, fallback, clock}, environment);
        form.FormCreate();
        form.FormShow();
        check(view.Errors.empty(), "the show started without an error" + (view.Errors.empty() ? "" : ": " + view.Errors[0]));
        if (!ok || !form.Engine || !form.Project) return false;
        TAnimEngine& engine = *form.Engine;
        check(engine.Width == o.Width && engine.Height == o.Height, "the scene is fitted to the screen");
        check(engine.WeatherOn, "the weather is on");
        for (int i = 0; i < form.Project->SoundCount(); ++i) {
            const TSoundState& s = form.Sounds.State(i);
            const TSoundEntry& e = form.Project->Sounds[static_cast<size_t>(i)];
            if (!s.Active || s.ClipIndex < 0) continue;
            ChannelRecord& r = audio.Channels[static_cast<size_t>(s.ClipIndex)];
            r.Mode = e.PlayMode;
            r.MinSeconds = e.MinInterval;
            r.MaxSeconds = e.MaxInterval;
        }

        // The advance of a 32 ms frame, per region: Speed * 32 / 50 degrees at the project's speed.
        std::array<int64_t, 4> perFrame{};
        for (int r = 0; r < 4; ++r) {
            const TWaveParam& w = *engine.Waves[static_cast<size_t>(r)];
            const int64_t d = Nearest(static_cast<double>(static_cast<int64_t>(w.Speed) * kFrameMs) / 50.0 * engine.SpeedPercent / 100.0);
            perFrame[static_cast<size_t>(r)] = w.Direction != 0 ? d : -d;
        }
        int64_t badPhases = 0;
        int64_t badFrameTimes = 0;
        int64_t rssAt1000 = 0;
        int64_t peakRss = 0;
        const auto began = std::chrono::steady_clock::now();
        for (int64_t frame = 1; frame <= o.Frames; ++frame) {
            audio.Frame = frame;
            const std::array<int64_t, 4> before = engine.Phase;
            const uint32_t tick = clock.Now();
            if (tick < start) audio.Wrapped = true;
            bool done = true;
            form.AppIdle(done);
            if (done) {
                check(false, "frame " + std::to_string(frame) + " did not run");
                break;
            }
            // The first two frames share the start-up tick (the clock only moves while the show
            // waits out a frame); from then on every frame is given exactly 32 ms.
            if (frame > 2) {
                for (size_t r = 0; r < 4; ++r) badPhases += engine.Phase[r] - before[r] != perFrame[r];
                badFrameTimes += TicksSince(tick, clock.Now()) != kFrameMs;
            }
            if (frame == 1000) rssAt1000 = ResidentBytes();
            if (frame % 10000 == 0) peakRss = std::max(peakRss, ResidentBytes());
            if (frame % 50000 == 0) {
                std::printf("  %s: frame %lld, %.2f MB resident\n", name, static_cast<long long>(frame), ResidentBytes() / 1048576.0);
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const int64_t rssEnd = ResidentBytes();
        const int64_t growth = rssEnd - rssAt1000;

        std::printf("%s: %lld frames of %dx%d (weather %s, %d particles) in %.1f s, %.2f ms a frame\n", name,
                    static_cast<long long>(o.Frames), engine.Width, engine.Height, name, form.Project->Weather->Count, seconds,
                    1000.0 * seconds / static_cast<double>(o.Frames));
        std::printf("  fake time %.1f min; the tick counter wrapped at frame %lld (started at %u)\n",
                    static_cast<double>(o.Frames) * kFrameMs / 60000.0, static_cast<long long>(o.WrapFrame), start);
        std::printf("  resident memory: %.2f MB after frame 1000, %.2f MB after frame %lld (%+.3f MB), peak %.2f MB\n",
                    rssAt1000 / 1048576.0, rssEnd / 1048576.0, static_cast<long long>(o.Frames), growth / 1048576.0,
                    std::max(peakRss, rssEnd) / 1048576.0);
        std::printf("  phases after the run: %lld %lld %lld %lld degrees; frames with a wrong advance: %lld; frames not 32 ms: %lld\n",
                    static_cast<long long>(engine.Phase[0]), static_cast<long long>(engine.Phase[1]),
                    static_cast<long long>(engine.Phase[2]), static_cast<long long>(engine.Phase[3]),
                    static_cast<long long>(badPhases), static_cast<long long>(badFrameTimes));
        check(rssAt1000 > 0 && rssEnd > 0, "resident memory can be read from /proc/self/statm");
        check(growth <= 1048576 && growth >= -1048576, "resident memory stays within 1 MB of its size after frame 1000");
        check(badPhases == 0, "every frame advances each phase by its 32 ms");
        check(badFrameTimes == 0, "every frame is paced to 32 ms");
        check(view.Blits == o.Frames && view.LastW == o.Width && view.LastH == o.Height, "every frame reaches the window");

        for (size_t k = 0; k < audio.Channels.size(); ++k) {
            const ChannelRecord& r = audio.Channels[k];
            if (r.Mode < 0) continue;
            std::printf("  clip %zu (play mode %d", k, r.Mode);
            if (r.Mode == 1) std::printf(", %d..%d s", r.MinSeconds, r.MaxSeconds);
            if (r.Mode == 2) std::printf(", every %d s", r.MinSeconds);
            std::printf("): %lld starts (%lld looping, %lld after the wrap)", static_cast<long long>(r.Plays),
                        static_cast<long long>(r.Loops), static_cast<long long>(r.PlaysAfterWrap));
            if (r.Plays > 1) {
                std::printf(", intervals %.3f..%.3f s, %lld off schedule", r.ShortestMs / 1000.0, r.LongestMs / 1000.0,
                            static_cast<long long>(r.OffSchedule));
            }
            if (r.AcrossWrapMs != 0) std::printf(", across the wrap %.3f s", r.AcrossWrapMs / 1000.0);
            std::printf("\n");
            if (r.Mode == 0) {
                check(r.Plays == 1 && r.Loops == 1, "the play-mode-0 clip starts once, looping");
            } else {
                check(r.Plays > 1 && r.OffSchedule == 0, "clip " + std::to_string(k) + " sounds on its schedule");
                check(r.PlaysAfterWrap > 0 && r.AcrossWrapMs != 0, "clip " + std::to_string(k) + " still sounds after the wrap");
            }
        }
        check(audio.LastVolume == -800, "clips play at -8 dB");
        form.Close();
    }
    check(!fs::exists(folder + "/temp") || fs::is_empty(folder + "/temp"), "the show's temporary files are gone");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows up as it happens, also in a log
    const SoakOptions options = ParseOptions(argc, argv);
    bool ok = true;
    try {
        for (const int kind : options.Weathers) ok = Soak(options, kind) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "calmora_soak: %s\n", e.what());
        return 1;
    }
    std::printf(ok ? "soak: passed\n" : "soak: FAILED\n");
    return ok ? 0 : 1;
}
