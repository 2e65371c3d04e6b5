// The user's choices and their ini file.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

#include "scene/uCommonConst.h"  // the speed table

namespace calmora {

struct UserSettings {
    int32_t Speed = 100;
    bool Stretch = true;
    bool Proportional = false;
    bool Sound = true;
    int32_t Monitors = 1;  // a MonitorsMode
};

// What the full-screen show does with the monitors beyond the primary one.
enum class MonitorsMode : int32_t {
    PrimaryOnly = 0,  // the scene on the primary monitor, the others black
    EachFitted = 1,   // the scene on every monitor, each fitted to its own size
    Spanned = 2,      // one scene over the bounding box of all monitors
};

// Integer: a number in Min..Max. Boolean: on or off. Choice: one of Min..Max, each with a label
// (Choices[value - Min]); a value outside them reads as the default.
enum class SettingKind { Integer, Boolean, Choice };

// One row per setting: the ini reader and writer, the dialogs and the option flags all use it.
struct SettingInfo {
    const char* Key;
    SettingKind Kind;
    int32_t Default;
    int32_t Min;  // range offered to the user (integers)
    int32_t Max;
    const char* Label;
    int32_t UserSettings::*IntField;  // integers and choices
    bool UserSettings::*BoolField;
    std::span<const char* const> Choices = {};  // the labels of a choice, from Min on
    // XScreenSaver runs one hack per screen: a setting about the monitors means nothing there.
    bool InOptionFile = true;
};

extern const std::array<SettingInfo, 5> SettingsTable;
// The row of a key; throws std::out_of_range for a key that is not in the table.
const SettingInfo& SettingOf(const std::string& key);
constexpr char kSettingsSection[] = "Config";

class SettingsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings path for an executable: its folder, its name without the last extension, ".ini"
// (a name without a dot gives ".ini"). This is the Windows rule.
std::string SettingsFileNameFor(const std::string& executablePath);
// The settings path of this program: beside the executable on Windows; on Linux
// $XDG_CONFIG_HOME/calmora/NAME.ini, NAME being the executable's name without its last extension
// (or the whole name when it has none).
std::string SettingsFileName();
std::string LinuxSettingsFileNameFor(const std::string& executablePath, const std::string& configFolder);

// Missing file, section or value: the defaults.
UserSettings ReadSettings(const std::string& path);
// Writes the table's keys, in table order, changing only their lines (missing ones are added to the
// section) and keeping every other line of the file byte for byte. The file is replaced as a
// whole (ReplaceFileAtomically): a write that fails leaves the old file as it was, and a link is
// written through to its target. Throws SettingsWriteError("Unable to write to <path>") when
// the file cannot be read back or written.
void WriteSettings(const std::string& path, const UserSettings& settings);

}  // namespace calmora
