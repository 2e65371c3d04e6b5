#include "platform/IniFile.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/FileSystem.h"

namespace calmora {
namespace {

std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

std::optional<int32_t> ParseIniInteger(const std::string& raw) {
    const std::string text = Trim(raw);
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        int digit;
        if (std::isdigit(c)) digit = c - '0';
        else if (base == 16 && std::isxdigit(c)) digit = std::tolower(c) - 'a' + 10;
        else return std::nullopt;
        value = value * base + digit;
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (base == 16 && !negative) {
        // Hexadecimal covers the full 32-bit pattern, as 0xFFFFFFFF is -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

void IniFile::LoadFromText(const std::string& text) {
    sections_.clear();
    sections_.push_back(Section{{}, {}, false});
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = Trim(line);
        if (t.empty()) continue;
        if (t.front() == '[' && t.back() == ']') {
            sections_.push_back(Section{Trim(t.substr(1, t.size() - 2)), {}, true});
            continue;
        }
        if (t.front() == ';') {
            sections_.back().Entries.push_back(Entry{"", t, true});
            continue;
        }
        const size_t eq = t.find('=');
        if (eq == std::string::npos) {
            sections_.back().Entries.push_back(Entry{"", t, true});
            continue;
        }
        sections_.back().Entries.push_back(Entry{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), false});
    }
    if (sections_.front().Entries.empty()) sections_.erase(sections_.begin());
}

bool IniFile::LoadFromFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        sections_.clear();
        return false;
    }
    LoadFromText(text);
    return true;
}

std::string IniFile::ToText() const {
    std::string out;
    for (const Section& s : sections_) {
        if (s.HasHeader) {
            if (!out.empty()) out += "\r\n";
            out += "[" + s.Name + "]\r\n";
        }
        for (const Entry& e : s.Entries) {
            out += e.IsComment ? e.Value : e.Key + "=" + e.Value;
            out += "\r\n";
        }
    }
    return out;
}

bool IniFile::SaveToFile(const std::string& path) const {
    return WriteWholeFile(path, ToText());
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    for (const Section& s : sections_) {
        if (EqualsIgnoreCase(s.Name, name)) return &s;
    }
    return nullptr;
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
    for (Section& s : sections_) {
        if (EqualsIgnoreCase(s.Name, name)) return &s;
    }
    return nullptr;
}

bool IniFile::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
    const Section* s = FindSection(section);
    if (s == nullptr) return std::nullopt;
    for (const Entry& e : s->Entries) {
        if (!e.IsComment && EqualsIgnoreCase(e.Key, key)) return e.Value;
    }
    return std::nullopt;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    return Find(section, key).value_or(fallback);
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const {
    const auto text = Find(section, key);
    if (!text) return fallback;
    return ParseIniInteger(*text).value_or(fallback);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Section* s = FindSection(section);
    if (s == nullptr) {
        sections_.push_back(Section{section, {}, true});
        s = &sections_.back();
    }
    for (Entry& e : s->Entries) {
        if (!e.IsComment && EqualsIgnoreCase(e.Key, key)) {
            e.Value = value;
            return;
        }
    }
    s->Entries.push_back(Entry{key, value, false});
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Section& s : sections_) names.push_back(s.Name);
    return names;
}

std::vector<std::string> IniFile::KeyNames(const std::string& section) const {
    std::vector<std::string> names;
    if (const Section* s = FindSection(section)) {
        for (const Entry& e : s->Entries) {
            if (!e.IsComment) names.push_back(e.Key);
        }
    }
    return names;
}

}  // namespace calmora
