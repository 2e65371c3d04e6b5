#include "config/XScreenSaverPrograms.h"

#include <vector>

namespace calmora {
namespace {

constexpr char kSeparator[] = "\\n";  // the two characters that end an entry

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trimmed(const std::string& s) {
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && IsBlank(s[begin])) ++begin;
    while (end > begin && IsBlank(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

// The file as lines, each with its own line end ("\n", or nothing for an unterminated last line).
struct Line {
    std::string Body;
    std::string End;
};

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t nl = text.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back({text.substr(start), {}});
            break;
        }
        lines.push_back({text.substr(start, nl - start), "\n"});
        start = nl + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) text += line.Body + line.End;
    return text;
}

// Whether the line goes on in the next: it ends (before a CR) in an odd number of backslashes.
bool Continued(const std::string& body) {
    size_t end = body.size();
    if (end > 0 && body[end - 1] == '\r') --end;
    size_t count = 0;
    while (count < end && body[end - 1 - count] == '\\') ++count;
    return count % 2 == 1;
}

// Where the value of a "programs:" line starts (after the colon); npos for any other line.
size_t ProgramsValueStart(const std::string& body) {
    size_t i = 0;
    while (i < body.size() && IsBlank(body[i])) ++i;
    if (i < body.size() && body[i] == '*') ++i;
    const std::string key = "programs";
    if (body.compare(i, key.size(), key) != 0) return std::string::npos;
    i += key.size();
    while (i < body.size() && IsBlank(body[i])) ++i;
    return i < body.size() && body[i] == ':' ? i + 1 : std::string::npos;
}

// One programs: resource: its first and last line.
struct ProgramsList {
    size_t First;
    size_t Last;
    size_t ValueStart;  // in the first line
};

std::vector<ProgramsList> FindLists(const std::vector<Line>& lines) {
    std::vector<ProgramsList> lists;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A resource's continued lines belong to it, whatever they look like.
        const size_t first = i;
        while (i + 1 < lines.size() && Continued(lines[i].Body)) ++i;
        const size_t start = ProgramsValueStart(lines[first].Body);
        if (start != std::string::npos) lists.push_back({first, i, start});
    }
    return lists;
}

// The part of line k of a list that belongs to the value: after the colon on the first line,
// without the continuation backslash (and a CR before it).
struct Segment {
    size_t Begin;
    size_t End;
};

Segment SegmentOf(const ProgramsList& list, size_t k, const std::string& body) {
    Segment s{k == list.First ? list.ValueStart : 0, body.size()};
    if (s.End > s.Begin && body[s.End - 1] == '\r') --s.End;
    if (Continued(body) && s.End > s.Begin) --s.End;
    return s;
}

std::vector<std::string> SplitEntries(const std::string& segment) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t at = segment.find(kSeparator, start);
        if (at == std::string::npos) {
            pieces.push_back(segment.substr(start));
            return pieces;
        }
        pieces.push_back(segment.substr(start, at - start));
        start = at + 2;
    }
}

// The first word of a command as /bin/sh reads it (quotes and backslashes taken away).
std::string FirstShellWord(const std::string& command) {
    std::string word;
    for (size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (IsBlank(c)) break;
        if (c == '\'') {
            const size_t close = command.find('\'', i + 1);
            if (close == std::string::npos) return {};
            word += command.substr(i + 1, close - i - 1);
            i = close;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < command.size() && command[j] != '"'; ++j) {
                if (command[j] == '\\' && j + 1 < command.size()) ++j;
                word += command[j];
            }
            if (j >= command.size()) return {};
            i = j;
        } else if (c == '\\' && i + 1 < command.size()) {
            word += command[++i];
        } else {
            word += c;
        }
    }
    return word;
}

// Whether the entry `[-] [VISUAL:] ["Label"] COMMAND ARGS` runs `programPath`.
bool RunsProgram(const std::string& piece, const std::string& programPath) {
    std::string entry = Trimmed(piece);
    if (!entry.empty() && entry[0] == '-') entry = Trimmed(entry.substr(1));
    if (!entry.empty() && entry[0] != '"') {
        size_t end = 0;
        while (end < entry.size() && !IsBlank(entry[end])) ++end;
        if (end > 0 && entry[end - 1] == ':') entry = Trimmed(entry.substr(end));
    }
    if (!entry.empty() && entry[0] == '"') {
        const size_t close = entry.find('"', 1);
        if (close == std::string::npos) return false;
        entry = Trimmed(entry.substr(close + 1));
    }
    return !entry.empty() && FirstShellWord(entry) == programPath;
}

bool ListRuns(const std::vector<Line>& lines, const ProgramsList& list, const std::string& programPath) {
    for (size_t k = list.First; k <= list.Last; ++k) {
        const Segment s = SegmentOf(list, k, lines[k].Body);
        for (const std::string& piece : SplitEntries(lines[k].Body.substr(s.Begin, s.End - s.Begin))) {
            if (RunsProgram(piece, programPath)) return true;
        }
    }
    return false;
}

}  // namespace

std::string ShellWord(const std::string& path) {
    bool plain = !path.empty();
    for (const char c : path) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                          c == '.' || c == '_' || c == '-' || c == '+' || c == ',' || c == '@';
        if (!safe) plain = false;
    }
    if (plain) return path;
    std::string word = "'";
    for (const char c : path) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

