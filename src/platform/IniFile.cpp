/*
 * Keeps ini text as a list of lines, each classified once by ParseLine and stored with its exact
 * text and ending. Loading splits the text into that list and ToText joins it again, so an
 * untouched line comes back byte for byte. Sections are not stored: Spans derives them from the
 * header lines whenever a lookup needs them, and the readers and writers reach their line through
 * FindSection or FindKey. A write either rebuilds one line or inserts new ones, and sends the
 * result through ParseLine again so that its offsets stay true.
 */
#include "platform/IniFile.h"

#include <cctype>

#include "platform/FileSystem.h"

namespace calmora {
namespace {

// A CR is stripped at the end only. LoadFromText splits off a CR just before an LF, so a last line
// "a=1" followed by a lone CR still has it in its text, and it must not become part of the value.
std::string Trim(const std::string& s) {
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
    return s.substr(b, e - b);
}

}  // namespace

// Compares byte by byte. The casts matter because tolower is undefined for negative values, which
// a plain char above 0x7F can be.
bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
}

// Takes an optional sign, then an optional "$" or "0x", then digits up to the end of the trimmed
// text; one foreign character rejects it all. A sign or prefix without digits, like "-" or "0x",
// gives nullopt as well.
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
        // Checking after each digit keeps the int64 from overflowing however long the text is.
        // Decimal 4294967295 gets past this test and is rejected by the int32 range test below.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    if (base == 16 && !negative) {
        // Hexadecimal covers the full 32-bit pattern, as 0xFFFFFFFF is -1.
        return static_cast<int32_t>(static_cast<uint32_t>(value));
    }
    // Signed hexadecimal is a magnitude, not a bit pattern: "-$80000000" gives INT32_MIN, while
    // "-$FFFFFFFF" is out of range.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// The order of the tests decides the kind: a bracketed line is a header even with '=' inside, and
// a line starting with ';' is a comment even when it looks like a key. Text itself is stored
// unchanged.
IniFile::Line IniFile::ParseLine(std::string text, std::string ending) {
    Line line;
    line.Text = std::move(text);
    line.Ending = std::move(ending);
    size_t lead = 0;
    while (lead < line.Text.size() && (line.Text[lead] == ' ' || line.Text[lead] == '\t')) ++lead;
    const std::string t = Trim(line.Text);
    if (t.empty()) return line;
    // Front and back are different characters, so the line has at least two and the length below
    // cannot wrap around.
    if (t.front() == '[' && t.back() == ']') {
        line.Kind = LineKind::Header;
        line.Name = Trim(t.substr(1, t.size() - 2));
        return line;
    }
    const size_t eq = t.find('=');
    // A line without '=' is filed as a comment too; Entries later tells it from a real one by the
    // missing ';'.
    if (t.front() == ';' || eq == std::string::npos) {
        line.Kind = LineKind::Comment;
        return line;
    }
    line.Kind = LineKind::Key;
    line.Name = Trim(t.substr(0, eq));
    size_t begin = eq + 1;
    while (begin < t.size() && (t[begin] == ' ' || t[begin] == '\t')) ++begin;
    // `t` has lost its trailing blanks already, so the value runs to its end.
    line.Value = t.substr(begin);
    // The offsets count in the untrimmed text. For "  Key = 5  " lead is 2 and begin is 6, so the
    // value spans 8 to 9 and the blanks on both sides survive a write.
    line.ValueBegin = lead + begin;
    line.ValueEnd = lead + t.size();
    if (line.Value.empty()) {
        // "Key = ": the blanks after '=' are the spacing before the value still to come.
        while (line.ValueBegin < line.Text.size() && (line.Text[line.ValueBegin] == ' ' || line.Text[line.ValueBegin] == '\t')) {
            ++line.ValueBegin;
        }
        line.ValueEnd = line.ValueBegin;
    }
    return line;
}

