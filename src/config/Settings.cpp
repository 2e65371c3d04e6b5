#include "config/Settings.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace calmora {

const std::array<TSettingInfo, 4> SettingsTable = {{
    {"Speed", TSettingKind::Integer, 100, 10, 500, "Speed", &TSettings::Speed, nullptr},
    {"Stretch", TSettingKind::Boolean, 1, 0, 1, "Stretch", nullptr, &TSettings::Stretch},
    {"Proportional", TSettingKind::Boolean, 0, 0, 1, "Proportional", nullptr, &TSettings::Proportional},
    {"Sound", TSettingKind::Boolean, 1, 0, 1, "Sound", nullptr, &TSettings::Sound},
}};

std::string SettingsFileNameFor(const std::string& executablePath) {
    const std::string folder = FolderOf(executablePath);
    const std::string name = NameOf(executablePath);
    const size_t dot = name.rfind('.');
    const std::string kept = dot == std::string::npos ? std::string() : name.substr(0, dot);
    return folder + kept + ".ini";
}

std::string LinuxSettingsFileNameFor(const std::string& executablePath, const std::string& configFolder) {
    const std::string name = NameOf(executablePath);
    const size_t dot = name.rfind('.');
    const std::string kept = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return configFolder + kept + ".ini";
}

std::string SettingsFileName() {
#ifdef _WIN32
    return SettingsFileNameFor(ExecutablePath());
#else
    return LinuxSettingsFileNameFor(ExecutablePath(), ConfigFolder());
#endif
}

TSettings ReadSettings(const std::string& path) {
    IniFile ini;
    ini.LoadFromFile(path);
    TSettings settings;
    for (const TSettingInfo& info : SettingsTable) {
        if (info.Kind == TSettingKind::Integer) {
            settings.*info.IntField = ini.ReadInteger(kSettingsSection, info.Key, info.Default);
        } else {
            settings.*info.BoolField = ini.ReadBool(kSettingsSection, info.Key, info.Default != 0);
        }
    }
    return settings;
}

void WriteSettings(const std::string& path, const TSettings& settings) {
    IniFile ini;
    ini.LoadFromFile(path);
    for (const TSettingInfo& info : SettingsTable) {
        if (info.Kind == TSettingKind::Integer) {
            ini.WriteInteger(kSettingsSection, info.Key, settings.*info.IntField);
        } else {
            ini.WriteBool(kSettingsSection, info.Key, settings.*info.BoolField);
        }
    }
    if (!ini.SaveToFile(path)) throw SettingsWriteError("Unable to write to " + path);
}

}  // namespace calmora
