/*
 * Moves snowflakes over a bitmap and blends them into it as small white dot patterns. Init builds
 * Flakes from Count and scatters them over the bitmap; Update shifts them by the elapsed time and
 * ends by calling Draw, which notes the rounded centres it blended at in drawn_. Erase copies
 * those patches back from a clean frame and empties the list. It has to run before the next
 * Update, because Draw starts by forgetting the old centres, and their pixels would then stay.
 */
#include "weather/uSnow.h"

#include <algorithm>

#include "platform/Random.h"
#include "weather/ParticleStep.h"
#include "scene/Rounding.h"

namespace calmora {

int FlakeAlpha(int base, int size, int opacity) {
    // Widened before the multiplications, so a large opacity cannot overflow. At opacity 10 a size
    // 2 centre gets (240 - 80) * 10 * 10 / 100 = 160, and its two side dots, with base 140, get
    // 60.
    const int64_t numerator = static_cast<int64_t>(base - (4 - size) * 40) * opacity * 10;
    const int64_t a = Nearest(static_cast<double>(numerator) / 100.0);
    return static_cast<int>(std::clamp<int64_t>(a, 0, 255));
}

void TSnow::SetCount(int32_t n) { Count = ParticleCount(n); }

void TSnow::Init() {
    Flakes.assign(static_cast<size_t>(Count), TSnowFlake{});
    const int width = Bitmap != nullptr ? Bitmap->Width() : 0;
    const int height = Bitmap != nullptr ? Bitmap->Height() : 0;
    for (TSnowFlake& f : Flakes) {
        f.X = Random(width);
        f.Y = Random(height);
        f.Drift = 1 - Random(3);
        f.Size = 2 + Random(3);
    }
    drawn_.clear();
    drawn_.reserve(Flakes.size());
}

void TSnow::Update() {
    if (Bitmap == nullptr) return;
    const int width = Bitmap->Width();
    const int height = Bitmap->Height();
    const double step = ParticleStep(ElapsedMs, 70.0, SpeedIndex, SpeedPercent);
    for (TSnowFlake& f : Flakes) {
        f.Y += f.Size * step;
        f.X += f.Drift * step;
        if (Random(20) == 0) f.Size += Random(3) - 1;
        if (f.X < 0) {
            f.X = width + Random(50);
        } else if (f.X > width) {
            f.X = -Random(50);
        }
        // The random step above can leave 1 or 5, for which DrawFlake has no pattern.
        f.Size = std::clamp(f.Size, 2, 4);
        if (f.Y > height - 1) {
            // Gives 0 to -99, which stays inside the -100 limit tested below.
            f.Y = -Random(100);
        } else if (f.Y < -100) {
            // Only a negative speed (a hand-edited settings file) makes flakes rise: they come back
            // at the bottom, as falling ones come back at the top, so the rows stay near the picture.
            f.Y = height - 1 + Random(100);
        }
    }
    Draw();
}

void TSnow::Draw() {
    drawn_.clear();  // keeps its storage: no allocation while the flakes stay as many
    if (Opacity <= 0) return;  // every alpha is 0: nothing would change
    for (const TSnowFlake& f : Flakes) {
        // One rounding serves both the blend and the record, so Erase hits the same pixels.
        const Spot spot{static_cast<int32_t>(Nearest(f.X)), static_cast<int32_t>(Nearest(f.Y))};
        DrawFlake(spot.X, spot.Y, f.Size);
        drawn_.push_back(spot);
    }
}

void TSnow::Erase(const Bitmap32& clean, int64_t skipFirst, int64_t skipLast) {
    if (Bitmap == nullptr) return;
    // Every pattern lies within one pixel left of and above its centre and two right and below.
    for (const Spot& s : drawn_) {
        // With the default range 0..-1 no flake can pass both tests, so nothing is skipped.
        if (int64_t{s.Y} - 1 >= skipFirst && int64_t{s.Y} + 2 <= skipLast) continue;
        Bitmap->CopyRect(clean, int64_t{s.X} - 1, int64_t{s.Y} - 1, int64_t{s.X} + 3, int64_t{s.Y} + 3);
    }
    drawn_.clear();
}

void TSnow::DrawFlake(int32_t x, int32_t y, int32_t size) {
    struct Dot {
        int8_t Dx, Dy;
    };
    static constexpr Dot kSize2[] = {{1, 0}, {0, 1}};
    static constexpr Dot kSize3Sides[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    static constexpr Dot kSize3Corners[] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // With the centre this is a 4 by 4 square without its corners. Erase copies back exactly that
    // block, so a wider pattern needs a wider copy there.
    static constexpr Dot kSize4[] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {0, 2}, {1, -1},
                                     {1, 0},  {1, 1},  {1, 2},  {2, 0}, {2, 1}};
    Bitmap32& b = *Bitmap;
    auto draw = [&](const Dot* dots, size_t n, int base) {
        const int alpha = FlakeAlpha(base, size, Opacity);
        for (size_t i = 0; i < n; ++i) b.BlendPixel(x + dots[i].Dx, y + dots[i].Dy, kWhite, alpha);
    };
    b.BlendPixel(x, y, kWhite, FlakeAlpha(240, size, Opacity));
    switch (size) {
        case 2:
            draw(kSize2, std::size(kSize2), 140);
            break;
        case 3:
            draw(kSize3Sides, std::size(kSize3Sides), 200);
            draw(kSize3Corners, std::size(kSize3Corners), 100);
            break;
        case 4:
            draw(kSize4, std::size(kSize4), 240);
            break;
        default:
            break;
    }
}

}  // namespace calmora