// Text ending in LF yields no extra blank line, because the loop stops once start reaches the
// size; empty text yields no lines at all.
void IniFile::LoadFromText(const std::string& text) {
    lines_.clear();
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines_.push_back(ParseLine(text.substr(start), ""));
            break;
        }
        // The first test keeps the look back inside the current line, and inside the string when
        // the text starts with LF.
        const bool crlf = lf > start && text[lf - 1] == '\r';
        const size_t end = crlf ? lf - 1 : lf;
        lines_.push_back(ParseLine(text.substr(start, end - start), crlf ? "\r\n" : "\n"));
        start = lf + 1;
    }
}

bool IniFile::LoadFromFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) {
        lines_.clear();
        return false;
    }
    LoadFromText(text);
    return true;
}

std::string IniFile::ToText() const {
    std::string out;
    for (const Line& line : lines_) out += line.Text + line.Ending;
    return out;
}

bool IniFile::SaveToFile(const std::string& path) const {
    return ReplaceFileAtomically(path, ToText());
}

// Each header closes the span before it and opens its own. A section name given twice yields two
// spans, in file order.
std::vector<IniFile::Span> IniFile::Spans() const {
    std::vector<Span> spans;
    Span current;  // the lines before the first header
    bool counts = false;  // those lines form a section only when one of them is not blank
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].Kind == LineKind::Header) {
            current.End = i;
            if (counts) spans.push_back(current);
            // A header at line index 3 opens a span with Begin and End at 4; End is set when the
            // next header or the end of the list is reached.
            current = Span{lines_[i].Name, i, i + 1, i + 1};
            counts = true;
        } else if (lines_[i].Kind != LineKind::Blank) {
            counts = true;
        }
    }
    current.End = lines_.size();
    if (counts) spans.push_back(current);
    return spans;
}

// The indexes in the result fit lines_ as it is now; inserting a line makes them stale, so look
// the section up again after that.
std::optional<IniFile::Span> IniFile::FindSection(const std::string& name) const {
    for (const Span& span : Spans()) {
        if (EqualsIgnoreCase(span.Name, name)) return span;
    }
    return std::nullopt;
}

// Gives an index into lines_. When the first section of that name lacks the key, a later section
// of the same name is not searched.
std::optional<size_t> IniFile::FindKey(const std::string& section, const std::string& key) const {
    const auto span = FindSection(section);
    if (!span) return std::nullopt;
    for (size_t i = span->Begin; i < span->End; ++i) {
        if (lines_[i].Kind == LineKind::Key && EqualsIgnoreCase(lines_[i].Name, key)) return i;
    }
    return std::nullopt;
}

bool IniFile::HasSection(const std::string& section) const { return FindSection(section).has_value(); }

std::optional<std::string> IniFile::Find(const std::string& section, const std::string& key) const {
    const auto index = FindKey(section, key);
    if (!index) return std::nullopt;
    return lines_[*index].Value;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
    return Find(section, key).value_or(fallback);
}

int32_t IniFile::ReadInteger(const std::string& section, const std::string& key, int32_t fallback) const {
    const auto text = Find(section, key);
    if (!text) return fallback;
    return ParseIniInteger(*text).value_or(fallback);
}

// Words are not understood: "yes" or "true" fails the integer parse and gives the fallback.
bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

int IniFile::LineOf(const std::string& section, const std::string& key) const {
    const auto index = FindKey(section, key);
    return index ? static_cast<int>(*index) + 1 : 0;
}

int IniFile::LineOfSection(const std::string& section) const {
    const auto span = FindSection(section);
    return span && span->Header ? static_cast<int>(*span->Header) + 1 : 0;
}

// A tie goes to CR LF, which also covers an empty document. A last line without an ending counts
// for neither.
std::string IniFile::CommonEnding() const {
    size_t crlf = 0;
    size_t lf = 0;
    for (const Line& line : lines_) {
        if (line.Ending == "\r\n") ++crlf;
        else if (line.Ending == "\n") ++lf;
    }
    return lf > crlf ? "\n" : "\r\n";
}

