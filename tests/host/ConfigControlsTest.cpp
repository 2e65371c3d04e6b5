// The dialog's texts, Tab order and check boxes, as both dialogs make them from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/ConfigControls.h"

namespace calmora {
namespace {

TEST(ConfigControls, EachControlSaysWhatAPersonReads) {
    const struct {
        ConfigItem Item;
        std::string Caption;
    } cases[] = {
        {ConfigItem::Stretch, "Stretch"},        {ConfigItem::Proportional, "Proportional"},
        {ConfigItem::Sound, "Sound"},            {ConfigItem::AutoPreview, "Auto Preview"},
        {ConfigItem::MonitorsLabel, "Monitors"}, {ConfigItem::SpeedLabel, "Speed"},
        {ConfigItem::Reset, "Reset"},            {ConfigItem::Ok, "OK"},
        {ConfigItem::Cancel, "Cancel"},          {ConfigItem::Title, "Title"},
        {ConfigItem::Description, "Description"}, {ConfigItem::Panel3, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptionOf(c.Item), c.Caption) << static_cast<int>(c.Item);
}

TEST(ConfigControls, TabVisitsEveryControlThatTakesTheFocusOnceInTheFormsOrder) {
    // Copied into a vector so that one comparison covers both length and order: a missing, extra
    // or swapped stop fails.
    const std::vector<ConfigItem> order(std::begin(kConfigTabOrder), std::end(kConfigTabOrder));
    const std::vector<ConfigItem> expected = {ConfigItem::Panel1,      ConfigItem::Stretch,  ConfigItem::AutoPreview,
                                              ConfigItem::Sound,       ConfigItem::Proportional, ConfigItem::SpeedBar,
                                              ConfigItem::Monitors,    ConfigItem::Ok,       ConfigItem::Cancel};
    EXPECT_EQ(order, expected);
    // The list above is written by hand; this loop ties the Tab order to the check box table, so a
    // row added there without a Tab stop fails, and the message names it.
    for (const CheckControl& check : kConfigChecks) {
        EXPECT_EQ(std::count(order.begin(), order.end(), check.Item), 1) << check.Name;
    }
}

TEST(ConfigControls, EveryCheckBoxOfTheViewHasOneRowAndASettingOrACaption) {
    for (const ConfigCheck box : {ConfigCheck::Stretch, ConfigCheck::Proportional, ConfigCheck::Sound, ConfigCheck::AutoPreview}) {
        const CheckControl& row = CheckOf(box);
        // Addresses are compared: the lookup by item must lead back to the same row that the box
        // gave, so two boxes cannot share an item.
        EXPECT_EQ(CheckAt(row.Item), &row);
        // Not-equal on two bools is an exclusive or: a row with both a key and a caption fails,
        // and so does one with neither.
        EXPECT_NE(row.SettingKey == nullptr, row.Caption == nullptr) << row.Name;
        if (row.SettingKey != nullptr) EXPECT_NE(SettingOf(row.SettingKey).BoolField, nullptr) << row.Name;
    }
    // An item that is no check box gives null instead of a row.
    EXPECT_EQ(CheckAt(ConfigItem::Ok), nullptr);
    EXPECT_NE(SettingOf(ChoiceOf(ConfigChoice::Monitors).SettingKey).IntField, nullptr);
}

}  // namespace
}  // namespace calmora
