#include "weather/uRain.h"

#include <algorithm>
#include <array>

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
    streaks_.resize(Drops.size());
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

// The streaks land in rows all over the frame, each pixel in a line of memory of its own. The
// segments are worked out first, and while one drop is blended the rows of a drop a few places
// further on are already asked for, so that their memory arrives in the meantime.
void TRain::Draw() {
    drawn_ = 0;
    if (Opacity <= 0) return;  // every alpha is 0: nothing would change
    const double slant = CosDeg(SlantAngle);
    if (streaks_.size() != Drops.size()) streaks_.resize(Drops.size());  // only when the drops change
    // Grey and alphas by size; sizes outside 2..4 (a hand-made drop) are worked out on their own.
    std::array<RainStreak, 5> bySize{};
    for (int s = 2; s <= 4; ++s) {
        const auto g = static_cast<uint32_t>(DropGrey(s));
        bySize[static_cast<size_t>(s)] = RainStreak{0, 0, 0, 0, 0, 0, (g << 16) | (g << 8) | g, DropAlpha(150, s, Opacity), DropAlpha(255, s, Opacity)};
    }
    for (size_t i = 0; i < Drops.size(); ++i) {
        const TRainDrop& d = Drops[i];
        RainStreak& streak = streaks_[i];
        const int s = d.Size;
        if (s >= 2 && s <= 4) {
            streak = bySize[static_cast<size_t>(s)];
        } else {
            const auto g = static_cast<uint32_t>(DropGrey(s));
            streak.Colour = (g << 16) | (g << 8) | g;
            streak.UpperAlpha = DropAlpha(150, s, Opacity);
            streak.LowerAlpha = DropAlpha(255, s, Opacity);
        }
        streak.X0 = Nearest(d.X);
        streak.Y0 = Nearest(d.Y);
        streak.Y1 = Nearest(static_cast<double>(s * d.Length) * (LengthFactor / 10.0) + static_cast<double>(streak.Y0));
        streak.X1 = Nearest(slant * static_cast<double>(streak.Y1 - streak.Y0) + static_cast<double>(streak.X0));
        streak.Xm = Nearest(static_cast<double>(streak.X0) + static_cast<double>((streak.X1 - streak.X0) * 6) / 8.0);
        streak.Ym = Nearest(static_cast<double>(streak.Y0) + static_cast<double>((streak.Y1 - streak.Y0) * 6) / 8.0);
    }
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < streaks_.size() && i < kAhead; ++i) Prefetch(streaks_[i]);
    Bitmap32& b = *Bitmap;
    // A segment covers max(|dx|, |dy|) pixels, one for each step along its longer side, so at
    // most the bitmap's longer side of them inside it (a streak of a billion rows keeps only what
    // it blends). The buffer grows only when the streaks get longer: a frame allocates nothing.
    const int64_t side = std::max(b.Width(), b.Height());
    auto length = [side](int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
        return static_cast<size_t>(std::min(side, std::max(x1 > x0 ? x1 - x0 : x0 - x1, y1 > y0 ? y1 - y0 : y0 - y1)));
    };
    size_t room = 0;
    for (const RainStreak& s : streaks_) room += length(s.X0, s.Y0, s.Xm, s.Ym) + length(s.Xm, s.Ym, s.X1, s.Y1);
    if (under_.size() < room) under_.resize(room);
    underEnd_.resize(streaks_.size());
    size_t kept = 0;
    for (size_t i = 0; i < streaks_.size(); ++i) {
        if (i + kAhead < streaks_.size()) Prefetch(streaks_[i + kAhead]);
        const RainStreak& streak = streaks_[i];
        kept += b.BlendLine(streak.X0, streak.Y0, streak.Xm, streak.Ym, streak.Colour, streak.UpperAlpha, under_.data() + kept, room - kept);
        kept += b.BlendLine(streak.Xm, streak.Ym, streak.X1, streak.Y1, streak.Colour, streak.LowerAlpha, under_.data() + kept, room - kept);
        underEnd_[i] = kept;
    }
    drawn_ = streaks_.size();
}

// The streaks go in the reverse of the order they were drawn in: where two overlap, the pixel
// ends with what lay under the first of them.
void TRain::Erase(int64_t skipFirst, int64_t skipLast) {
    if (Bitmap == nullptr) return;
    const size_t n = std::min({drawn_, streaks_.size(), underEnd_.size()});
    drawn_ = 0;
    constexpr size_t kAhead = 16;
    for (size_t i = n; i-- > 0;) {
        if (i >= kAhead) Prefetch(streaks_[i - kAhead]);
        const RainStreak& s = streaks_[i];
        // Both segments lie between the streak's ends.
        if (std::min(s.Y0, s.Y1) >= skipFirst && std::max(s.Y0, s.Y1) <= skipLast) continue;
        const size_t begin = i == 0 ? 0 : underEnd_[i - 1];
        const size_t count = std::min(underEnd_[i], under_.size()) - std::min(begin, underEnd_[i]);
        const uint32_t* values = under_.data() + begin;
        const size_t upper = Bitmap->PutBackLine(s.X0, s.Y0, s.Xm, s.Ym, values, count);
        Bitmap->PutBackLine(s.Xm, s.Ym, s.X1, s.Y1, values + upper, count - upper);
    }
}

void TRain::Prefetch(const RainStreak& s) const {
    constexpr int64_t kRows = 48;  // a longer streak is left to fetch itself
    const int64_t top = std::max<int64_t>(0, std::min(s.Y0, s.Y1));
    const int64_t bottom = std::min<int64_t>({Bitmap->Height() - 1, std::max(s.Y0, s.Y1), top + kRows});
    const int64_t span = s.Y1 - s.Y0;
    for (int64_t y = top; y <= bottom; ++y) {
        const int64_t x = span == 0 ? s.X0 : s.X0 + (s.X1 - s.X0) * (y - s.Y0) / span;
        __builtin_prefetch(Bitmap->Row(static_cast<int>(y)) + std::clamp<int64_t>(x, 0, Bitmap->Width() - 1), 1);
    }
}

}  // namespace calmora
