#include "backends/sdl/SdlShow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "backends/sdl/FpsOverlay.h"
#include "backends/sdl/SdlAudio.h"
#include "backends/sdl/X11Monitors.h"
#include "backends/sdl/X11Support.h"
#include "platform/Cp1252.h"

namespace calmora::sdl {
namespace {

volatile std::sig_atomic_t gSignal = 0;

void OnSignal(int) { gSignal = 1; }

class SdlShowView final : public ShowView {
public:
    SdlShowView(const SdlShowOptions& options, std::function<void()> pump)
        : options_(options), pump_(std::move(pump)) {}
    ~SdlShowView() override {
        // With -fps the figures of the whole run go to stderr too, for scripts.
        if (options_.Fps) std::fprintf(stderr, "calmora-player: %s\n", fps_.Summary().c_str());
        Destroy();
    }
    SdlShowView(const SdlShowView&) = delete;
    SdlShowView& operator=(const SdlShowView&) = delete;

    void ApplyForm(bool windowed) override {
        windowed_ = windowed;
        if (window_ != nullptr) return;
        if (options_.ForeignWindow != 0) {
            window_ = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(options_.ForeignWindow)));
        } else if (windowed) {
            window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, TfmStndAlneScr::kDesignWidth,
                                       TfmStndAlneScr::kDesignHeight, SDL_WINDOW_RESIZABLE);
        } else {
            // SDL's desktop full-screen flag alone leaves the window at its creation size without
            // a window manager: create it at the display's bounds, borderless, instead.
            SDL_Rect b{0, 0, TfmStndAlneScr::kDesignWidth, TfmStndAlneScr::kDesignHeight};
            SDL_GetDisplayBounds(0, &b);
            window_ = SDL_CreateWindow("", b.x, b.y, b.w, b.h,
                                       SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
            if (window_ != nullptr) {
                SDL_RaiseWindow(window_);
                SDL_SetWindowInputFocus(window_);
            }
        }
        if (window_ == nullptr) std::fprintf(stderr, "calmora-player: no window: %s\n", SDL_GetError());
        InstallX11ErrorTrap();  // after SDL has set up its X connection and handler
    }

    // Another monitor's window: borderless and on top, over `area` of the root window.
    bool OpenAt(const MonitorRect& area) {
        area_ = SDL_Rect{area.Left, area.Top, area.Width, area.Height};
        window_ = SDL_CreateWindow("", area.Left, area.Top, area.Width, area.Height,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR);
        if (window_ == nullptr) {
            std::fprintf(stderr, "calmora-player: no window for the monitor at %d,%d: %s\n", area.Left, area.Top, SDL_GetError());
            return false;
        }
        SDL_SetWindowPosition(window_, area.Left, area.Top);  // without a window manager too
        SDL_RaiseWindow(window_);
        return true;
    }

    std::vector<MonitorRect> Monitors() override {
        if (Foreign() || windowed_ || area_) return {};
        return X11Monitors();
    }
    ShowView* OpenOutput(const MonitorRect& area) override {
        SdlShowOptions options = options_;
        options.Fps = false;  // the figures are the own window's
        auto view = std::make_unique<SdlShowView>(options, pump_);
        if (!view->OpenAt(area)) return nullptr;
        outputs_.push_back(std::move(view));
        return outputs_.back().get();
    }
    // The view whose window has this SDL id: this one or one of its outputs (nullptr: none).
    SdlShowView* ViewOf(uint32_t windowId) {
        if (window_ != nullptr && SDL_GetWindowID(window_) == windowId) return this;
        for (const auto& output : outputs_) {
            if (SdlShowView* view = output->ViewOf(windowId)) return view;
        }
        return nullptr;
    }

    int ClientWidth() override { return Size().w; }
    int ClientHeight() override { return Size().h; }
    int ScreenWidth() override { return Screen().w; }
    int ScreenHeight() override { return Screen().h; }

    void SetBounds(int left, int top, int width, int height) override {
        if (window_ == nullptr || Foreign()) return;
        int t = 0, l = 0, b = 0, r = 0;
        if (SDL_GetWindowBordersSize(window_, &t, &l, &b, &r) != 0) t = l = b = r = 0;
        SDL_SetWindowPosition(window_, left + l, top + t);
        SDL_SetWindowSize(window_, std::max(1, width - l - r), std::max(1, height - t - b));
        clear_ = true;
        if (onResize_) onResize_();
    }

