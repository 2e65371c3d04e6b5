// Slanting two-tone rain streaks blended over the weather bitmap.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

struct TRainDrop {
    double X = 0;
    double Y = 0;
    int32_t Size = 2;    // 2, 3 or 4
    int32_t Length = 1;  // 1..4
};

class TRain {
public:
    void SetCount(int32_t n);
    void Init();
    void Update();
    void Draw();
    // Puts back from `clean` (the frame the weather bitmap was a copy of) every pixel the last
    // Draw blended, so that the bitmap is that frame again; the next Erase does nothing.
    void Erase(const Bitmap32& clean);

    int32_t Count = 0;
    Bitmap32* Bitmap = nullptr;  // not owned
    std::vector<TRainDrop> Drops;
    int32_t SpeedIndex = 2;
    int32_t ElapsedMs = 0;
    int32_t SlantAngle = 90;
    int32_t SpeedPercent = 100;
    int32_t LengthFactor = 10;
    int32_t Opacity = 10;

private:
    // One drop's two segments, worked out before any is drawn (see Draw).
    struct TStreak {
        int64_t X0, Y0, Xm, Ym, X1, Y1;
        uint32_t Colour;
        int UpperAlpha;
        int LowerAlpha;
    };
    void Prefetch(const TStreak& s) const;
    std::vector<TStreak> streaks_;
    size_t drawn_ = 0;  // streaks_[0 .. drawn_) are on the bitmap
};

// Grey level of a drop: 200 + 55 div (5 - size).
int DropGrey(int size);
// Nearest(((top - (5 - size) * 20) * Opacity * 10) / 100) limited to 0..255; top is 150 for the
// upper part and 255 for the lower part.
int DropAlpha(int top, int size, int opacity);

}  // namespace calmora
