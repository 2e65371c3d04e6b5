// The selection tools on real photographs of water and on the demo, measured as a person would
// judge them: how much of the water they take and how little else (intersection over union with
// the water drawn by eye as a polygon), and how many holes and islands they leave.
// Usage: photo_selection [PHOTO_DIR]   (the folder of `WALLPAPER.jpg` files the test script
// fetched; without it, the demo only)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "authoring/DemoPicture.h"
#include "authoring/DemoScene.h"
#include "authoring/writer/MaskEditor.h"
#include "platform/Jpeg.h"

namespace {

using calmora::Bitmap32;
using calmora::MaskEditor;
using calmora::MaskPoint;
using calmora::Selection;

// Holes and islands smaller than this many pixels are cleaned (the page's default).
constexpr int64_t kCleanUnder = 2000;
constexpr int kTolerance = 24;  // the page's default

struct Click {
    int X = 0;
    int Y = 0;
};

using Polygon = std::vector<MaskPoint>;

struct Photo {
    std::string Name;
    // The water drawn by eye on a 640 x 400 copy, as polygons; none for a photo without water.
    std::vector<Polygon> Water;
    Click Inside;  // a click in the open water
    double LeastWand = 0, LeastFill = 0, LeastFound = 0;
};

// Each polygon was drawn over a 640 x 400 copy with a 20-pixel grid, looking at where the water
// meets the shore, the boats and the reeds (reeds standing in water count as water).
const std::vector<Photo>& Photos() {
    static const std::vector<Photo> photos = {
        {"EveningGlow",  // a lake at sunset, rowing boats drawn up on a pebble shore
         {// the open water, down to the boats' gunwales
          {{0, 153}, {472, 153}, {472, 170}, {540, 180}, {640, 182}, {640, 184}, {500, 188}, {440, 193}, {280, 196},
           {275, 198}, {200, 199}, {190, 204}, {140, 204}, {100, 208}, {0, 213}},
          // the water seen between the boats and left of the first
          {{0, 213}, {37, 210}, {30, 222}, {0, 228}},
          {{103, 210}, {135, 206}, {105, 232}, {75, 250}, {68, 238}},
          {{188, 206}, {200, 204}, {200, 232}, {190, 232}},
          {{270, 205}, {282, 200}, {282, 258}, {273, 258}}},
         {240, 170}, 0.7, 0.7, 0.75},
        {"DarkestHour",  // a lake at blue hour below wooded islands, all the lower half water
         {{{0, 262}, {640, 262}, {640, 400}, {0, 400}}},
         {320, 340}, 0.9, 0.9, 0.7},
        {"summer_1am",  // a lake at dawn, reeds along the right, an island on the far shore
         {{{0, 264}, {440, 264}, {445, 270}, {640, 272}, {640, 400}, {0, 400}}},
         {200, 350}, 0.9, 0.9, 0.9},
        {"BytheWater",  // a lake seen from a jetty: a band of water between a far tree line and the boards
         {{{0, 100}, {640, 100}, {640, 143}, {0, 197}}},
         {200, 130}, 0.8, 0.8, 0.6},
        {"Path", {}, {320, 380}, 0, 0, 0},  // a forest path: no water
        {"Kite", {}, {320, 200}, 0, 0, 0},  // a kite in a blue sky with clouds: no water
    };
    return photos;
}

struct Measure {
    double IoU = 0;
    int Holes = 0;
    int Islands = 0;
    int64_t Taken = 0;
};

Selection Taken(const MaskEditor& editor) {
    Selection s(editor.Width(), editor.Height());
    for (size_t i = 0; i < s.Inside.size(); ++i) s.Inside[i] = editor.Regions()[i] != 0 ? 1 : 0;
    return s;
}

Measure Compare(const Selection& taken, const Selection& truth) {
    int64_t both = 0, either = 0;
    for (size_t i = 0; i < taken.Inside.size(); ++i) {
        both += taken.Inside[i] & truth.Inside[i];
        either += taken.Inside[i] | truth.Inside[i];
    }
    const calmora::SelectionShape shape = calmora::ShapeOf(taken);
    return {either > 0 ? static_cast<double>(both) / static_cast<double>(either) : 0.0, shape.Holes,
            std::max(shape.Parts - 1, 0), taken.Count()};
}

// With CALMORA_SELECTION_SHOTS set, each result is kept there as a PPM a person can look at:
// the photo, a quarter of its size, tinted magenta where the tool took it.
void Keep(const std::string& name, const Bitmap32& picture, const MaskEditor& editor) {
    const char* dir = std::getenv("CALMORA_SELECTION_SHOTS");
    if (dir == nullptr) return;
    const int step = picture.Width() > 1000 ? 4 : 1;
    const int w = picture.Width() / step, h = picture.Height() / step;
    std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = picture.Pixel(x * step, y * step);
            int rgb[3] = {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255)};
            if (editor.Region(x * step, y * step) != 0) {
                rgb[0] = (rgb[0] + 255) / 2;
                rgb[1] /= 2;
                rgb[2] = (rgb[2] + 255) / 2;
            }
            for (const int c : rgb) out.put(static_cast<char>(c));
        }
    }
}

