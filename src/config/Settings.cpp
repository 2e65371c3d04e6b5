/*
 * Defines the settings table, works out where the ini file lives, and reads and writes it.
 * SettingsFilesFor pairs the file beside the program with the user's own; SettingsFileToRead picks
 * one of them, and SettingsFilesToWrite lists the candidates that the last WriteSettings tries in
 * order. Reading and writing both walk the table, so a new row needs no code of its own there.
 */
#include "config/Settings.h"

#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace calmora {

namespace {
constexpr std::array<const char*, 3> kMonitorsChoices = {"Primary only", "Each monitor", "Span all"};
constexpr std::array<const char*, 2> kOnBatteryChoices = {"a still frame", "moving"};
}  // namespace

// Each row sets just the member pointer its Kind calls for and leaves the other null; readers go
// by Kind without testing the pointer. The row count is repeated in the header's declaration.
const std::array<SettingInfo, 6> SettingsTable = {{
    {"Speed", SettingKind::Integer, 100, 10, 500, "Speed", &UserSettings::Speed, nullptr},
    {"Stretch", SettingKind::Boolean, 1, 0, 1, "Stretch", nullptr, &UserSettings::Stretch},
    {"Proportional", SettingKind::Boolean, 0, 0, 1, "Proportional", nullptr, &UserSettings::Proportional},
    {"Sound", SettingKind::Boolean, 1, 0, 1, "Sound", nullptr, &UserSettings::Sound},
    {"Monitors", SettingKind::Choice, 1, 0, 2, "Monitors", &UserSettings::Monitors, nullptr, kMonitorsChoices, false},
    {"OnBattery", SettingKind::Choice, 0, 0, 1, "The wallpaper on battery", &UserSettings::OnBattery, nullptr, kOnBatteryChoices,
     false, false, "--on-battery"},
}};

// The key must match in case as well.
const SettingInfo& SettingOf(const std::string& key) {
    for (const SettingInfo& info : SettingsTable) {
        if (key == info.Key) return info;
    }
    throw std::out_of_range("no setting " + key);
}

std::string SettingsFileNameFor(const std::string& executablePath) {
    const std::string folder = FolderOf(executablePath);
    const std::string name = NameOf(executablePath);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "show.v2.scr" becomes "show.v2.ini".
    const std::string kept = dot == std::string::npos ? std::string() : name.substr(0, dot);
    return folder + kept + ".ini";
}

std::string UserSettingsFileNameFor(const std::string& executablePath, const std::string& folder) {
    const std::string name = NameOf(executablePath);
    const size_t dot = name.rfind('.');
    // A dot in first place does not count as an extension, so ".show" becomes ".show.ini" and not
    // ".ini".
    const std::string kept = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return folder + kept + ".ini";
}

std::string SettingsFileName() {
    return SettingsBesideProgram() ? SettingsFileNameFor(ExecutablePath())
                                   : UserSettingsFileNameFor(ExecutablePath(), ConfigFolder());
}

SettingsFiles SettingsFilesFor(const std::string& executablePath, const std::string& userFolder) {
    SettingsFiles files;
    files.Beside = SettingsFileNameFor(executablePath);
    if (!userFolder.empty()) {
        const char last = userFolder.back();
        // Without the separator, "D:\Data" would run into the next name as "D:\DataCalmora\".
        const std::string folder = last == '\\' || last == '/' ? userFolder : userFolder + "\\";
        files.User = UserSettingsFileNameFor(executablePath, folder + "Calmora\\");
    }
    return files;
}

std::string SettingsFileToRead(const SettingsFiles& files, bool userFileExists) {
    return !files.User.empty() && userFileExists ? files.User : files.Beside;
}

std::string SettingsFileToRead(const SettingsFiles& files) {
    return SettingsFileToRead(files, !files.User.empty() && FileExists(files.User));
}

std::vector<std::string> SettingsFilesToWrite(const SettingsFiles& files, bool userFileExists) {
    if (files.User.empty()) return {files.Beside};
    // Reading prefers the user's file once it exists, so settings written beside the program would
    // not be seen on the next read.
    if (userFileExists) return {files.User};
    return {files.Beside, files.User};
}

UserSettings ReadSettings(const std::string& path) {
    IniFile ini;
    ini.LoadFromFile(path);
    UserSettings settings;
    for (const SettingInfo& info : SettingsTable) {
        if (info.Kind == SettingKind::Integer) {
            settings.*info.IntField = ini.ReadInteger(kSettingsSection, info.Key, info.Default);
        } else if (info.Kind == SettingKind::Choice) {
            const int32_t value = ini.ReadInteger(kSettingsSection, info.Key, info.Default);
            // Monitors=7 lies outside 0..2 and reads as 1. The integer branch above has no such
            // check, so Speed=900 is not replaced by the default.
            settings.*info.IntField = value >= info.Min && value <= info.Max ? value : info.Default;
        } else {
            settings.*info.BoolField = ini.ReadBool(kSettingsSection, info.Key, info.Default != 0);
        }
    }
    return settings;
}

void WriteSettings(const std::string& path, const UserSettings& settings) {
    IniFile ini;
    const std::string error = "Unable to write to " + path;
    // A file that is there but cannot be read would be replaced by our keys alone: the
    // user's other lines would be lost, so it is left as it is.
    if (!ini.LoadFromFile(path) && FileExists(path)) throw SettingsWriteError(error);
    for (const SettingInfo& info : SettingsTable) {
        if (!info.InDialogs) continue;
        if (info.Kind != SettingKind::Boolean) {
            ini.WriteInteger(kSettingsSection, info.Key, settings.*info.IntField);
        } else {
            ini.WriteBool(kSettingsSection, info.Key, settings.*info.BoolField);
        }
    }
    if (!ini.SaveToFile(path)) throw SettingsWriteError(error);
}

}  // namespace calmora

namespace calmora {

std::string WriteSettings(const SettingsFiles& files, const UserSettings& settings) {
    // Existence is looked up once, before the loop can create the file.
    const std::vector<std::string> paths = SettingsFilesToWrite(files, !files.User.empty() && FileExists(files.User));
    for (size_t i = 0; i < paths.size(); ++i) {
        try {
            // The folder is made only when the user's file has its turn, so none appears if the
            // file beside the program takes the settings.
            if (paths[i] == files.User) MakeFolders(FolderOf(files.User));
            WriteSettings(paths[i], settings);
            return paths[i];
        } catch (const SettingsWriteError&) {
            // Only a SettingsWriteError leads on to the next path; any other exception leaves at
            // once.
            if (i + 1 == paths.size()) throw;
        }
    }
    // The list holds at least one path, so the loop has already returned or rethrown before this
    // point.
    throw SettingsWriteError("Unable to write to " + files.Beside);
}

}  // namespace calmora
