// Falling snowflakes blended over the weather bitmap.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/Bitmap32.h"

namespace calmora {

struct TSnowFlake {
    double X = 0;
    double Y = 0;
    int32_t Size = 2;   // 2, 3 or 4: pattern and fall speed
    int32_t Drift = 0;  // -1, 0 or +1
};

class TSnow {
public:
    // At most 1000; a negative count means no flakes. Init must follow.
    void SetCount(int32_t n);
    void Init();
    void Update();
    void Draw();
    void DrawFlake(int32_t x, int32_t y, int32_t size);
    // Puts back from `clean` (the frame the weather bitmap was a copy of) the pixels of every
    // flake the last Draw drew, so that the bitmap is that frame again; the next Erase does nothing.
    // Flakes wholly within rows skipFirst..skipLast are left: the caller copies those rows itself.
    void Erase(const Bitmap32& clean, int64_t skipFirst = 0, int64_t skipLast = -1);

    int32_t Count = 0;
    Bitmap32* Bitmap = nullptr;  // not owned
    std::vector<TSnowFlake> Flakes;
    int32_t SpeedIndex = 2;
    int32_t SpeedPercent = 100;
    int32_t ElapsedMs = 0;
    int32_t Opacity = 10;

private:
    struct Spot {
        int32_t X, Y;
    };
    std::vector<Spot> drawn_;  // the centres of the flakes the last Draw drew
};

// Alpha of a pattern pixel: Nearest(((base - (4 - size) * 40) * Opacity * 10) / 100), limited to
// 0..255 (an Opacity above 10 would go beyond).
int FlakeAlpha(int base, int size, int opacity);

}  // namespace calmora
