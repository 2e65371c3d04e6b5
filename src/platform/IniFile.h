// Windows-style ini text: [Section] headers and Key=Value lines, section and key names compared
// without regard to letter case. The document keeps every line as it was read (blank lines,
// comments, spacing, each line's own ending, a missing final newline), so a file edited by hand
// and then written back changes only in the keys that were written.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calmora {

class IniFile {
public:
    IniFile() = default;

    // Replaces the content by the lines of `text`. Lines end at LF; a CR before the LF belongs to
    // the line's ending, so CR LF and LF lines may be mixed.
    void LoadFromText(const std::string& text);
    // Reads a file; a missing or unreadable file gives an empty ini and false.
    bool LoadFromFile(const std::string& path);
    // The text read, with the writes applied; nothing else differs.
    std::string ToText() const;
    // Replaces the file by the whole text (see ReplaceFileAtomically); false when it cannot be
    // written, and then the old file is as it was.
    bool SaveToFile(const std::string& path) const;

    void Clear() { lines_.clear(); }
    // Reading: the first section of a name is the one read, and in it the first key of a name.
    // The lines before the first header form a section named "" when one of them is not blank.
    bool HasSection(const std::string& section) const;
    std::optional<std::string> Find(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    // Decimal, or hexadecimal after "0x" or "$"; anything else (or a value out of the int32
    // range) gives `fallback`.
    int32_t ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const;
    // Read as an integer: 0 is false, any other integer true.
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

    // 1-based line of the key that is read, or of the section's header; 0 when there is none (the
    // lines before the first header have no header line).
    int LineOf(const std::string& section, const std::string& key) const;
    int LineOfSection(const std::string& section) const;

    // Writing changes only the line of the key that is read, keeping its spacing around the
    // value. A missing key goes after the last key line of its section (right under the header
    // when it has none); a missing section is added at the end after a blank line. New lines take
    // the ending of the line they follow, else the ending most lines have (CR LF when none has
    // one); a file without a final newline keeps ending without one.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int64_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Every header and key line in file order, sections and keys given twice included, for a
    // reader that checks the whole file rather than the values it reads.
    struct Entry {
        int Line = 0;          // 1-based
        std::string Section;   // the header's name, or the section a key line is in
        std::string Key;       // empty for a header
        bool Stray = false;    // a line that is neither blank, a header, a key nor a ';' comment
    };
    std::vector<Entry> Entries() const;

    std::vector<std::string> SectionNames() const;
    // Key names of a section in file order.
    std::vector<std::string> KeyNames(const std::string& section) const;

private:
    enum class LineKind { Blank, Header, Comment, Key };
    struct Line {
        std::string Text;    // without its ending
        std::string Ending;  // "\r\n", "\n", or "" for a last line without one
        LineKind Kind = LineKind::Blank;
        std::string Name;    // the section (Header) or the key (Key), trimmed
        std::string Value;   // trimmed (Key)
        size_t ValueBegin = 0;  // where Value sits in Text, so that a write replaces only it
        size_t ValueEnd = 0;
    };
    // The lines of one section: its header (none for the lines before the first header) and the
    // lines up to the next header.
    struct Span {
        std::string Name;
        std::optional<size_t> Header;
        size_t Begin = 0;
        size_t End = 0;
    };
    std::vector<Line> lines_;

    static Line ParseLine(std::string text, std::string ending);
    std::vector<Span> Spans() const;
    std::optional<Span> FindSection(const std::string& name) const;
    std::optional<size_t> FindKey(const std::string& section, const std::string& key) const;
    std::string CommonEnding() const;
    void InsertLineAfter(size_t index, const std::string& text);
    void AppendSection(const std::string& section, const std::string& firstLine);
};

bool EqualsIgnoreCase(const std::string& a, const std::string& b);
// Strict integer parse as the ini reader does it (decimal, 0x.., $..), within int32.
std::optional<int32_t> ParseIniInteger(const std::string& text);

}  // namespace calmora
