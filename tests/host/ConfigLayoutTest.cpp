#include <gtest/gtest.h>

#include "host/ConfigLayout.h"
#include "host/FConfig.h"

namespace calmora {
namespace {

TEST(ConfigLayout, ThePreviewSizeIsTheImagesBox) {
    EXPECT_EQ(TfmCOnfig::kPreviewWidth, 243);
    EXPECT_EQ(TfmCOnfig::kPreviewHeight, 180);
    EXPECT_EQ(PlaceOf(ConfigItem::PreviewImage).Box.Width, TfmCOnfig::kPreviewWidth);
    EXPECT_EQ(PlaceOf(ConfigItem::PreviewImage).Box.Height, TfmCOnfig::kPreviewHeight);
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

TEST(ConfigLayout, PanelsHaveTheirGround) {
    EXPECT_EQ(GroundOf(ConfigItem::Panel1), 240);
    EXPECT_EQ(GroundOf(ConfigItem::Panel4), 248);
    EXPECT_EQ(GroundOf(ConfigItem::Panel2), 255);
    EXPECT_EQ(GroundOf(ConfigItem::Panel3), 255);
    EXPECT_EQ(GroundOf(ConfigItem::Ok), kConfigDialogGrey);
}

TEST(ConfigLayout, AControlNotInTheTableIsAnError) {
    EXPECT_THROW(PlaceOf(ConfigItem::Client), std::out_of_range);
}

}  // namespace
}  // namespace calmora
