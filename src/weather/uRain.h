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
    // Puts back every pixel the last Draw blended as it was before, so that the bitmap is what it
    // was then; the next Erase does nothing. Streaks wholly within rows skipFirst..skipLast are
    // left as they are: the caller copies those rows afresh itself.
    void Erase(int64_t skipFirst = 0, int64_t skipLast = -1);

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
    struct RainStreak {
        int64_t X0, Y0, Xm, Ym, X1, Y1;
        uint32_t Colour;
        int UpperAlpha;
        int LowerAlpha;
    };
    void Prefetch(const RainStreak& s) const;
    std::vector<RainStreak> streaks_;
    size_t drawn_ = 0;  // streaks_[0 .. drawn_) are on the bitmap
    // The pixels under the drawn streaks before they were blended, in the order drawn; streak i
    // owns under_[underEnd_[i - 1] .. underEnd_[i]).
    std::vector<uint32_t> under_;
    std::vector<size_t> underEnd_;
};

// Grey level of a drop: 200 + 55 div (5 - size).
int DropGrey(int size);
// Nearest(((top - (5 - size) * 20) * Opacity * 10) / 100) limited to 0..255; top is 150 for the
// upper part and 255 for the lower part.
int DropAlpha(int top, int size, int opacity);

}  // namespace calmora
