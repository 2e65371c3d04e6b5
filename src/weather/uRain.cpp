#include "weather/uRain.h"

#include <algorithm>

#include "platform/Random.h"
#include "weather/ParticleStep.h"
#include "scene/Rounding.h"

namespace calmora {

int DropGrey(int size) { return 200 + 55 / (5 - size); }

int DropAlpha(int top, int size, int opacity) {
    const int64_t numerator = static_cast<int64_t>(top - (5 - size) * 20) * opacity * 10;
    return static_cast<int>(std::clamp<int64_t>(Nearest(static_cast<double>(numerator) / 100.0), 0, 255));
}

void TRain::SetCount(int32_t n) { Count = ParticleCount(n); }

void TRain::Init() {
    Drops.assign(static_cast<size_t>(Count), TRainDrop{});
    const int width = Bitmap != nullptr ? Bitmap->Width() : 0;
    const int height = Bitmap != nullptr ? Bitmap->Height() : 0;
    for (TRainDrop& d : Drops) {
        d.X = Random(width);
        d.Y = Random(height);
        d.Size = 2 + Random(3);
        d.Length = 1 + Random(4);
    }
}

void TRain::Update() {
    if (Bitmap == nullptr) return;
    const int width = Bitmap->Width();
    const int height = Bitmap->Height();
    const double step = ParticleStep(ElapsedMs, 50.0, SpeedIndex, SpeedPercent);
    const double slant = CosDeg(SlantAngle);
    for (TRainDrop& d : Drops) {
        const double fall = d.Size * step * 3;
        d.Y += fall;
        d.X += slant * fall;
        if (d.X < -20) {
            d.X = width + Random(100);
        } else if (d.X > width + 20) {
            d.X = -Random(100);
        }
        if (d.Y > height + 20) {
            d.Y = -Random(100);
        } else if (d.Y < -120) {
            // Only a negative speed (a hand-edited settings file) makes drops rise: they come back
            // at the bottom, so no streak is ever walked from far outside the picture.
            d.Y = height + 20 + Random(100);
        }
    }
    Draw();
}

void TRain::Draw() {
    if (Opacity <= 0) return;  // every alpha is 0: nothing would change
    const double slant = CosDeg(SlantAngle);
    Bitmap32& b = *Bitmap;
    for (const TRainDrop& d : Drops) {
        const int64_t x0 = Nearest(d.X);
        const int64_t y0 = Nearest(d.Y);
        const int s = d.Size;
        const auto g = static_cast<uint32_t>(DropGrey(s));
        const uint32_t colour = (g << 16) | (g << 8) | g;
        const int64_t y1 = Nearest(static_cast<double>(s * d.Length) * (LengthFactor / 10.0) + static_cast<double>(y0));
        const int64_t x1 = Nearest(slant * static_cast<double>(y1 - y0) + static_cast<double>(x0));
        const int64_t xm = Nearest(static_cast<double>(x0) + static_cast<double>((x1 - x0) * 6) / 8.0);
        const int64_t ym = Nearest(static_cast<double>(y0) + static_cast<double>((y1 - y0) * 6) / 8.0);
        b.BlendLine(x0, y0, xm, ym, colour, DropAlpha(150, s, Opacity));
        b.BlendLine(xm, ym, x1, y1, colour, DropAlpha(255, s, Opacity));
    }
}

}  // namespace calmora
