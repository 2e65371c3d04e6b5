// Where the configuration dialog's controls sit: one table that both dialogs place their controls
// from. Positions and sizes are pixels at 96 DPI, each in the client area of the control's parent;
// the Windows dialog scales them to the DPI of its monitor, the GTK dialog uses them as they are.
// A new control is one more row in kConfigControls (and its name in ConfigItem).
#pragma once
#include <cstddef>
#include <stdexcept>

namespace calmora {

// The dialog's controls. On Windows the numbers are the windows' ids, which the tests find them by.
enum class ConfigItem : int {
    Client = 0,  // the dialog's client area: the parent of the top-level controls
    Panel1 = 100,  // the focusable panel around the preview, the title and the description
    Panel4 = 101,  // the preview's frame
    Panel2 = 102,  // the preview's white ground
    PreviewImage = 103,
    Title = 104,
    Description = 105,
    Panel3 = 110,  // the white panel of the speed and the check boxes
    SpeedLabel = 111,
    SpeedBar = 112,
    Reset = 113,
    Stretch = 115,
    Proportional = 116,
    Sound = 117,
    AutoPreview = 118,
    MonitorsLabel = 122,
    Monitors = 119,  // the drop-down of the Monitors setting
    Ok = 120,
    Cancel = 121,
};

struct LayoutBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

struct ControlPlace {
    ConfigItem Item;
    ConfigItem Parent;
    LayoutBox Box;  // in the parent's client area
};

// The client area, 96 DPI.
inline constexpr int kConfigClientWidth = 397;
inline constexpr int kConfigClientHeight = 322;
// Tahoma's height at 96 DPI as a LOGFONT height: negative, the characters' height without the
// internal leading. The title is the same height in bold.
inline constexpr int kConfigFontHeight = -11;

// Parents come before their children, so the table can be walked in order to make or move them.
inline constexpr ControlPlace kConfigControls[] = {
    {ConfigItem::Panel1, ConfigItem::Client, {9, 11, 280, 306}},
    {ConfigItem::Panel4, ConfigItem::Panel1, {8, 7, 259, 195}},
    {ConfigItem::Panel2, ConfigItem::Panel4, {8, 8, 243, 180}},
    {ConfigItem::PreviewImage, ConfigItem::Panel2, {0, 0, 243, 180}},
    {ConfigItem::Title, ConfigItem::Panel1, {11, 212, 257, 13}},
    {ConfigItem::Description, ConfigItem::Panel1, {12, 233, 251, 54}},
    {ConfigItem::Panel3, ConfigItem::Client, {289, 19, 99, 216}},
    {ConfigItem::SpeedLabel, ConfigItem::Panel3, {33, 6, 30, 13}},
    {ConfigItem::SpeedBar, ConfigItem::Panel3, {5, 25, 88, 20}},
    {ConfigItem::Reset, ConfigItem::Panel3, {23, 51, 56, 19}},
    {ConfigItem::Stretch, ConfigItem::Panel3, {7, 80, 62, 17}},
    {ConfigItem::Proportional, ConfigItem::Panel3, {7, 98, 77, 17}},
    {ConfigItem::Sound, ConfigItem::Panel3, {7, 117, 77, 17}},
    {ConfigItem::AutoPreview, ConfigItem::Panel3, {7, 150, 89, 17}},
    {ConfigItem::MonitorsLabel, ConfigItem::Panel3, {7, 174, 85, 13}},
    {ConfigItem::Monitors, ConfigItem::Panel3, {5, 189, 89, 21}},
    {ConfigItem::Ok, ConfigItem::Client, {300, 250, 75, 25}},
    {ConfigItem::Cancel, ConfigItem::Client, {300, 280, 75, 25}},
};

// Grey levels (0..255) of the dialog's ground and of the panels' own ground.
inline constexpr int kConfigDialogGrey = 240;
struct PanelGround {
    ConfigItem Panel;
    int Grey;
};
inline constexpr PanelGround kConfigPanelGrounds[] = {
    {ConfigItem::Panel1, 240},
    {ConfigItem::Panel4, 248},
    {ConfigItem::Panel2, 255},
    {ConfigItem::Panel3, 255},
};

// A rectangle a panel draws on its ground, bottom first: a one-pixel frame in the pen's grey
// around an inside in the brush's grey (kNoFill: the inside is left as it is).
inline constexpr int kNoFill = -1;
struct LayoutShape {
    ConfigItem Panel;
    LayoutBox Box;  // in the panel's client area
    int Brush;
    int Pen;
};
inline constexpr LayoutShape kConfigShapes[] = {
    {ConfigItem::Panel1, {0, 0, 280, 306}, 240, 240},    // the panel's edge
    {ConfigItem::Panel1, {10, 7, 259, 197}, 232, 224},   // the preview's outer shadow
    {ConfigItem::Panel1, {11, 9, 257, 194}, 232, 208},   // the preview's inner shadow
    {ConfigItem::Panel1, {8, 210, 259, 17}, 255, 208},   // the title's frame
    {ConfigItem::Panel1, {8, 231, 259, 65}, 255, 208},   // the description's frame
    {ConfigItem::Panel4, {0, 0, 259, 195}, 248, 192},    // the preview's frame
    {ConfigItem::Panel3, {0, 0, 99, 216}, 255, 208},     // the panel's frame
    {ConfigItem::Panel3, {5, 142, 89, 1}, kNoFill, 208}, // the line above Auto Preview
    {ConfigItem::Panel3, {5, 170, 89, 1}, kNoFill, 208}, // the line above Monitors
};

// The row of a control; naming one that is not in the table is an error (at compile time when
// the call is a constant expression).
constexpr const ControlPlace& PlaceOf(ConfigItem item) {
    for (const ControlPlace& place : kConfigControls) {
        if (place.Item == item) return place;
    }
    throw std::out_of_range("the control is not in the dialog's layout");
}

// A control's box in the dialog's client area, its parents' offsets added.
constexpr LayoutBox BoxInClient(ConfigItem item) {
    LayoutBox box = PlaceOf(item).Box;
    for (ConfigItem parent = PlaceOf(item).Parent; parent != ConfigItem::Client; parent = PlaceOf(parent).Parent) {
        box.Left += PlaceOf(parent).Box.Left;
        box.Top += PlaceOf(parent).Box.Top;
    }
    return box;
}

// The grey a panel fills itself with (the dialog's grey for a control that is not a panel).
constexpr int GroundOf(ConfigItem panel) {
    for (const PanelGround& ground : kConfigPanelGrounds) {
        if (ground.Panel == panel) return ground.Grey;
    }
    return kConfigDialogGrey;
}

// What a new row must keep: each control once, its parent already placed above it, and every
// panel with a ground or a shape a row of the table.
constexpr bool ConfigLayoutIsConsistent() {
    constexpr auto count = sizeof kConfigControls / sizeof kConfigControls[0];
    for (std::size_t i = 0; i < count; ++i) {
        const ControlPlace& place = kConfigControls[i];
        if (place.Item == ConfigItem::Client) return false;
        bool parentAbove = place.Parent == ConfigItem::Client;
        for (std::size_t j = 0; j < i; ++j) {
            if (kConfigControls[j].Item == place.Item) return false;
            if (kConfigControls[j].Item == place.Parent) parentAbove = true;
        }
        if (!parentAbove) return false;
    }
    const auto known = [](ConfigItem item) {
        for (const ControlPlace& place : kConfigControls) {
            if (place.Item == item) return true;
        }
        return false;
    };
    for (const PanelGround& ground : kConfigPanelGrounds) {
        if (!known(ground.Panel)) return false;
    }
    for (const LayoutShape& shape : kConfigShapes) {
        if (!known(shape.Panel)) return false;
    }
    return true;
}
static_assert(ConfigLayoutIsConsistent(), "a control twice, a parent below its child, or a panel not in the table");

}  // namespace calmora