    void Blit(const Bitmap32& frame, int x, int y) override { Copy(frame, x, y, 0, frame.Height() - 1, false); }
    // The surface's own rows, when it has the frame's layout and holds the whole frame.
    uint32_t* const* FrameMemory(const Bitmap32& frame, int x, int y) override {
        SDL_Surface* target = CurrentTarget();
        lent_ = false;
        if (target == nullptr || !SameLayout(target) || SDL_MUSTLOCK(target) || x < 0 || y < 0 ||
            x + frame.Width() > target->w || y + frame.Height() > target->h) {
            return nullptr;
        }
        PutBackUnderFigures(target);  // before the step writes its water
        const SDL_Rect placed{x, y, frame.Width(), frame.Height()};
        if (clear_ || !SamePlace(placed)) {
            // New memory, or the frame moved: black around the whole frame, all sent next time.
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            SDL_Rect all = placed;
            CopyRows(frame, x, y, target, all);
            clear_ = false;
            resend_ = true;
            lastFrame_ = placed;
        }
        rows_.resize(static_cast<size_t>(frame.Height()));
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        for (size_t i = 0; i < rows_.size(); ++i) {
            rows_[i] = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y + static_cast<int>(i)) * target->pitch) + x;
        }
        lent_ = true;
        return rows_.data();
    }
    void BlitRows(const Bitmap32& frame, int x, int y, int firstRow, int lastRow) override {
        Copy(frame, x, y, firstRow, lastRow, true);
    }

    void SetCaption(const std::string& text) override {
        if (window_ != nullptr && !Foreign()) SDL_SetWindowTitle(window_, Cp1252ToUtf8(text).c_str());
    }
    void ShowCursor(bool show) override {
        if (!Foreign()) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    }
    void MakeTopmost() override {
        if (window_ == nullptr || Foreign()) return;
        SDL_SetWindowAlwaysOnTop(window_, SDL_TRUE);
        SDL_RaiseWindow(window_);
    }
    void SetScreenSaverRunning(bool) override {}  // a Windows 9x notion
    void ProcessMessages() override { pump_(); }
    void CloseWindow() override {
        for (const auto& output : outputs_) output->CloseWindow();
        closed_ = true;
        if (window_ != nullptr && !Foreign()) SDL_HideWindow(window_);
    }
    void ShowError(const std::string& text) override {
        const std::string utf8 = Cp1252ToUtf8(text);
        std::fprintf(stderr, "calmora-player: %s\n", utf8.c_str());
        if (!options_.Hack) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Calmora", utf8.c_str(), window_);
    }

    bool Closed() const { return closed_; }
    bool Foreign() const { return options_.ForeignWindow != 0; }
    // The surface is resized: it starts black and takes the next frame whole.
    void SurfaceChanged() { clear_ = true; }
    // The window was uncovered: the surface still holds the picture, the server needs all of it.
    void Exposed() { resend_ = true; }
    void OnResize(std::function<void()> handler) { onResize_ = std::move(handler); }
    void Destroy() {
        for (const auto& output : outputs_) output->Destroy();
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

private:
    // Copies rows first..last of the frame (all of it when the surface is new or the frame moved)
    // into the window surface, wrapped rather than converted: the X surface has the frame's own
    // layout, so this is one copy per row; rows the frame's engine wrote into the surface itself
    // (FrameMemory) are not copied at all. Only the changed rectangle goes to the server.
    void Copy(const Bitmap32& frame, int x, int y, int first, int last, bool band) {
        SDL_Surface* target = CurrentTarget();
        if (target == nullptr) return;
        PutBackUnderFigures(target);
        const SDL_Rect placed{x, y, frame.Width(), frame.Height()};
        bool full = false;
        if (clear_) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            clear_ = false;
            full = true;
        }
        const bool inPlace = band && lent_ && !full && SamePlace(placed);
        lent_ = false;
        if (full || !band || !SamePlace(placed)) {
            first = 0;
            last = frame.Height() - 1;
        }
        lastFrame_ = placed;
        first = std::max(first, 0);
        last = std::min(last, frame.Height() - 1);
        SDL_Rect dest{0, 0, 0, 0};
        if (first <= last) {
            dest = SDL_Rect{x, y + first, frame.Width(), last - first + 1};
            if (inPlace) {
                const SDL_Rect bounds{0, 0, target->w, target->h};
                if (SDL_IntersectRect(&dest, &bounds, &dest) == SDL_FALSE) dest = SDL_Rect{0, 0, 0, 0};
            } else if (!CopyRows(frame, x, y, target, dest)) {
                SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(frame.Row(first)), frame.Width(),
                                                                         last - first + 1, 32, frame.Width() * 4,
                                                                         SDL_PIXELFORMAT_RGB888);
                if (source != nullptr) {
                    SDL_BlitSurface(source, nullptr, target, &dest);  // clips; dest becomes the drawn part
                    SDL_FreeSurface(source);
                }
            }
        }
        std::array<SDL_Rect, 2> send{};
        int count = 0;
        if (dest.w > 0 && dest.h > 0) send[static_cast<size_t>(count++)] = dest;
        if (options_.Fps) {
            fps_.Frame();
            // The figures' corner goes to the server with the frame's rows. What lies under the
            // figures is kept and put back before the next frame, so that they never stay behind
            // in pixels that no frame rewrites.
            const SDL_Rect corner{0, std::max(0, target->h - 60), std::min(target->w, 200), std::min(target->h, 60)};
            if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
            KeepUnderFigures(target, corner);
            fps_.Draw(static_cast<uint32_t*>(target->pixels), target->w, target->h, target->pitch);
            if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
            send[static_cast<size_t>(count++)] = corner;
        }
        if (full || resend_) {
            resend_ = false;
            SDL_UpdateWindowSurface(window_);
        } else if (count > 0) {
            SDL_UpdateWindowSurfaceRects(window_, send.data(), count);  // one round trip for both
        }
    }

    // The window surface, or nullptr; a new one (the window was resized) starts black.
    SDL_Surface* CurrentTarget() {
        if (window_ == nullptr) return nullptr;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (target == nullptr) return nullptr;
        if (target != lastTarget_ || target->w != lastW_ || target->h != lastH_) {
            lastTarget_ = target;
            lastW_ = target->w;
            lastH_ = target->h;
            clear_ = true;
            under_.clear();
        }
        return target;
    }

    bool SamePlace(const SDL_Rect& placed) const {
        return placed.x == lastFrame_.x && placed.y == lastFrame_.y && placed.w == lastFrame_.w && placed.h == lastFrame_.h;
    }

    static bool SameLayout(const SDL_Surface* target) {
        const uint32_t format = target->format->format;
        return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
    }

    // Keeps the surface's pixels in `corner` (lying within the surface).
    void KeepUnderFigures(const SDL_Surface* target, const SDL_Rect& corner) {
        underRect_ = corner;
        under_.resize(static_cast<size_t>(corner.w) * static_cast<size_t>(corner.h));
        const auto* pixels = static_cast<const uint8_t*>(target->pixels);
        for (int row = 0; row < corner.h; ++row) {
            const auto* from = reinterpret_cast<const uint32_t*>(pixels + static_cast<ptrdiff_t>(corner.y + row) * target->pitch) + corner.x;
            std::memcpy(under_.data() + static_cast<size_t>(row) * static_cast<size_t>(corner.w), from, static_cast<size_t>(corner.w) * 4);
        }
    }

    void PutBackUnderFigures(SDL_Surface* target) {
        if (under_.empty()) return;
        if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        for (int row = 0; row < underRect_.h; ++row) {
            auto* to = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(underRect_.y + row) * target->pitch) + underRect_.x;
            std::memcpy(to, under_.data() + static_cast<size_t>(row) * static_cast<size_t>(underRect_.w), static_cast<size_t>(underRect_.w) * 4);
        }
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        under_.clear();
    }

    // A surface in the frame's own pixel layout takes the rows by plain copies (wider and faster
    // than a general blit). The frame lies at (x, y) on the surface; `dest` (the frame rows to
    // copy, in surface coordinates) becomes the drawn part.
    static bool CopyRows(const Bitmap32& frame, int x, int y, SDL_Surface* target, SDL_Rect& dest) {
        if (!SameLayout(target)) return false;
        const SDL_Rect bounds{0, 0, target->w, target->h};
        SDL_Rect clipped{0, 0, 0, 0};
        if (SDL_IntersectRect(&dest, &bounds, &clipped) == SDL_FALSE) {
            dest = SDL_Rect{0, 0, 0, 0};
            return true;
        }
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
        auto* pixels = static_cast<uint8_t*>(target->pixels);
        for (int surfaceY = clipped.y; surfaceY < clipped.y + clipped.h; ++surfaceY) {
            const uint32_t* from = frame.Row(surfaceY - y) + (clipped.x - x);
            auto* to = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(surfaceY) * target->pitch) + clipped.x;
            std::memcpy(to, from, static_cast<size_t>(clipped.w) * sizeof(uint32_t));
        }
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        dest = clipped;
        return true;
    }

    SDL_Rect Size() {
        SDL_Rect r{0, 0, 0, 0};
        if (window_ != nullptr) SDL_GetWindowSize(window_, &r.w, &r.h);
        return r;
    }
    SDL_Rect Screen() {
        if (Foreign()) return Size();  // the target window is the screen
        if (area_) return SDL_Rect{0, 0, area_->w, area_->h};
        SDL_Rect b{0, 0, 0, 0};
        SDL_GetDisplayBounds(0, &b);
        return b;
    }

    SdlShowOptions options_;
    std::function<void()> pump_;
    std::function<void()> onResize_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* lastTarget_ = nullptr;
    SDL_Rect lastFrame_{0, 0, -1, -1};
    int lastW_ = 0;
    int lastH_ = 0;
    bool clear_ = true;
    bool resend_ = false;
    // The rows handed out by FrameMemory for this frame; lent_ until the frame is shown.
    std::vector<uint32_t*> rows_;
    bool lent_ = false;
    // The surface's pixels under the -fps figures, and where.
    std::vector<uint32_t> under_;
    SDL_Rect underRect_{0, 0, 0, 0};
    bool closed_ = false;
    bool windowed_ = false;
    // An output's monitor on the root window; none for the show's own view.
    std::optional<SDL_Rect> area_;
    std::vector<std::unique_ptr<SdlShowView>> outputs_;
    FpsOverlay fps_;
};

