#include "authoring/writer/PhotoTitle.h"

#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/Cp1252.h"

namespace calmora {
namespace {

// What phones, cameras and messengers put before or between the numbers of a file's name.
constexpr std::array<std::string_view, 21> kCameraWords = {
    "IMG", "DSC", "DSCN", "DSCF", "PXL", "MVIMG", "PANO", "DJI", "GOPR", "GP", "SAM", "P", "VID", "WA", "MP", "HDR",
    "BURST", "PORTRAIT", "COVER", "EDIT", "DCIM"};

bool IsCameraWord(std::string_view letters) {
    std::string upper;
    for (const char c : letters) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view word : kCameraWords) {
        if (upper == word) return true;
    }
    return false;
}

// A token of digits, or of a camera's word followed by digits (DSC01234, WA0001).
bool IsCameraToken(std::string_view token) {
    size_t letters = 0;
    while (letters < token.size() && std::isalpha(static_cast<unsigned char>(token[letters])) != 0) ++letters;
    for (size_t i = letters; i < token.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(token[i])) == 0) return false;
    }
    return letters == 0 || IsCameraWord(token.substr(0, letters));
}

bool IsCameraName(const std::string& name) {
    std::vector<std::string_view> tokens;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '_' || name[i] == '-' || name[i] == ' ' || name[i] == '.' || name[i] == '~') {
            if (i > start) tokens.emplace_back(name.data() + start, i - start);
            start = i + 1;
        }
    }
    if (tokens.empty()) return false;
    for (const std::string_view token : tokens) {
        if (!IsCameraToken(token)) return false;
    }
    return true;
}

// The UTF-8 characters Windows-1252 holds, converted; the others (and broken bytes) dropped.
std::string StorableCharacters(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        size_t length = lead >= 0xF8 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (size_t k = 1; k < length; ++k) {
            // A lead byte without its continuation is dropped alone.
            if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) length = 1;
        }
        if (const auto stored = Utf8ToCp1252(utf8.substr(i, length))) out += *stored;
        i += length;
    }
    return out;
}

// Windows-1252's capital of a small letter (ASCII, Latin-1's à to þ, š, œ, ž, ÿ).
char Capital(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
    if (u == 0x9A || u == 0x9C || u == 0x9E) return static_cast<char>(u - 0x10);
    if (u == 0xFF) return static_cast<char>(0x9F);
    return c;
}

}  // namespace

std::string TitleFromFileName(const std::string& fileName) {
    std::string name = fileName.substr(fileName.find_last_of("/\\") == std::string::npos ? 0 : fileName.find_last_of("/\\") + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    if (IsCameraName(name)) return {};
    std::string title;
    for (const char c : StorableCharacters(name)) {
        const char spaced = c == '_' || c == '-' ? ' ' : c;
        if (spaced == ' ' && (title.empty() || title.back() == ' ')) continue;
        title += spaced;
    }
    while (!title.empty() && title.back() == ' ') title.pop_back();
    if (!title.empty()) title[0] = Capital(title[0]);
    return title;
}

}  // namespace calmora
