#include "authoring/DemoPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "authoring/DemoNoise.h"

namespace calmora {
namespace {

using demo::Clamp01;
using demo::Fbm;
using demo::Hash;
using demo::LineNoise;
using demo::Noise;
using demo::Smooth;
using demo::Unit;

struct Rgb {
    double R, G, B;
};
Rgb operator+(Rgb a, Rgb b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
Rgb operator*(Rgb a, double k) { return {a.R * k, a.G * k, a.B * k}; }
Rgb operator*(Rgb a, Rgb b) { return {a.R * b.R, a.G * b.G, a.B * b.B}; }
Rgb Mix(Rgb a, Rgb b, double t) { return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t}; }

// The whole picture as real numbers while it is painted; rows above the water are painted first
// because the lake reflects them.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * static_cast<size_t>(h), Rgb{0, 0, 0}) {}
    Rgb& At(int x, int y) { return px_[static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)]; }
    // Bilinear sample, clamped to rows 0..maxRow.
    Rgb Sample(double x, double y, int maxRow) {
        x = std::clamp(x, 0.0, double(w_ - 1));
        y = std::clamp(y, 0.0, double(maxRow));
        const int x0 = std::min(static_cast<int>(x), w_ - 2);
        const int y0 = std::min(static_cast<int>(y), std::max(maxRow - 1, 0));
        const double tx = x - x0;
        const double ty = y - y0;
        const Rgb top = Mix(At(x0, y0), At(x0 + 1, y0), tx);
        const Rgb bottom = Mix(At(x0, y0 + 1), At(x0 + 1, y0 + 1), tx);
        return Mix(top, bottom, ty);
    }
    int Width() const { return w_; }
    int Height() const { return h_; }

private:
    int w_;
    int h_;
    std::vector<Rgb> px_;
};

struct Moon {
    double X, Y, R;
};

// The sky of one column at a height `e` above the horizon (0 at the horizon, 1 at the top): deep
// blue overhead through mauve to the afterglow, warmest towards the left where the sun went down.
Rgb SkyColour(double fx, double e) {
    struct Stop {
        double E;
        Rgb C;
    };
    static const Stop stops[] = {
        {0.00, {230, 150, 108}}, {0.07, {200, 128, 120}}, {0.20, {140, 104, 138}},
        {0.40, {84, 86, 128}},   {0.68, {38, 48, 88}},    {1.00, {13, 19, 44}},
    };
    Rgb c = stops[0].C;
    for (size_t i = 1; i < std::size(stops); ++i) {
        if (e <= stops[i].E) {
            c = Mix(stops[i - 1].C, stops[i].C, Smooth(stops[i - 1].E, stops[i].E, e));
            break;
        }
        c = stops[i].C;
    }
    const double west = std::exp(-((fx - 0.18) * (fx - 0.18)) / 0.12);
    const double low = 1 - Smooth(0.0, 0.5, e);
    c = Mix(c, Rgb{250, 170, 104}, west * low * 0.35);
    // The eastern side, where the moon rises, is a little cooler and darker low down.
    const double east = Smooth(0.5, 1.0, fx);
    return Mix(c, c * Rgb{0.86, 0.9, 1.02}, east * low);
}

