// The user's choices and their ini file.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/uCommonConst.h"  // the speed table

namespace calmora {

struct UserSettings {
    int32_t Speed = 100;
    bool Stretch = true;
    bool Proportional = false;
    bool Sound = true;
    int32_t Monitors = 1;  // a MonitorsMode
    int32_t OnBattery = 0;  // the Wayland wallpaper on battery: 0 a still frame, 1 moving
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
    // The dialogs show it and their OK writes it. A row for one program alone (the Linux
    // wallpaper's) is neither: the user writes it, and an OK leaves that line as it is.
    bool InDialogs = true;
    // The option flag when it is not "--" and the key in lower case.
    const char* Flag = nullptr;
};

extern const std::array<SettingInfo, 6> SettingsTable;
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
// The user's own settings file in `folder`: the executable's name without its last extension (or
// the whole name when it has none, so that dot-less programs do not share ".ini"), and ".ini".
// Linux keeps every program's settings so ($XDG_CONFIG_HOME/calmora/); Windows in
// %APPDATA%\Calmora\ beside the file next to the program.
std::string UserSettingsFileNameFor(const std::string& executablePath, const std::string& folder);
// The settings path of this program on Linux: $XDG_CONFIG_HOME/calmora/NAME.ini. (Windows takes
// its files from SettingsFilesFor with the user's folder, which only its backend knows.)
std::string SettingsFileName();

// Where a program's settings live. On Windows the file beside the program holds an
// administrator's defaults and, where its folder can be written, the user's choices; a user who
// cannot write there (System32, Program Files) keeps them in a file of their own instead.
struct SettingsFiles {
    std::string Beside;  // the program's file: beside it (Windows) or per user (Linux)
    std::string User;    // the user's own file (%APPDATA%\Calmora\NAME.ini); empty where none
};

// Windows: beside the executable, and the user's file in `userFolder` (empty: none).
SettingsFiles SettingsFilesFor(const std::string& executablePath, const std::string& userFolder);
// The file to read: the user's when it exists, else the one beside.
std::string SettingsFileToRead(const SettingsFiles& files, bool userFileExists);
std::string SettingsFileToRead(const SettingsFiles& files);
// The files a write tries in turn until one takes the settings: the user's alone when it exists;
// else the one beside and, when that cannot be written, the user's.
std::vector<std::string> SettingsFilesToWrite(const SettingsFiles& files, bool userFileExists);

// Missing file, section or value: the defaults.
UserSettings ReadSettings(const std::string& path);
// Writes the table's keys, in table order, changing only their lines (missing ones are added to the
// section) and keeping every other line of the file byte for byte. The file is replaced as a
// whole (ReplaceFileAtomically): a write that fails leaves the old file as it was, and a link is
// written through to its target. Throws SettingsWriteError("Unable to write to <path>") when
// the file cannot be read back or written.
void WriteSettings(const std::string& path, const UserSettings& settings);
// Writes to the files of SettingsFilesToWrite in turn (making the user's folder when it is
// missing) and returns the one that took them. When none can be written, throws the error of the
// last one tried ("Unable to write to <path>").
std::string WriteSettings(const SettingsFiles& files, const UserSettings& settings);

}  // namespace calmora
