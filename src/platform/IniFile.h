// Windows-style ini text: [Section] headers and Key=Value lines, section and key names compared
// without regard to letter case. Writing a key keeps every other key and section, and the order.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calmora {

class IniFile {
public:
    IniFile() = default;

    // Replaces the content by the lines of `text` (LF or CR LF).
    void LoadFromText(const std::string& text);
    // Reads a file; a missing or unreadable file gives an empty ini and false.
    bool LoadFromFile(const std::string& path);
    std::string ToText() const;
    // Writes the whole text; false when the file cannot be written.
    bool SaveToFile(const std::string& path) const;

    void Clear() { sections_.clear(); }
    bool HasSection(const std::string& section) const;
    std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else (or a value out of the int32
    // range) gives `fallback`.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;
    // Read as an integer: 0 is false, any other integer true.
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int64_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    std::vector<std::string> SectionNames() const;
    // Key names of a section in file order.
    std::vector<std::string> KeyNames(const std::string& section) const;

private:
    struct Entry {
        std::string Key;
        std::string Value;
        bool IsComment = false;  // kept verbatim in Value
    };
    struct Section {
        std::string Name;
        std::vector<Entry> Entries;
        // False only for the lines before the first header. An explicit "[]" has an empty name
        // too, and must keep its header when written, or the text changes on every write.
        bool HasHeader = true;
    };
    std::vector<Section> sections_;  // section 0 may be the lines before any header

    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
};

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
// Strict integer parse as the ini reader does it (decimal, 0x.., $..), within int32.
std::optional<int32_t> ParseIniInteger(const std::string& text);

}  // namespace calmora