void PaintSky(Canvas& c, int horizon, const Moon& moon) {
    const int w = c.Width();
    for (int y = 0; y < horizon; ++y) {
        const double e = double(horizon - y) / horizon;
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w;
            Rgb s = SkyColour(fx, e);
            // A few faint stars high up, fainter than any snowflake.
            const uint32_t star = Hash(static_cast<uint32_t>(y) * 104729u + static_cast<uint32_t>(x) * 7919u + 3u);
            if (e > 0.55 && star % 2400 == 0) s = s + Rgb{1, 1, 1.1} * (18 + (star >> 24) % 40) * Smooth(0.55, 0.9, e);
            // Soft clouds in long bands, their undersides lit by the afterglow, silver near the
            // moon, thick cores darker than their thin edges.
            const double d = std::hypot(x - moon.X, y - moon.Y);
            const double band = Smooth(0.12, 0.32, e) * (1 - Smooth(0.7, 0.95, e));
            double density = 0;
            if (band > 0) {
                const double warp = 0.7 * Fbm(fx * 2.5, e * 4, 3, 71);
                density = Smooth(0.05, 0.55, Fbm(fx * 3.2 + warp, e * 11 + warp * 0.6, 6, 31)) * band;
            }
            if (density > 0) {
                const double glowSide = std::exp(-((fx - 0.2) * (fx - 0.2)) / 0.2);
                Rgb cloud = Mix(Rgb{74, 72, 106}, Rgb{232, 150, 124}, Clamp01(std::pow(1 - e, 1.6) * (0.5 + 0.6 * glowSide)));
                cloud = Mix(cloud, Rgb{196, 196, 214}, std::exp(-d / 70) * 0.85);
                cloud = cloud * (1.05 - 0.4 * density);
                s = Mix(s, cloud, density * 0.7);
            }
            // The moon: a disc with faint seas, its edge drawn smooth, in a soft halo that also
            // lights the clouds; thin cloud veils the disc without hiding it.
            const double halo = 0.5 * std::exp(-std::max(0.0, d - moon.R) / 7) + 0.2 * std::exp(-std::max(0.0, d - moon.R) / 40);
            s = Mix(s, Rgb{255, 238, 208}, std::min(1.0, halo));
            const double inside = Clamp01(moon.R - d + 0.5);
            if (inside > 0) {
                const double seas = 0.7 * Smooth(0.1, 0.7, Fbm((x - moon.X) / 9, (y - moon.Y) / 9, 3, 5));
                const double limb = 1 - 0.12 * (d / moon.R) * (d / moon.R);
                const Rgb disc = Mix(Rgb{255, 249, 232}, Rgb{218, 212, 200}, seas) * limb;
                s = Mix(s, disc, inside * (1 - 0.35 * density));
            }
            c.At(x, y) = s;
        }
    }
}

// A ridge line, 0..1: sharp crests from folded noise over a few octaves.
double Ridge(double x, uint32_t seed) {
    double v = 0;
    double amp = 1;
    double freq = 1;
    double norm = 0;
    for (int o = 0; o < 6; ++o) {
        const double n = LineNoise(x * freq, seed + static_cast<uint32_t>(o) * 1013u);
        v += amp * (o < 3 ? 1 - std::fabs(2 * n - 1) : n);
        norm += amp;
        amp *= 0.48;
        freq *= 2.2;
    }
    return v / norm;
}

struct Range {
    double Base, Height, Cycles;  // rows (fractions of the height) and ridge cycles across
    uint32_t Seed;
    double Haze;  // how much of the horizon's light lies between the eye and the range
    Rgb Rock;
    bool Snow;
    double Grain;   // the size of the rock's relief, in pixels: finer far away
    double Relief;  // and its strength
};

