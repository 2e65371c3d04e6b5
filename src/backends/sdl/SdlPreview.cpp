/*
 * Draws one still picture into an X11 window that another program owns. RunSdlPreview wraps the
 * window id in a target for DrawPreview; the target answers questions about the window over its
 * own X connection, but draws through SDL.
 */
#include "backends/sdl/SdlPreview.h"

#include <SDL.h>

#include "backends/sdl/X11Support.h"
#include "host/StandAloneScr.h"

namespace calmora::sdl {
namespace {

class X11PreviewTarget final : public PreviewTarget {
public:
    explicit X11PreviewTarget(uint64_t window) : window_(window) {}
    bool Exists() override { return x11_.Query(window_).Exists; }
    bool IsVisible() override { return x11_.Query(window_).Viewable; }
    // A short pause between the tests keeps the wait from spinning a core.
    void ProcessMessages() override { SDL_Delay(10); }
    int Width() override { return x11_.Query(window_).Width; }
    int Height() override { return x11_.Query(window_).Height; }
    void Draw(const Bitmap32& picture) override {
        SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(window_)));
        if (window == nullptr) return;
        // Set before the surface calls, since the window's owner may destroy it while they run.
        InstallX11ErrorTrap();
        if (SDL_Surface* target = SDL_GetWindowSurface(window)) {
            // Wraps the picture's pixels without copying, so they must outlive this surface; the
            // blit only reads them, hence the const_cast. Rows are packed: 100 pixels make a pitch
            // of 400 bytes.
            SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(picture.Bits()), picture.Width(),
                                                                     picture.Height(), 32, picture.Width() * 4,
                                                                     SDL_PIXELFORMAT_RGB888);
            if (source != nullptr) {
                // Lands unscaled at the top left corner, clipped to the window.
                SDL_BlitSurface(source, nullptr, target, nullptr);
                SDL_FreeSurface(source);
                SDL_UpdateWindowSurface(window);
            }
        }
        SDL_DestroyWindow(window);  // a foreign window stays; only SDL's hold on it goes
    }

private:
    uint64_t window_;
    X11Connection x11_;
};

}  // namespace

void RunSdlPreview(uint64_t host, const std::string& programPath, const std::string& tempProjectFile) {
    X11PreviewTarget target(host);
    DrawPreview(target, programPath, tempProjectFile);
}

}  // namespace calmora::sdl
