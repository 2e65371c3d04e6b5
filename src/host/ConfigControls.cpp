/*
 * Searches the dialog's constant tables row by row. References and pointers to rows point into
 * those tables; CheckOf and ChoiceOf throw for a missing row, while CheckAt returns nullptr.
 */
#include "host/ConfigControls.h"

#include <stdexcept>

namespace calmora {

const CheckControl& CheckOf(ConfigCheck check) {
    for (const CheckControl& c : kConfigChecks) {
        if (c.Check == check) return c;
    }
    throw std::out_of_range("the check box is not in the dialog's table");
}

const CheckControl* CheckAt(ConfigItem item) {
    for (const CheckControl& c : kConfigChecks) {
        if (c.Item == item) return &c;
    }
    return nullptr;
}

const ChoiceControl& ChoiceOf(ConfigChoice choice) {
    for (const ChoiceControl& c : kConfigChoices) {
        if (c.Choice == choice) return c;
    }
    throw std::out_of_range("the drop-down is not in the dialog's table");
}

const char* CaptionOf(ConfigItem item) {
    // AutoPreview has no SettingKey, so it says its own Caption.
    if (const CheckControl* check = CheckAt(item)) return check->SettingKey != nullptr ? SettingOf(check->SettingKey).Label : check->Caption;
    for (const ChoiceControl& c : kConfigChoices) {
        // Only the label item matches: MonitorsLabel gets the setting's label, while the drop-down
        // Monitors falls through to the empty text.
        if (c.LabelItem == item) return SettingOf(c.SettingKey).Label;
    }
    for (const ControlCaption& c : kConfigCaptions) {
        if (c.Item == item) return c.Caption;
    }
    return "";
}

}  // namespace calmora