void PaintRange(Canvas& c, int horizon, const Range& range) {
    const int w = c.Width();
    const int h = c.Height();
    std::vector<double> top(static_cast<size_t>(w) + 4);
    for (int x = -2; x < w + 2; ++x) {
        const double r = Smooth(0.3, 0.85, Ridge(double(x) / w * range.Cycles, range.Seed));
        const int at = x + 2;
        top[static_cast<size_t>(at)] = (range.Base - range.Height * r) * h;
    }
    auto ridgeAt = [&](int x) {
        const int at = std::clamp(x, -2, w + 1) + 2;
        return top[static_cast<size_t>(at)];
    };
    for (int x = 0; x < w; ++x) {
        const double ridge = ridgeAt(x);
        // Faces that climb to the right look west, into the afterglow.
        const double slope = (ridgeAt(x + 2) - ridgeAt(x - 2)) / 4;
        const Rgb haze = SkyColour(double(x) / w, 0.12) * 0.7;
        for (int y = std::max(0, static_cast<int>(ridge)); y < horizon; ++y) {
            const double cover = Clamp01(y - ridge + 0.5);
            if (cover <= 0) continue;
            const double depth = y - ridge;
            const double below = depth / std::max(1.0, horizon - ridge);
            // Rock relief lit from the left: the noise embossed, strongest near the crest.
            const double gx = double(x) / range.Grain;
            const double gy = double(y) / (range.Grain * 0.7);
            const double relief = Fbm(gx, gy, 5, range.Seed + 7) - Fbm(gx + 0.1, gy, 5, range.Seed + 7);
            const double face = std::clamp(-slope * 1.2, -0.5, 0.5) * std::exp(-depth / 40);
            double light = 0.85 + range.Relief * relief + face * 0.6;
            light = std::clamp(light, 0.4, 1.4);
            Rgb col = range.Rock * light;
            if (range.Snow) {
                const double line = 0.5 + 0.5 * Fbm(double(x) / 25, double(y) / 6, 4, range.Seed + 11);
                const double snow = Smooth(0.45, 0.7, line + 0.5 * (1 - Smooth(0, 28, depth)) - 0.35);
                col = Mix(col, Rgb{176, 168, 200} * std::clamp(0.55 + 0.6 * light, 0.0, 1.2), snow * 0.85);
            }
            // The last of the afterglow warms the upper slopes.
            col = Mix(col, col * Rgb{1.22, 1.02, 0.98}, std::exp(-depth / 25) * 0.6);
            // Aerial perspective: the farther and the lower (mist lies in the valleys), the more of
            // the horizon's light lies between the eye and the rock.
            const double mist = range.Haze + (1 - range.Haze) * 0.45 * Smooth(0.3, 1.0, below);
            col = Mix(col, haze, mist);
            Rgb& px = c.At(x, y);
            px = Mix(px, col, cover);
        }
    }
}

// The far shore: a dark bank of conifers, hazy, with mist lying on the water in front of it.
void PaintFarShore(Canvas& c, int horizon) {
    const int w = c.Width();
    std::vector<double> top(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) top[static_cast<size_t>(x)] = horizon - 3 - 4 * LineNoise(x / 37.0, 61);
    for (int i = 0; i < w / 3; ++i) {
        const double cx = i * 3.0 + Unit(400 + static_cast<uint32_t>(i)) * 3;
        const double grove = 0.35 + 0.65 * LineNoise(cx / 70.0, 67);
        const double tall = (4 + 15 * Unit(800 + static_cast<uint32_t>(i)) * Unit(1200 + static_cast<uint32_t>(i))) * grove;
        const double tip = horizon - 3 - 3 * LineNoise(cx / 37.0, 61) - tall;
        const double half = 1.2 + tall * 0.22;
        for (int x = static_cast<int>(cx - half) - 1; x <= static_cast<int>(cx + half) + 1; ++x) {
            if (x < 0 || x >= w) continue;
            const double t = tip + std::fabs(x - cx) / half * tall;
            top[static_cast<size_t>(x)] = std::min(top[static_cast<size_t>(x)], t);
        }
    }
    for (int x = 0; x < w; ++x) {
        const Rgb haze = SkyColour(double(x) / w, 0.15) * 0.6;
        const double t = top[static_cast<size_t>(x)];
        for (int y = std::max(0, static_cast<int>(t)); y < horizon; ++y) {
            const double cover = Clamp01(y - t + 0.5);
            const double tex = 0.8 + 0.4 * Fbm(x / 2.5, y / 3.0, 3, 73);
            const Rgb tree = Mix(Rgb{10, 16, 20} * tex, haze, 0.2);
            c.At(x, y) = Mix(c.At(x, y), tree, cover);
        }
    }
    for (int y = std::max(0, horizon - 28); y < horizon; ++y) {
        for (int x = 0; x < w; ++x) {
            const double lie = std::exp(-(horizon - y) / 6.0) * (0.55 + 0.45 * Fbm(x / 90.0, y / 8.0, 3, 79));
            c.At(x, y) = Mix(c.At(x, y), SkyColour(double(x) / w, 0.15) * 0.75, std::clamp(lie * 0.32, 0.0, 1.0));
        }
    }
}