bool Report(const std::string& photo, const char* tool, const Measure& m, double least, bool clean) {
    // Holes larger than the cleaning size stay (a boat in the lake is one); islands never do.
    const bool ok = m.IoU >= least && (!clean || m.Islands == 0);
    std::printf("%-12s %-10s IoU %.3f  holes %5d  islands %5d  %s\n", photo.c_str(), tool, m.IoU, m.Holes, m.Islands, ok ? "ok" : "FAILED");
    return ok;
}

bool CheckPhoto(const Photo& photo, const std::string& dir) {
    std::ifstream in(dir + "/" + photo.Name + ".jpg", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bitmap32 picture;
    calmora::DecodeJpeg(bytes.data(), bytes.size(), picture);
    const double scale = picture.Width() / 640.0;
    MaskEditor truthEditor(picture.Width(), picture.Height());
    for (const Polygon& water : photo.Water) {
        Polygon polygon;
        for (const MaskPoint& p : water) polygon.push_back({p.X * scale, p.Y * scale});
        truthEditor.Polygon(polygon, 1);
    }
    const Selection truth = Taken(truthEditor);
    const int cx = static_cast<int>(photo.Inside.X * scale);
    const int cy = static_cast<int>(photo.Inside.Y * scale);
    bool ok = true;
    MaskEditor found(picture.Width(), picture.Height());
    const int64_t foundPixels = found.Take(found.ProposeWater(picture).Water, 2);
    if (photo.Water.empty()) {
        std::printf("%-12s %-10s %s\n", photo.Name.c_str(), "find water", foundPixels == 0 ? "nothing found  ok" : "found water  FAILED");
        return foundPixels == 0;
    }
    MaskEditor wand(picture.Width(), picture.Height());
    wand.Wand(picture, cx, cy, kTolerance, 2, kCleanUnder);
    ok &= Report(photo.Name, "wand", Compare(Taken(wand), truth), photo.LeastWand, true);
    Keep(photo.Name + "-wand", picture, wand);
    MaskEditor fill(picture.Width(), picture.Height());
    fill.Fill(picture, cx, cy, 2, kCleanUnder);
    ok &= Report(photo.Name, "fill", Compare(Taken(fill), truth), photo.LeastFill, true);
    Keep(photo.Name + "-fill", picture, fill);
    Keep(photo.Name + "-truth", picture, truthEditor);
    ok &= Report(photo.Name, "find water", Compare(Taken(found), truth), photo.LeastFound, true);
    Keep(photo.Name + "-found", picture, found);
    return ok;
}

// The demo's lake: regions 1 and 2 of its own mask.
bool CheckDemo() {
    Bitmap32 picture(calmora::kDemoWidth, calmora::kDemoHeight, 0);
    Bitmap32 mask(calmora::kDemoWidth, calmora::kDemoHeight, 0);
    calmora::PaintDemoPicture(picture, mask);
    const MaskEditor demo(mask);
    Selection truth(demo.Width(), demo.Height());
    for (size_t i = 0; i < truth.Inside.size(); ++i) truth.Inside[i] = demo.Regions()[i] == 1 || demo.Regions()[i] == 2 ? 1 : 0;
    int64_t sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < demo.Height(); ++y) {
        for (int x = 0; x < demo.Width(); ++x) {
            if (demo.Region(x, y) == 2) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    bool ok = true;
    MaskEditor wand(demo.Width(), demo.Height());
    wand.Wand(picture, static_cast<int>(sumX / count), static_cast<int>(sumY / count), kTolerance, 2, kCleanUnder);
    const Measure w = Compare(Taken(wand), truth);
    int64_t covered = 0;
    for (size_t i = 0; i < truth.Inside.size(); ++i) covered += truth.Inside[i] & (wand.Regions()[i] != 0 ? 1 : 0);
    const double share = static_cast<double>(covered) / static_cast<double>(truth.Count());
    std::printf("%-12s %-10s covers %.3f of the lake\n", "demo", "wand", share);
    ok &= share >= 0.9;
    ok &= Report("demo", "wand", w, 0.0, true);
    Keep("demo-wand", picture, wand);
    Keep("demo-truth", picture, demo);
    MaskEditor fill(demo.Width(), demo.Height());
    fill.Fill(picture, static_cast<int>(sumX / count), static_cast<int>(sumY / count), 2, kCleanUnder);
    ok &= Report("demo", "fill", Compare(Taken(fill), truth), 0.0, true);
    Keep("demo-fill", picture, fill);
    MaskEditor found(demo.Width(), demo.Height());
    found.Take(found.ProposeWater(picture).Water, 2);
    ok &= Report("demo", "find water", Compare(Taken(found), truth), 0.9, true);
    Keep("demo-found", picture, found);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    bool ok = true;
    if (argc > 1) {
        for (const Photo& photo : Photos()) ok &= CheckPhoto(photo, argv[1]);
    } else {
        ok = CheckDemo();
    }
    return ok ? 0 : 1;
}