// The index must be that of an existing line. The ending is copied before the old line is changed,
// so after a last line "a=1" without one, inserting "b=2" gives "a=1", a line break, then "b=2"
// with nothing after it.
void IniFile::InsertLineAfter(size_t index, const std::string& text) {
    std::string ending = lines_[index].Ending;
    if (ending.empty()) {
        // The last line had no ending: it gets one, and the new last line goes without.
        lines_[index].Ending = CommonEnding();
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1, ParseLine(text, ending));
}

// With "[A]" and "x=1" as the lines and no final newline, adding y=2 to section B ends x=1, adds a
// blank line and "[B]", and leaves "y=2" without an ending. No blank line is added to an empty
// document or after a line that is blank already.
void IniFile::AppendSection(const std::string& section, const std::string& firstLine) {
    const std::string ending = CommonEnding();
    std::string last = ending;
    if (!lines_.empty()) {
        if (lines_.back().Ending.empty()) {
            lines_.back().Ending = ending;
            last.clear();
        }
        if (lines_.back().Kind != LineKind::Blank) lines_.push_back(ParseLine("", ending));
    }
    lines_.push_back(ParseLine("[" + section + "]", ending));
    lines_.push_back(ParseLine(firstLine, last));
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    const auto span = FindSection(section);
    if (!span) {
        AppendSection(section, key + "=" + value);
        return;
    }
    // The place for a missing key: it starts at the header and moves to each key line passed, so
    // blank lines and comments after the last key stay below the new one.
    std::optional<size_t> after = span->Header;
    for (size_t i = span->Begin; i < span->End; ++i) {
        const Line& line = lines_[i];
        if (line.Kind == LineKind::Key && EqualsIgnoreCase(line.Name, key)) {
            // Replaces only the value's range: writing 12 over "Key = 5 ; note" replaces "5 ;
            // note", since the value runs to the end of the trimmed line.
            const std::string text = line.Text.substr(0, line.ValueBegin) + value + line.Text.substr(line.ValueEnd);
            lines_[i] = ParseLine(text, line.Ending);
            return;
        }
        if (line.Kind == LineKind::Key) after = i;
    }
    if (!after) {
        // The lines before the first header, without a key: after the last line that is not
        // blank (there is one, or they would not form a section).
        for (size_t i = span->Begin; i < span->End; ++i) {
            if (lines_[i].Kind != LineKind::Blank) after = i;
        }
    }
    // A position is set by now: a header, a key line or, before the first header, the last line
    // that is not blank.
    InsertLineAfter(*after, key + "=" + value);
}

// Takes 64 bits, but a number beyond int32 reads back through ReadInteger as the fallback.
void IniFile::WriteInteger(const std::string& section, const std::string& key, int64_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

// Keys before the first header get an empty section name. Taking the front of the trimmed comment
// line is fine because a line that trims to nothing is Blank, not Comment.
std::vector<IniFile::Entry> IniFile::Entries() const {
    std::vector<Entry> entries;
    std::string section;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const int number = static_cast<int>(i) + 1;
        if (line.Kind == LineKind::Header) {
            section = line.Name;
            entries.push_back({number, section, "", false});
        } else if (line.Kind == LineKind::Key) {
            entries.push_back({number, section, line.Name, false});
        } else if (line.Kind == LineKind::Comment && Trim(line.Text).front() != ';') {
            entries.push_back({number, section, "", true});
        }
    }
    return entries;
}

std::vector<std::string> IniFile::SectionNames() const {
    std::vector<std::string> names;
    for (const Span& span : Spans()) names.push_back(span.Name);
    return names;
}

// Lists the first section of that name only; a key given twice in it appears twice, and an unknown
// section gives an empty list.
std::vector<std::string> IniFile::KeyNames(const std::string& section) const {
    std::vector<std::string> names;
    if (const auto span = FindSection(section)) {
        for (size_t i = span->Begin; i < span->End; ++i) {
            if (lines_[i].Kind == LineKind::Key) names.push_back(lines_[i].Name);
        }
    }
    return names;
}

}  // namespace calmora
