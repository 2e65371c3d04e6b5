/*
 * Makes command-line flags, one-run overrides and XScreenSaver's dialog description out of the
 * settings table. TakeSettingFlag stores a parsed value in Values and marks the row in Given,
 * which shares its index with SettingsTable. SetUnlessGiven marks rows in the same way, and
 * ApplyOverrides then copies only the marked ones over the stored settings, so it has to come
 * last.
 */
#include "config/OptionFlags.h"

#include <cctype>
#include <cstdint>

namespace calmora {

UserSettings ApplyOverrides(UserSettings settings, const SettingsOverrides& overrides) {
    for (size_t k = 0; k < SettingsTable.size(); ++k) {
        if (!overrides.Given[k]) continue;
        const SettingInfo& info = SettingsTable[k];
        // Kind decides which member pointer is followed, because the other one is null in the
        // table. Integers and choices share IntField.
        if (info.Kind != SettingKind::Boolean) {
            settings.*info.IntField = overrides.Values.*info.IntField;
        } else {
            settings.*info.BoolField = overrides.Values.*info.BoolField;
        }
    }
    return settings;
}

void SetUnlessGiven(SettingsOverrides& overrides, bool UserSettings::*field, bool value) {
    for (size_t k = 0; k < SettingsTable.size(); ++k) {
        // Integer and choice rows hold a null BoolField, so they do not match a real switch.
        // Marking the row below is what lets this value win over the one from the file.
        if (SettingsTable[k].BoolField != field || overrides.Given[k]) continue;
        overrides.Values.*field = value;
        overrides.Given[k] = true;
    }
}

std::string FlagOf(const SettingInfo& info) {
    // The row's own flag comes first: OnBattery gives "--on-battery", where the lowered key would
    // give "--onbattery".
    if (info.Flag != nullptr) return info.Flag;
    std::string flag = "--";
    // The cast matters because std::tolower is undefined for negative values other than EOF.
    for (const char* c = info.Key; *c != '\0'; ++c) flag += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return flag;
}

FlagResult TakeSettingFlag(const std::vector<std::string>& args, size_t& i, SettingsOverrides& overrides,
                            std::string& error) {
    const std::string& a = args[i];
    for (size_t k = 0; k < SettingsTable.size(); ++k) {
        const SettingInfo& info = SettingsTable[k];
        const std::string flag = FlagOf(info);
        if (info.Kind == SettingKind::Boolean) {
            // The substr drops the leading dashes, so "--stretch" also answers to "--no-stretch".
            // A flag given twice overwrites its earlier value, so the last one counts.
            if (a != flag && a != "--no-" + flag.substr(2)) continue;
            overrides.Values.*info.BoolField = a == flag;
            overrides.Given[k] = true;
            return FlagResult::Taken;
        }
        if (a != flag) continue;
        if (i + 1 >= args.size()) {
            error = flag + " needs a value";
            return FlagResult::Error;
        }
        // Moves i onto the value, so a caller that then steps i by one lands on the next option.
        const std::string& v = args[++i];
        // Nine digits reach 999999999, which fits int32_t, while ten could overflow it. A sign is
        // not a digit, so "-5" is refused.
        bool digits = !v.empty() && v.size() <= 9;
        int32_t value = 0;
        for (const char c : v) {
            if (c < '0' || c > '9') digits = false;
            if (digits) value = value * 10 + (c - '0');
        }
        if (!digits) {
            error = flag + " needs a whole number, not '" + v + "'";
            return FlagResult::Error;
        }
        // Only a choice is held to its range: "--monitors 3" fails with "needs 0 to 2", while
        // "--speed 900" is taken although the slider ends at 500.
        if (info.Kind == SettingKind::Choice && (value < info.Min || value > info.Max)) {
            error = flag + " needs " + std::to_string(info.Min) + " to " + std::to_string(info.Max) + ", not '" + v + "'";
            return FlagResult::Error;
        }
        overrides.Values.*info.IntField = value;
        overrides.Given[k] = true;
        return FlagResult::Taken;
    }
    // Here i and the overrides are unchanged, so the caller can try the argument as something
    // else.
    return FlagResult::NotAFlag;
}

namespace {

// Text for an XML attribute or element. The file declares ISO-8859-1 (as XScreenSaver's own do),
// so a character beyond ASCII, given in UTF-8, is written as a character reference.
std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // The lead byte gives the sequence length; 0 marks a continuation byte standing where
            // a character should start.
            const size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
            // Keeps the payload bits of the lead byte, and each further byte adds six. C3 A9 gives
            // 3, then 3 * 64 + 41 = 233, written as "&#233;".
            uint32_t code = length == 4 ? byte & 0x07u : length == 3 ? byte & 0x0Fu : byte & 0x1Fu;
            bool valid = length != 0 && i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k) {
                const auto next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                code = code << 6 | (next & 0x3Fu);
            }
            if (!valid) {
                // Only this one byte is replaced, and decoding resumes at the next.
                out += '?';
                continue;
            }
            out += "&#" + std::to_string(code) + ";";
            // The loop's own increment steps over the remaining byte.
            i += length - 1;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

std::string XScreenSaverOptionFile(const std::string& command) {
    return XScreenSaverOptionFile(command, "Calmora: " + command,
                                  "Water that ripples in a still picture, with snow, rain and sound: a Calmora scene appended to\n"
                                  "calmora-player.");
}

std::string XScreenSaverOptionFile(const std::string& command, const std::string& label, const std::string& description) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<!-- XScreenSaver's settings dialog for a Calmora scene player, written by the player itself\n"
        "     from its table of settings. Install it as NAME.xml in the daemon's folder of hack\n"
        "     descriptions (Debian: /usr/share/xscreensaver/config/), NAME being the player's name. -->\n"
        "<screensaver name=\"" + XmlEscaped(command) + "\" _label=\"" + XmlEscaped(label) + "\">\n"
        "  <command arg=\"--root\"/>\n";
    for (const SettingInfo& info : SettingsTable) {
        // Both choice rows are left out here, so the last two branches see switches only. A choice
        // let through would be written as a checkbox.
        if (!info.InOptionFile) continue;
        const std::string flag = FlagOf(info);
        const std::string id = flag.substr(2);
        if (info.Kind == SettingKind::Integer) {
            // XScreenSaver puts the slider's value in place of the percent sign.
            xml += "  <number id=\"" + id + "\" type=\"slider\" arg=\"" + flag + " %\" _label=\"" + info.Label +
                   "\" low=\"" + std::to_string(info.Min) + "\" high=\"" + std::to_string(info.Max) +
                   "\" default=\"" + std::to_string(info.Default) + "\"/>\n";
        } else if (info.Default != 0) {
            // On unless unchecked: only unchecking passes a flag.
            xml += "  <boolean id=\"" + id + "\" _label=\"" + info.Label + "\" arg-unset=\"--no-" + id + "\"/>\n";
        } else {
            xml += "  <boolean id=\"" + id + "\" _label=\"" + info.Label + "\" arg-set=\"" + flag + "\"/>\n";
        }
    }
    // The frame rate switch has no row in the table, so it is added by hand.
    xml +=
        "  <boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"-fps\"/>\n"
        "  <_description>\n" + XmlEscaped(description) + "\n"
        "  </_description>\n"
        "</screensaver>\n";
    return xml;
}

}  // namespace calmora
