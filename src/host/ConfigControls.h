// The configuration dialog's controls as a person meets them: what each one says, the order the
// Tab key visits them, and which setting each check box shows. Both dialogs make their controls
// from these tables and the layout (ConfigLayout.h), and the dialog's logic reads and writes the
// settings through them; only how a control is made is each backend's own.
#pragma once
#include <string>

#include "config/Settings.h"
#include "host/ConfigLayout.h"
#include "host/ConfigView.h"

namespace calmora {

// What the dialog's controls show, as the logic keeps it (the view mirrors it).
struct ConfigControls {
    int SpeedPosition = 0;
    bool Stretch = false;
    bool Proportional = false;
    bool ProportionalEnabled = true;
    bool Sound = false;
    bool AutoPreview = false;
    int Monitors = 1;
    bool TimerOn = false;
    std::string Title = "Title";
    std::string Description = "Description";
};

struct CheckControl {
    ConfigCheck Check;
    ConfigItem Item;
    bool ConfigControls::*State;
    // The row of the settings table the box shows (its label is the caption); nullptr for a box
    // of the dialog's own, which says Caption.
    const char* SettingKey;
    const char* Caption;
    const char* Name;  // the control's name, by which the dialog tests find it
};
inline constexpr CheckControl kConfigChecks[] = {
    {ConfigCheck::Stretch, ConfigItem::Stretch, &ConfigControls::Stretch, "Stretch", nullptr, "Stretch"},
    {ConfigCheck::Proportional, ConfigItem::Proportional, &ConfigControls::Proportional, "Proportional", nullptr, "Proportional"},
    {ConfigCheck::Sound, ConfigItem::Sound, &ConfigControls::Sound, "Sound", nullptr, "Sound"},
    {ConfigCheck::AutoPreview, ConfigItem::AutoPreview, &ConfigControls::AutoPreview, nullptr, "Auto Preview", "AutoPreview"},
};

// The controls that show a fixed text.
struct ControlCaption {
    ConfigItem Item;
    const char* Caption;
};
inline constexpr ControlCaption kConfigCaptions[] = {
    {ConfigItem::Title, "Title"}, {ConfigItem::Description, "Description"}, {ConfigItem::SpeedLabel, "Speed"},
    {ConfigItem::Reset, "Reset"}, {ConfigItem::Ok, "OK"},                   {ConfigItem::Cancel, "Cancel"},
};

// The dialog's caption.
inline constexpr const char* kConfigCaption = "Configuration";

// The order the Tab key visits the controls that take the keyboard focus (Reset, a tool button,
// never does).
inline constexpr ConfigItem kConfigTabOrder[] = {
    ConfigItem::Panel1,       ConfigItem::Stretch,  ConfigItem::AutoPreview, ConfigItem::Sound, ConfigItem::Proportional,
    ConfigItem::SpeedBar,     ConfigItem::Monitors, ConfigItem::Ok,          ConfigItem::Cancel,
};

// The drop-down of a choice setting and its label.
struct ChoiceControl {
    ConfigChoice Choice;
    ConfigItem Item;
    ConfigItem LabelItem;
    int ConfigControls::*State;
    const char* SettingKey;
};
inline constexpr ChoiceControl kConfigChoices[] = {
    {ConfigChoice::Monitors, ConfigItem::Monitors, ConfigItem::MonitorsLabel, &ConfigControls::Monitors, "Monitors"},
};

const CheckControl& CheckOf(ConfigCheck check);
// The check box that is `item`; nullptr when it is none.
const CheckControl* CheckAt(ConfigItem item);
const ChoiceControl& ChoiceOf(ConfigChoice choice);
// What a control says: a check box its setting's label (or its own caption), a drop-down's label
// its setting's label, the others their row of kConfigCaptions; "" for a control without text.
// The text lives as long as the program.
const char* CaptionOf(ConfigItem item);

}  // namespace calmora