// The lake: the scenery above, mirrored, darkened and cooled, pulled up and down by the slopes of
// waves that grow towards the viewer; its own colour darkening and cooling with depth; the moon's
// glitter path. Rows down to `calm` are the exact mirror that the engine's reflection makes.
void PaintWater(Canvas& c, int horizon, int calm, const Moon& moon) {
    const int w = c.Width();
    const int h = c.Height();
    const int maxRow = horizon - 1;
    const double mirrorMoon = 2.0 * horizon - 1 - moon.Y;
    for (int y = horizon; y < h; ++y) {
        const double dy = y - horizon + 0.5;
        const double near = (y - horizon) / double(h - horizon);
        const double rough = Smooth(calm - 2, calm + 24, y - horizon);  // 0 in the calm strip
        const Rgb body = Mix(Rgb{46, 46, 64}, Rgb{4, 12, 22}, Smooth(0.0, 1.0, std::sqrt(near)));
        // Water reflects most at a grazing angle, far off, and least where the eye looks down.
        const double fresnel = 0.22 + 0.5 / (1 + dy / 22);
        const double keep = 1 + (fresnel - 1) * rough;
        const Rgb tint = Mix(Rgb{1, 1, 1}, Rgb{0.74, 0.86, 1.0}, rough);
        // Waves on the ground plane seen in perspective: per row, how fine they look.
        const double v = 90.0 / dy;
        const double vStep = 90.0 / (dy * dy) * 6;   // noise cycles per pixel down the picture
        const double uScale = 1.4 / dy * 6;          // and across it
        const double limit = 0.45 / std::max(vStep, uScale);
        const double reach = 1.2 + 0.09 * dy;        // rows a wave slope moves the mirror
        const double widen = 4 + 0.3 * dy;
        const double along = 0.5 + 0.5 * std::exp(-((y - mirrorMoon) / 60) * ((y - mirrorMoon) / 60));
        for (int x = 0; x < w; ++x) {
            const double u = (x - w * 0.5) * 1.4 / dy;
            const double slopeY = Fbm(u * 6, v * 6, 4, 101, limit) * rough;
            const double slopeX = Fbm(u * 6, v * 6, 3, 211, limit) * rough;
            const double sx = x + slopeX * (0.4 + 0.03 * dy);
            const double sy = 2.0 * horizon - 1 - y - slopeY * reach;
            const double blur = 0.4 + 0.05 * dy * rough;
            const Rgb mirrored = (c.Sample(sx, sy - blur, maxRow) + c.Sample(sx, sy, maxRow) * 2 + c.Sample(sx, sy + blur, maxRow)) * 0.25;
            Rgb px = body * (1 - keep) + mirrored * tint * keep;
            // The glitter path: glints where wave facets catch the moon, densest below it.
            const double off = (x - moon.X) / widen;
            const double path = std::exp(-off * off) * along * rough;
            if (path > 0.01) {
                const double facet = Fbm((x - moon.X) / (0.6 + 0.12 * dy), v * 40, 3, 307, 0.45 * dy * dy / 3600);
                const double glint = Smooth(0.62 - 0.5 * path, 1.0 - 0.4 * path, facet + 0.3 * slopeY);
                // Far off the glints are too small to see one by one: they merge into a streak.
                px = px + Rgb{255, 236, 200} * (glint * path * 1.3 + path * (0.1 + 0.3 * std::exp(-dy / 45)));
            }
            c.At(x, y) = px;
        }
    }
}

// The near shore in the lower left: an uneven grassy bank, black against the water, its top
// catching a little of the sky.
double ShoreEdge(int x, int w, int h) {
    const double fx = double(x) / w;
    return h * (0.76 + fx * 0.55) + 6 * (LineNoise(x / 23.0, 83) - 0.5) + 2.5 * (LineNoise(x / 5.0, 89) - 0.5);
}

