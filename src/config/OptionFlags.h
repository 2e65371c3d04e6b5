// The settings as command-line flags and as XScreenSaver's option file, both made from the one
// table of settings: "--speed N" for an integer, "--stretch" / "--no-stretch" for a switch.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "config/Settings.h"

namespace calmora {

// Values given on the command line for one run; a setting not given keeps the file's value.
struct SettingsOverrides {
    UserSettings Values;
    std::array<bool, SettingsTable.size()> Given{};
};

// The file's settings with the given overrides applied.
UserSettings ApplyOverrides(UserSettings settings, const SettingsOverrides& overrides);

// A switch's value for this run unless a flag gave it (the wallpaper's sound is off unless asked for).
void SetUnlessGiven(SettingsOverrides& overrides, bool UserSettings::*field, bool value);

// "--speed", "--stretch", ... (the key in lower case).
std::string FlagOf(const SettingInfo& info);

enum class FlagResult { NotAFlag, Taken, Error };
// Takes args[i] (and its value) when it is a setting flag; `error` says what is wrong.
FlagResult TakeSettingFlag(const std::vector<std::string>& args, size_t& i, SettingsOverrides& overrides,
                            std::string& error);

// XScreenSaver's description of the player's options (calmora.xml), for a player installed as
// `command`.
std::string XScreenSaverOptionFile(const std::string& command);
// The same with the dialog's title and description given (UTF-8 text; escaped here).
std::string XScreenSaverOptionFile(const std::string& command, const std::string& label, const std::string& description);

}  // namespace calmora
