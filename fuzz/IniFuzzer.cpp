// The ini reader on any text: IniFile itself (it writes out the text it read), the settings
// reader and writer (a write keeps every other key and reads back what was written), and the
// object records of TAnimObject (what WriteProperties leaves reads back into the same fields).
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "config/Settings.h"
#include "platform/IniFile.h"
#include "scene/uObject.h"

using namespace calmora;
using namespace calmora::fuzz;

namespace {

bool SameObject(const TAnimObject& a, const TAnimObject& b) {
    return a.Width == b.Width && a.Height == b.Height && a.Scaled == b.Scaled && a.Speed == b.Speed &&
           a.OrgRect == b.OrgRect && a.BoundRect == b.BoundRect && a.DisplayRect == b.DisplayRect && a.Motion == b.Motion &&
           a.PosTop == b.PosTop && a.PosLeft == b.PosLeft && a.ObjFacing == b.ObjFacing && a.DisplaySec == b.DisplaySec &&
           a.DisplayDurationType == b.DisplayDurationType && a.DisplayDurationSec == b.DisplayDurationSec &&
           a.DisplayDurationCycle == b.DisplayDurationCycle && a.MotionSpeed == b.MotionSpeed &&
           a.MotionAreaType == b.MotionAreaType && a.Opacity == b.Opacity && a.InitialPos == b.InitialPos &&
           a.InitialDir == b.InitialDir && a.DirFlip == b.DirFlip;
}

bool IsSettingsKey(const std::string& section, const std::string& key) {
    if (!EqualsIgnoreCase(section, kSettingsSection)) return false;
    for (const SettingInfo& info : SettingsTable) {
        if (EqualsIgnoreCase(key, info.Key)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The text the writer produces reads back to the same values, and writes out unchanged.
    IniFile first;
    first.LoadFromText(text);
    const std::string written = first.ToText();
    FUZZ_CHECK(written == text, "an ini text does not write out as it was read");
    IniFile second;
    second.LoadFromText(written);
    FUZZ_CHECK(second.ToText() == written, "a written ini does not write out the same");
    for (const std::string& section : first.SectionNames()) {
        for (const std::string& key : first.KeyNames(section)) {
            FUZZ_CHECK(second.Find(section, key) == first.Find(section, key), "[" + section + "] " + key + " changed on the way");
        }
    }

    // Settings: read any file; writing keeps everything else and reads back.
    const std::string path = ScratchFolder() + "/settings.ini";
    WriteText(path, text);
    const UserSettings read = ReadSettings(path);
    FUZZ_CHECK(read.Speed == first.ReadInteger(kSettingsSection, "Speed", 100), "Speed read differently");
    // Monitors is one of 0 (the primary only), 1 (each monitor, the default) and 2 (spanned).
    const int32_t monitors = first.ReadInteger(kSettingsSection, "Monitors", 1);
    FUZZ_CHECK(read.Monitors == (monitors >= 0 && monitors <= 2 ? monitors : 1), "Monitors read differently");
    UserSettings chosen;
    chosen.Speed = read.Speed == 240 ? 45 : 240;
    chosen.Stretch = !read.Stretch;
    chosen.Proportional = !read.Proportional;
    chosen.Sound = !read.Sound;
    chosen.Monitors = (read.Monitors + 1) % 3;
    WriteSettings(path, chosen);
    const UserSettings back = ReadSettings(path);
    FUZZ_CHECK(back.Speed == chosen.Speed && back.Stretch == chosen.Stretch && back.Proportional == chosen.Proportional &&
                   back.Sound == chosen.Sound && back.Monitors == chosen.Monitors,
               "the settings written do not read back");
    IniFile after;
    FUZZ_CHECK(after.LoadFromFile(path), "the settings file cannot be read back");
    for (const std::string& section : first.SectionNames()) {
        for (const std::string& key : first.KeyNames(section)) {
            if (IsSettingsKey(section, key)) continue;
            FUZZ_CHECK(after.Find(section, key) == first.Find(section, key), "writing the settings changed [" + section + "] " + key);
        }
    }

    // Object records: read any text for two object numbers; the written form reads back.
    for (int32_t index : {0, 3}) {
        TAnimObject object;
        object.Index = index;
        object.ReadProperties(text);
        object.WriteProperties();
        TAnimObject copy;
        copy.Index = index;
        copy.ReadProperties(object.Ini->ToText());
        FUZZ_CHECK(SameObject(object, copy), "an object record does not read back");
    }
    return 0;
}