class ShowRunner {
public:
    ShowRunner(const ShowEnvironment& environment, const SdlShowOptions& options)
        : options_(options), audio_(MakeShowAudio(options.Silent)), fallback_(MakeShowFallback(options.Silent)),
          view_(options, [this] { Pump(); }),
          form_(ShowServices{view_, password_, *audio_, *fallback_, SystemTicks()}, environment) {
        view_.OnResize([this] { form_.FormResize(); });
    }

    void Run() {
        form_.FormCreate();
        form_.FormShow();
        X11Connection x11;
        uint32_t frames = 0;
        while (!view_.Closed()) {
            Pump();
            if (view_.Closed()) break;
            bool done = true;
            if (form_.IdleHandlerInstalled()) form_.AppIdle(done);
            if (done) {
                SDL_Event event;
                if (SDL_WaitEventTimeout(&event, 50) != 0) Dispatch(event);
            }
            // XScreenSaver may destroy its window without a signal first.
            if (view_.Foreign() && (++frames % 16) == 0 && !x11.Query(options_.ForeignWindow).Exists) form_.Close();
        }
        view_.Destroy();
    }

private:
    void Pump() {
        SDL_Event event;
        while (!view_.Closed() && SDL_PollEvent(&event) != 0) Dispatch(event);
        if (gSignal != 0) form_.Close();
    }

