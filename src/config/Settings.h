// The user's four choices, their ini file and the speed table.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace calmora {

// Speed percentages of the dialog's 21 track-bar positions and of the weather's SpeedIndex.
constexpr std::array<int32_t, 21> SpeedTable = {10, 20, 30, 45, 50, 60, 70, 75, 80, 90, 100,
                                                120, 140, 160, 180, 200, 220, 240, 360, 480, 500};
constexpr int kNeutralSpeedIndex = 10;

// A SpeedIndex from a scene file is trusted by nobody: out-of-range values take the nearest end.
inline int32_t SpeedTableAt(int32_t index) {
    if (index < 0) index = 0;
    if (index > 20) index = 20;
    return SpeedTable[static_cast<size_t>(index)];
}

struct TSettings {
    int32_t Speed = 100;
    bool Stretch = true;
    bool Proportional = false;
    bool Sound = true;
};

enum class TSettingKind { Integer, Boolean };

// One row per setting: the ini reader and writer, the dialogs and the option flags all use it.
struct TSettingInfo {
    const char* Key;
    TSettingKind Kind;
    int32_t Default;
    int32_t Min;  // range offered to the user (integers)
    int32_t Max;
    const char* Label;
    int32_t TSettings::*IntField;
    bool TSettings::*BoolField;
};

extern const std::array<TSettingInfo, 4> SettingsTable;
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
TSettings ReadSettings(const std::string& path);
// Writes the four keys, in table order, keeping everything else in the file. Throws
// SettingsWriteError("Unable to write to <path>") when the file cannot be written.
void WriteSettings(const std::string& path, const TSettings& settings);

}  // namespace calmora