void PaintShore(Canvas& c) {
    const int w = c.Width();
    const int h = c.Height();
    for (int x = 0; x < w; ++x) {
        const double edge = ShoreEdge(x, w, h);
        for (int y = std::max(0, static_cast<int>(edge)); y < h; ++y) {
            const double cover = Clamp01(y - edge + 0.5);
            const double tex = 0.75 + 0.5 * Fbm(x / 3.0, y / 2.0, 3, 97);
            Rgb ground = Rgb{16, 15, 20} * tex;
            ground = ground + Rgb{54, 44, 62} * std::exp(-(y - edge) / 2.5) * 0.5;
            c.At(x, y) = Mix(c.At(x, y), ground, cover);
        }
    }
}

uint32_t Pack(Rgb c) {
    auto ch = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return (ch(c.R) << 16) | (ch(c.G) << 8) | ch(c.B);
}

}  // namespace

int DemoWaterRow(int height) { return static_cast<int>(height * 0.56); }
int DemoCalmRows(int height) { return std::max(1, height * 12 / 450); }

void PaintDemoPicture(Bitmap32& picture, Bitmap32& mask) {
    const int w = picture.Width();
    const int h = picture.Height();
    const int horizon = DemoWaterRow(h);
    const int calm = DemoCalmRows(h);
    const Moon moon{w * 0.735, h * 0.2, w * 0.0175};
    Canvas c(w, h);
    PaintSky(c, horizon, moon);
    const Range ranges[] = {
        {0.46, 0.22, 2.4, 11, 0.5, {64, 62, 90}, true, 9, 1.0},
        {0.51, 0.13, 3.6, 23, 0.3, {30, 32, 48}, false, 15, 0.9},
        {0.54, 0.06, 6.0, 37, 0.22, {24, 30, 38}, false, 20, 1.0},
    };
    for (const Range& r : ranges) PaintRange(c, horizon, r);
    PaintFarShore(c, horizon);
    PaintWater(c, horizon, calm, moon);
    PaintShore(c);

    for (int y = 0; y < h; ++y) {
        uint32_t* row = picture.Row(y);
        uint32_t* mrow = mask.Row(y);
        for (int x = 0; x < w; ++x) {
            // A lens's gentle fall-off towards the corners, and a film's grain, which also keeps
            // the gradients from banding.
            const double rx = (x - w * 0.5) / (w * 0.5);
            const double ry = (y - h * 0.5) / (h * 0.5);
            const double vignette = 1 - 0.16 * (rx * rx + ry * ry) * 0.5;
            const double grain = (Unit(static_cast<uint32_t>(y) * 65537u + static_cast<uint32_t>(x) + 0x51ED) - 0.5) * 2.4;
            row[x] = Pack(c.At(x, y) * vignette + Rgb{grain, grain, grain});
            const bool water = y >= horizon && y < ShoreEdge(x, w, h);
            mrow[x] = !water ? kBlack : y < horizon + calm ? 0x000000FFu : 0x00FF00FFu;
        }
    }

    // Reeds on the shore: thin dark stalks leaning a little, drawn over land and water alike.
    for (int i = 0; i < 70; ++i) {
        const auto k = static_cast<uint32_t>(i);
        const int x0 = static_cast<int>(Unit(900 + k) * 0.42 * w);
        const int base = static_cast<int>(ShoreEdge(x0, w, h)) + 3;
        const int length = static_cast<int>(h * (0.05 + Unit(1900 + k) * 0.09));
        const double lean = (Unit(2900 + k) - 0.5) * 0.5;
        const double shade = 8 + 10 * Unit(3900 + k);
        for (int j = 0; j < length; ++j) {
            const int y = base - j;
            const int x = x0 + static_cast<int>(lean * j * j / length);
            if (y < 0 || y >= h || x < 0 || x >= w) continue;
            picture.Row(y)[x] = Pack({shade, shade * 0.95, shade * 1.2});
            mask.Row(y)[x] = kBlack;
        }
    }
}

}  // namespace calmora