std::string ProgramsEntry(const std::string& label, const std::string& programPath) {
    std::string clean;
    for (const char c : label) {
        // A double quote would end the label, a backslash escape the file's next character.
        if (c == '"') {
            clean += '\'';
        } else if (c == '\\' || static_cast<unsigned char>(c) < 0x20) {
            clean += ' ';
        } else {
            clean += c;
        }
    }
    // Appended piece by piece: GCC 12 warns falsely about a literal + a temporary string.
    std::string entry(1, '"');
    entry += Trimmed(clean);
    entry += "\"  ";
    entry += ShellWord(programPath);
    entry += " --root";
    return entry;
}

ProgramsEdit AddToPrograms(const std::string& file, const std::string& entry, const std::string& programPath) {
    std::vector<Line> lines = SplitLines(file);
    const std::vector<ProgramsList> lists = FindLists(lines);
    if (lists.empty()) return {ProgramsChange::NoList, file};
    for (const ProgramsList& list : lists) {
        if (ListRuns(lines, list, programPath)) return {ProgramsChange::AlreadyThere, file};
    }
    // The daemon reads the last programs: resource of the file.
    const ProgramsList& list = lists.back();
    Line& last = lines[list.Last];
    const Segment s = SegmentOf(list, list.Last, last.Body);
    const std::string tail = Trimmed(last.Body.substr(s.Begin, s.End - s.Begin));
    std::string added = "\t\t\t\t" + entry + "\t\t" + kSeparator;
    if (Continued(last.Body) || (list.Last > list.First && tail.empty())) {
        // The entry goes after a continued line: when that one's last entry lacks its end, the
        // new line starts with it.
        const size_t before = Continued(last.Body) ? list.Last : list.Last - 1;
        const Segment b = SegmentOf(list, before, lines[before].Body);
        const std::string end = Trimmed(lines[before].Body.substr(b.Begin, b.End - b.Begin));
        if (!end.empty() && (end.size() < 2 || end.compare(end.size() - 2, 2, kSeparator) != 0)) added = kSeparator + added;
    }
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(list.Last);
    if (list.Last > list.First && tail.empty() && !Continued(last.Body)) {
        // XScreenSaver's own layout: the last entry ends with a continuation into an empty line.
        // The new entry goes before that line, continued in the same way.
        lines.insert(at, Line{added + "\\", "\n"});
    } else if (Continued(last.Body)) {
        // The file ends inside the list.
        if (last.End.empty()) last.End.assign(1, '\n');
        lines.insert(at + 1, Line{added, "\n"});
    } else {
        // The last line ends the list: it now goes on into the new entry, which ends it.
        const bool cr = !last.Body.empty() && last.Body.back() == '\r';
        if (cr) last.Body.pop_back();
        const bool ended = tail.size() >= 2 && tail.compare(tail.size() - 2, 2, kSeparator) == 0;
        if (!tail.empty() && !ended) last.Body += std::string(" ") + kSeparator;
        last.Body += cr ? "\\\r" : "\\";
        // A file without a final line end keeps it that way.
        const std::string end = last.End;
        last.End.assign(1, '\n');
        lines.insert(at + 1, Line{added + (cr ? "\r" : ""), end});
    }
    return {ProgramsChange::Added, JoinLines(lines)};
}

ProgramsEdit RemoveFromPrograms(const std::string& file, const std::string& programPath) {
    std::vector<Line> lines = SplitLines(file);
    bool removed = false;
    // From the last list up, and in each from its last line up, so that indexes stay valid.
    std::vector<ProgramsList> lists = FindLists(lines);
    for (auto list = lists.rbegin(); list != lists.rend(); ++list) {
        size_t last = list->Last;
        for (size_t k = list->Last + 1; k-- > list->First;) {
            Line& line = lines[k];
            const Segment s = SegmentOf(*list, k, line.Body);
            const std::vector<std::string> pieces = SplitEntries(line.Body.substr(s.Begin, s.End - s.Begin));
            std::vector<std::string> kept;
            bool ours = false;
            for (const std::string& piece : pieces) {
                if (RunsProgram(piece, programPath)) {
                    ours = true;
                } else {
                    kept.push_back(piece);
                }
            }
            if (!ours) continue;
            removed = true;
            bool othersLeft = false;
            for (const std::string& piece : kept) {
                if (!Trimmed(piece).empty()) othersLeft = true;
            }
            if (!othersLeft && k > list->First) {
                // A line of our entry alone goes; when it ended the list, the line before it
                // ends the list again.
                const bool endedList = k == last && !Continued(line.Body);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(k));
                --last;
                if (endedList && k - 1 >= list->First && Continued(lines[k - 1].Body)) {
                    std::string& before = lines[k - 1].Body;
                    const bool cr = !before.empty() && before.back() == '\r';
                    if (cr) before.pop_back();
                    before.pop_back();
                    if (cr) before += '\r';
                }
                continue;
            }
            std::string segment;
            for (size_t i = 0; i < kept.size(); ++i) {
                if (i > 0) segment += kSeparator;
                segment += kept[i];
            }
            if (!othersLeft) segment.clear();
            line.Body = line.Body.substr(0, s.Begin) + segment + line.Body.substr(s.End);
        }
    }
    if (!removed) return {ProgramsChange::NotThere, file};
    return {ProgramsChange::Removed, JoinLines(lines)};
}

}  // namespace calmora
