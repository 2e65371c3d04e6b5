#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "host/ConfigLayout.h"
#include "host/FConfig.h"

namespace calmora {
namespace {

// The greys a person sees in the dialog at 96 DPI, painted from the layout as the dialogs paint
// it: the dialog's grey, then each panel in table order, its ground and then its shapes (a frame in
// the pen's grey around an inside in the brush's). The preview picture covers its box.
constexpr int kPicture = -1;
class PaintedDialog {
public:
    PaintedDialog() : greys_(static_cast<size_t>(kConfigClientWidth * kConfigClientHeight), GroundOf(ConfigItem::Client)) {
        for (const ControlPlace& place : kConfigControls) {
            const LayoutBox box = BoxInClient(place.Item);
            if (IsPanel(place.Item)) Fill(box, GroundOf(place.Item));
            for (const LayoutShape& shape : kConfigShapes) {
                if (shape.Panel != place.Item) continue;
                const LayoutBox at{box.Left + shape.Box.Left, box.Top + shape.Box.Top, shape.Box.Width, shape.Box.Height};
                if (shape.Brush != kNoFill) Fill(at, shape.Brush);
                Fill({at.Left, at.Top, at.Width, 1}, shape.Pen);
                Fill({at.Left, at.Top + at.Height - 1, at.Width, 1}, shape.Pen);
                Fill({at.Left, at.Top, 1, at.Height}, shape.Pen);
                Fill({at.Left + at.Width - 1, at.Top, 1, at.Height}, shape.Pen);
            }
            if (place.Item == ConfigItem::PreviewImage) Fill(box, kPicture);
        }
    }
    // The grey at a point of the client area; kPicture on the preview picture.
    int At(int x, int y) const { return greys_[static_cast<size_t>(y * kConfigClientWidth + x)]; }

private:
    static bool IsPanel(ConfigItem item) {
        return item == ConfigItem::Panel1 || item == ConfigItem::Panel2 || item == ConfigItem::Panel3 || item == ConfigItem::Panel4;
    }
    void Fill(const LayoutBox& box, int grey) {
        for (int y = std::max(box.Top, 0); y < std::min(box.Top + box.Height, kConfigClientHeight); ++y) {
            for (int x = std::max(box.Left, 0); x < std::min(box.Left + box.Width, kConfigClientWidth); ++x) {
                greys_[static_cast<size_t>(y * kConfigClientWidth + x)] = grey;
            }
        }
    }
    std::vector<int> greys_;
};

TEST(ConfigLayout, ThePreviewIsTheImagesBoxFramedInsideTheClientArea) {
    EXPECT_EQ(TfmCOnfig::kPreviewWidth, 243);
    EXPECT_EQ(TfmCOnfig::kPreviewHeight, 180);
    // 243 x 180 at (25, 26), well inside the 397 x 322 client area.
    const PaintedDialog dialog;
    for (const auto& [x, y] : {std::pair{25, 26}, {267, 26}, {25, 205}, {267, 205}}) {
        EXPECT_EQ(dialog.At(x, y), kPicture) << x << "," << y;
    }
    // The frame's light grey shows on every side of the picture.
    for (const auto& [x, y] : {std::pair{24, 100}, {268, 100}, {100, 25}, {100, 206}}) {
        EXPECT_EQ(dialog.At(x, y), 248) << x << "," << y;
    }
}

TEST(ConfigLayout, BoxesInTheClientAreaAddTheParentsOffsets) {
    // Panel1 (9, 11), Panel4 (8, 7), Panel2 (8, 8), the image (0, 0).
    const LayoutBox image = BoxInClient(ConfigItem::PreviewImage);
    EXPECT_EQ(image.Left, 25);
    EXPECT_EQ(image.Top, 26);
    EXPECT_EQ(image.Width, 243);
    EXPECT_EQ(image.Height, 180);
    const LayoutBox sound = BoxInClient(ConfigItem::Sound);
    EXPECT_EQ(sound.Left, 289 + 7);
    EXPECT_EQ(sound.Top, 19 + 117);
    const LayoutBox ok = BoxInClient(ConfigItem::Ok);
    EXPECT_EQ(ok.Left, 300);
    EXPECT_EQ(ok.Top, 250);
}

TEST(ConfigLayout, EveryControlFitsInItsParent) {
    for (const ControlPlace& place : kConfigControls) {
        const int width = place.Parent == ConfigItem::Client ? kConfigClientWidth : PlaceOf(place.Parent).Box.Width;
        const int height = place.Parent == ConfigItem::Client ? kConfigClientHeight : PlaceOf(place.Parent).Box.Height;
        EXPECT_GE(place.Box.Left, 0) << static_cast<int>(place.Item);
        EXPECT_GE(place.Box.Top, 0) << static_cast<int>(place.Item);
        EXPECT_LE(place.Box.Left + place.Box.Width, width) << static_cast<int>(place.Item);
        EXPECT_LE(place.Box.Top + place.Box.Height, height) << static_cast<int>(place.Item);
    }
    for (const LayoutShape& shape : kConfigShapes) {
        const LayoutBox panel = PlaceOf(shape.Panel).Box;
        EXPECT_LE(shape.Box.Left + shape.Box.Width, panel.Width) << static_cast<int>(shape.Panel);
        EXPECT_LE(shape.Box.Top + shape.Box.Height, panel.Height) << static_cast<int>(shape.Panel);
    }
}

// The greys of the design, each where a person sees it.
TEST(ConfigLayout, ThePanelsShowTheDesignsGreys) {
    const PaintedDialog dialog;
    const struct {
        const char* What;
        int X, Y;
        int Grey;
    } seen[] = {
        {"the dialog's ground", 3, 3, 240},
        {"the ground beside the OK button", 390, 260, 240},
        {"the panel around the preview", 12, 300, 240},
        {"the frame's silver edge", 17, 100, 192},
        {"the frame's inside", 20, 100, 248},
        {"the inner shadow right of the frame", 276, 100, 208},
        {"the outer shadow right of the frame", 277, 100, 224},
        {"the inner shadow below the frame", 100, 213, 208},
        {"the outer shadow below the frame", 100, 214, 224},
        {"the title's frame", 17, 230, 208},
        {"inside the title's frame", 20, 225, 255},
        {"inside the description's frame", 20, 290, 255},
        {"the white panel's frame", 289, 100, 208},
        {"inside the white panel", 291, 100, 255},
        {"the line above Auto Preview", 300, 161, 208},
        {"beside the line above Auto Preview", 292, 161, 255},
    };
    for (const auto& s : seen) EXPECT_EQ(dialog.At(s.X, s.Y), s.Grey) << s.What << " at " << s.X << "," << s.Y;
    // A control that is no panel shows the dialog's ground behind it.
    EXPECT_EQ(GroundOf(ConfigItem::Ok), 240);
}

TEST(ConfigLayout, AControlNotInTheTableIsAnError) {
    EXPECT_THROW(PlaceOf(ConfigItem::Client), std::out_of_range);
}

}  // namespace
}  // namespace calmora