    void Dispatch(const SDL_Event& event) {
        if (view_.Closed()) return;
        const bool input = !options_.Hack && !view_.Foreign();
        switch (event.type) {
            case SDL_QUIT:
                form_.Close();
                break;
            case SDL_KEYDOWN:
                if (input) form_.FormKeyDown();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (input) form_.FormMouseDown();
                break;
            case SDL_MOUSEMOTION:
                if (input) form_.FormMouseMove(event.motion.x, event.motion.y);
                break;
            case SDL_WINDOWEVENT: {
                // Each monitor's window keeps its own surface; the form's size is the own window's.
                SdlShowView* target = view_.ViewOf(event.window.windowID);
                if (target == nullptr) target = &view_;
                if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    target->SurfaceChanged();
                    if (target == &view_) form_.FormResize();
                } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    target->Exposed();
                } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    form_.Close();
                }
                break;
            }
            default:
                break;
        }
    }

    SdlShowOptions options_;
    NoPasswordSystem password_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<FallbackSound> fallback_;
    SdlShowView view_;
    TfmStndAlneScr form_;  // last: its clean-up still reaches the view and the audio
};

}  // namespace

void RunSdlShow(const ShowEnvironment& environment, const SdlShowOptions& options) {
    ShowRunner runner(environment, options);
    runner.Run();
}

void InstallShowSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

}  // namespace calmora::sdl
