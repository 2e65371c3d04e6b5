/*
 * Builds a scene folder from arithmetic alone: a picture, a mask, two sounds and two settings
 * files. WriteDemoScene has Paint fill picture and mask together, so the two agree pixel for pixel
 * on where the water lies, then writes them, the synthesised sounds and the settings that name
 * these files. Random-looking choices come from hashing a position or index with fixed numbers, so
 * no generator state is carried between calls.
 */
#include "authoring/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "authoring/Png.h"
#include "platform/Bitmap32.h"
#include "platform/FileSystem.h"
#include "platform/Jpeg.h"
#include "platform/Wav.h"

namespace calmora {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Integer hash noise: the same numbers on every machine.
uint32_t Hash(uint32_t x) {
    // Each step can be undone, so different inputs never collide. Zero stays zero, which makes
    // pixel (0, 0) a star in Paint.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
double Unit(uint32_t seed) { return (Hash(seed) & 0xFFFFFF) / double(0xFFFFFF); }

// Blends the random values at the whole numbers around x. The weight s is flat at both ends, so
// neighbouring segments join without a kink.
double ValueNoise(double x, uint32_t seed) {
    const double fx = std::floor(x);
    const auto i = static_cast<int32_t>(fx);
    const double t = x - fx;
    const double s = t * t * (3 - 2 * t);
    const double a = Unit(static_cast<uint32_t>(i) * 7919u + seed);
    const double b = Unit(static_cast<uint32_t>(i + 1) * 7919u + seed);
    return a + (b - a) * s;
}

// Mountain ridges: sharp-crested noise (folded at its middle) over a few octaves.
double Ridge(double x, double scale, uint32_t seed) {
    double v = 0;
    double amp = 1;
    double freq = 1 / scale;
    for (int o = 0; o < 5; ++o) {
        const double n = ValueNoise(x * freq, seed + static_cast<uint32_t>(o) * 1013u);
        // The two coarsest octaves are folded: n = 0.5 gives 1, while 0 and 1 both give 0.
        v += amp * (o < 2 ? 1 - std::fabs(2 * n - 1) : n);
        amp *= 0.5;
        freq *= 2.1;
    }
    // The weights 1 + 0.5 + 0.25 + 0.125 + 0.0625 add up to 1.9375, which keeps the result within
    // 0 to 1. A different octave count needs a different divisor.
    return 1 - v / 1.9375;
}

struct Rgb {
    double R, G, B;
};
Rgb Lerp(Rgb a, Rgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }
// Clamps each channel, because added star light can exceed 255 and would spill into the next
// channel.
uint32_t Pack(Rgb c) {
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
}

constexpr double kHorizon = 0.56;   // lake surface starts here (fraction of the height)
constexpr double kBandTop = 0.86;   // the shallow foreground water below this

bool IsLand(int x, int y, int w, int h) {
    // A dark shore in the lower left corner, its edge gently uneven.
    const double fx = double(x) / w;
    // Rows count downwards, so the growing edge thins the shore to the right. At x = 0 it is row
    // 342 of 450.
    const double edge = 0.76 + fx * 0.55 + 0.015 * std::sin(fx * 40.0);
    return double(y) / h > edge;
}

void Paint(Bitmap32& picture, Bitmap32& mask) {
    const int w = picture.Width();
    const int h = picture.Height();
    const int horizon = static_cast<int>(h * kHorizon);
    const int bandTop = static_cast<int>(h * kBandTop);
    const Rgb skyTop{10, 14, 42};
    const Rgb skyMid{58, 46, 104};
    const Rgb skyLow{214, 118, 92};
    const Rgb skyGlow{246, 176, 110};
    const double moonX = w * 0.72;
    const double moonY = h * 0.19;
    const double moonR = w * 0.042;

    struct Layer {
        double Base, Height, Scale;
        uint32_t Seed;
        Rgb Colour;
    };
    const Layer layers[] = {
        {0.20, 0.24, 0.30, 11, {112, 78, 122}},
        {0.32, 0.20, 0.20, 23, {72, 52, 92}},
        {0.45, 0.10, 0.11, 37, {34, 28, 52}},
    };

    for (int y = 0; y < h; ++y) {
        uint32_t* row = picture.Row(y);
        uint32_t* mrow = mask.Row(y);
        for (int x = 0; x < w; ++x) {
            const double fy = double(y) / horizon;
            Rgb c;
            if (y < horizon) {
                c = fy < 0.55 ? Lerp(skyTop, skyMid, fy / 0.55) : Lerp(skyMid, skyLow, (fy - 0.55) / 0.45);
                if (fy > 0.85) c = Lerp(c, skyGlow, (fy - 0.85) / 0.15 * 0.6);
                // Stars, fading towards the horizon.
                const uint32_t star = Hash(static_cast<uint32_t>(y * 7331 + x * 131));
                // The low ten bits pick about one pixel in 1024; the top eight set its brightness.
                if ((star & 1023) == 0 && fy < 0.6) {
                    const double b = (1 - fy / 0.6) * (120 + (star >> 24) % 120);
                    c = {c.R + b, c.G + b, c.B + b * 0.9};
                }
                // The moon and its halo.
                const double d = std::hypot(x - moonX, y - moonY);
                if (d < moonR) {
                    const double crater = 0.06 * ValueNoise((x + y) * 0.15, 5) + 0.05 * ValueNoise(x * 0.2 - y * 0.1, 9);
                    c = Lerp({250, 243, 220}, {200, 195, 185}, crater * 2);
                } else {
                    const double glow = std::exp(-(d - moonR) / (moonR * 1.6)) * 0.45;
                    c = Lerp(c, {255, 235, 200}, glow);
                }
                // Mountains, far to near.
                for (const Layer& l : layers) {
                    // Ridge is already one minus its noise, so the subtraction here turns it back
                    // and larger noise lowers the ridge. The nearest layer stays between 0.45 and
                    // 0.55 of the height, above the water at 0.56.
                    const double ridge = (l.Base + l.Height * (1 - Ridge(x / double(w), l.Scale, l.Seed))) * h;
                    // A nearer layer overwrites the farther ones, and the moon and stars too.
                    if (y >= ridge) {
                        const double depth = (y - ridge) / (horizon - ridge + 1);
                        c = Lerp(l.Colour, {l.Colour.R * 0.7, l.Colour.G * 0.7, l.Colour.B * 0.8}, depth);
                    }
                }
                mrow[x] = kBlack;
            } else if (IsLand(x, y, w, h)) {
                const double t = double(y - horizon) / (h - horizon);
                c = Lerp({26, 24, 30}, {12, 10, 16}, t);
                mrow[x] = kBlack;
            } else {
                const double t = double(y - horizon) / (h - horizon);
                c = Lerp({60, 56, 96}, {18, 26, 48}, t);
                if (y >= bandTop) {
                    // The shallow water: dark, with the moon's glitter in dashes that the waves break up.
                    c = Lerp({34, 34, 66}, {14, 18, 38}, double(y - bandTop) / (h - bandTop));
                    // The glitter path widens towards the viewer: at 800 by 450 its spread grows
                    // from 28 pixels at row 387 to about 50 at the bottom.
                    const double spread = w * 0.035 + (y - bandTop) * 0.35;
                    const double near = std::exp(-std::pow((x - moonX) / spread, 2));
                    // Six neighbouring pixels share one hash and so form a dash; about one dash in
                    // four is lit.
                    const uint32_t dash = Hash(static_cast<uint32_t>(y * 977 + (x / 6) * 31));
                    if ((dash & 3) == 0) c = Lerp(c, {250, 232, 190}, near * (0.5 + (dash >> 28) / 32.0));
                    const double ridge = 0.5 + 0.5 * std::sin(y * 1.7 + std::sin(x * 0.05) * 2);
                    c = Lerp(c, {70, 64, 110}, ridge * 0.25);
                }
                mrow[x] = y < bandTop ? 0x000000FFu : 0x00FF00FFu;  // region 1 reflects, region 2 below
            }
            row[x] = Pack(c);
        }
    }

    // Reeds on the shore: thin dark stalks leaning a little, drawn over land and water alike.
    for (int i = 0; i < 70; ++i) {
        const double fx = Unit(900 + i) * 0.42;
        const int x0 = static_cast<int>(fx * w);
        int base = h - 1;
        while (base > 0 && IsLand(x0, base - 1, w, h)) --base;
        const int length = static_cast<int>(h * (0.05 + Unit(1900 + i) * 0.09));
        const double lean = (Unit(2900 + i) - 0.5) * 0.5;
        for (int k = 0; k < length; ++k) {
            const int y = base + 4 - k;
            // The offset grows with the square of k, so the tip bends most: with lean 0.25 and
            // length 40, k = 20 moves 2 pixels and k = 39 moves 9.
            const int x = x0 + static_cast<int>(lean * k * k / length);
            if (y < 0 || y >= h || x < 0 || x >= w) continue;
            picture.Row(y)[x] = Pack({16, 14, 20});
            // A stalk in front of the water must not count as water.
            if (mask.Row(y)[x] != kBlack) mask.Row(y)[x] = kBlack;
        }
    }
}

// Returns a quarter of a second less than asked, as the tail is folded into the head: 4 seconds at
// 22050 Hz are 88200 samples, of which 82688 remain. A request shorter than that quarter second
// would index before the start.
std::vector<int16_t> WaterLoop(int rate, double seconds) {
    const int n = static_cast<int>(rate * seconds);
    std::vector<double> v(static_cast<size_t>(n));
    // Brownish noise through two gentle low-pass stages, swelling slowly like lapping water.
    double lp1 = 0;
    double lp2 = 0;
    for (int i = 0; i < n; ++i) {
        const double white = Unit(static_cast<uint32_t>(i) * 2654435761u + 17) * 2 - 1;
        lp1 += (white - lp1) * 0.08;
        lp2 += (lp1 - lp2) * 0.12;
        const double t = double(i) / rate;
        // The weights hold the swell between 0.1 and 1, so the water never fades out fully.
        const double swell = 0.55 + 0.3 * std::sin(2 * kPi * t / seconds * 3) + 0.15 * std::sin(2 * kPi * t / seconds * 7);
        v[static_cast<size_t>(i)] = lp2 * swell;
    }
    // Cross-fade the ends so the loop has no click.
    const int fade = rate / 4;
    for (int i = 0; i < fade; ++i) {
        const double a = double(i) / fade;
        const auto head = static_cast<size_t>(i);
        const auto tail = static_cast<size_t>(n) - static_cast<size_t>(fade) + head;
        // At i = 0 this is purely the tail sample that followed the last one kept, so wrapping
        // from end to start continues the same run.
        v[head] = v[head] * a + v[tail] * (1 - a);
    }
    v.resize(static_cast<size_t>(n - fade));
    // Starting above zero avoids a division by zero for silent input.
    double peak = 1e-9;
    for (const double s : v) peak = std::max(peak, std::fabs(s));
    std::vector<int16_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(std::lround(v[i] / peak * 9000));
    return out;
}

std::vector<int16_t> BirdCall(int rate) {
    std::vector<int16_t> out;
    // Three quick chirps and a longer falling whistle.
    const struct {
        double Start, Length, F0, F1;
    } notes[] = {{0.00, 0.09, 3200, 4200}, {0.14, 0.09, 3300, 4400}, {0.28, 0.09, 3400, 4600}, {0.45, 0.35, 4800, 2900}};
    const int n = static_cast<int>(rate * 0.9);
    out.assign(static_cast<size_t>(n), 0);
    for (const auto& note : notes) {
        double phase = 0;
        const int begin = static_cast<int>(note.Start * rate);
        const int length = static_cast<int>(note.Length * rate);
        for (int i = 0; i < length && begin + i < n; ++i) {
            const double t = double(i) / length;
            const double f = note.F0 + (note.F1 - note.F0) * t;
            // Adding up the phase keeps the sweep smooth; multiplying the current f by the elapsed
            // time would overshoot the intended pitch.
            phase += 2 * kPi * f / rate;
            // Zero at both ends of the note, so it starts and stops without a click.
            const double env = std::sin(kPi * t) * std::sin(kPi * t);
            const double s = (std::sin(phase) + 0.25 * std::sin(2 * phase)) * env * 7000;
            const size_t at = static_cast<size_t>(begin) + static_cast<size_t>(i);
            out[at] = static_cast<int16_t>(std::clamp(out[at] + std::lround(s), -32000L, 32000L));
        }
    }
    return out;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (!WriteWholeFile(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}
void Write(const std::string& path, const std::string& text) {
    if (!WriteWholeFile(path, text)) throw std::runtime_error("cannot write " + path);
}

// Both variants share picture, mask and sounds; snow changes the title and adds the [Weather]
// section. The file names must match those WriteDemoScene writes.
std::string SceneIni(bool snow) {
    std::string ini =
        "; The demo scene of Calmora, generated by `calmora demo-scene`.\n"
        "[Scene]\n";
    ini += snow ? "Title=Lake at dusk, first snow\n" : "Title=Lake at dusk\n";
    // The doubled backslash writes a backslash and an n, so the description stays on one line of
    // the file.
    ini +=
        "Description=Moonrise over a mountain lake.\\nThe water mirrors the ridges; a bird calls now and then.\n"
        "Picture=lake.jpg\n"
        "Mask=mask.png\n"
        "\n[Wave1]\n; the open lake: mirrors the mountains, small waves far away, larger near\n"
        "Amplitude=4\nWaveCount=14\nSpeed=12\nDirection=1\nHorzRipple=0\nVertRipple=1\nPerspective=1\n"
        "Reflection=1\nPeriod=360\nJitter=0\n"
        "\n[Wave2]\n; the shallow water in front: livelier, sideways too, broken into columns\n"
        "Amplitude=3\nWaveCount=9\nSpeed=18\nDirection=1\nHorzRipple=1\nVertRipple=1\nPerspective=1\n"
        "Reflection=0\nPeriod=300\nJitter=3\n";
    if (snow) {
        ini += "\n[Weather]\nKind=1\nCount=450\nSpeedIndex=10\nAngle=0\nDropLength=0\nOpacity=9\n";
    }
    ini +=
        "\n[Sound1]\nFile=water.wav\nPlayMode=0\nMinInterval=0\nMaxInterval=0\n"
        "\n[Sound2]\nFile=bird.wav\nPlayMode=1\nMinInterval=6\nMaxInterval=15\n";
    return ini;
}

}  // namespace

void WriteDemoScene(const std::string& folderIn) {
    std::string folder = folderIn;
    // An empty folder gets no slash, which would turn the relative names into paths from the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    // Paint walks both bitmaps with the picture's size, so the mask must match it.
    Bitmap32 picture(kDemoWidth, kDemoHeight, kBlack);
    Bitmap32 mask(kDemoWidth, kDemoHeight, kBlack);
    Paint(picture, mask);
    Write(folder + "lake.jpg", EncodeJpeg(picture, 92, false));
    // PNG is lossless, so the region colours stay exact; JPEG would smear them at the edges.
    WritePng(folder + "mask.png", mask);
    constexpr int kRate = 22050;
    Write(folder + "water.wav", MakeWav16(WaterLoop(kRate, 4.0), 1, kRate));
    Write(folder + "bird.wav", MakeWav16(BirdCall(kRate), 1, kRate));
    Write(folder + "scene.ini", SceneIni(false));
    Write(folder + "snow.ini", SceneIni(true));
}

}  // namespace calmora
