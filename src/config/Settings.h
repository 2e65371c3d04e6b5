// The user's four choices and their ini file.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "scene/uCommonConst.h"  // the speed table

namespace calmora {

struct UserSettings {
    int32_t Speed = 100;
    bool Stretch = true;
    bool Proportional = false;
    bool Sound = true;
};

enum class SettingKind { Integer, Boolean };

// One row per setting: the ini reader and writer, the dialogs and the option flags all use it.
struct SettingInfo {
    const char* Key;
    SettingKind Kind;
    int32_t Default;
    int32_t Min;  // range offered to the user (integers)
    int32_t Max;
    const char* Label;
    int32_t UserSettings::*IntField;
    bool UserSettings::*BoolField;
};

extern const std::array<SettingInfo, 4> SettingsTable;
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
// Writes the four keys, in table order, changing only their lines (missing ones are added to the
// section) and keeping every other line of the file byte for byte. The file is replaced as a
// whole (ReplaceFileAtomically): a write that fails leaves the old file as it was, and a link is
// written through to its target. Throws SettingsWriteError("Unable to write to <path>") when
// the file cannot be read back or written.
void WriteSettings(const std::string& path, const UserSettings& settings);

}  // namespace calmora
