#include "platform/Archives.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace calmora {
namespace {

// `value` in octal, zero-padded to `width` - 1 digits and a NUL, at `field`.
void Octal(uint8_t* field, size_t width, uint64_t value) {
    std::vector<char> text(width + 1, 0);
    std::snprintf(text.data(), text.size(), "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
    std::memcpy(field, text.data(), width - 1);
    field[width - 1] = 0;
}

void Text(uint8_t* field, size_t width, const std::string& text) {
    if (text.size() > width) throw std::length_error("tar: '" + text + "' is too long for its field");
    // A field filled to its width holds no NUL: tar allows that.
    std::copy(text.begin(), text.end(), field);
}

// An ar header field: the text left-aligned, padded with spaces.
void Field(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    if (text.size() > width) throw std::length_error("ar: '" + text + "' is too long for its field");
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), width - text.size(), ' ');
}

}  // namespace

std::vector<uint8_t> WriteTar(const std::vector<TarEntry>& entries, uint64_t mtime) {
    std::vector<uint8_t> out;
    for (const TarEntry& e : entries) {
        const bool folder = !e.Path.empty() && e.Path.back() == '/';
        uint8_t h[512] = {};
        // A long path is split at a '/' into the prefix and name fields.
        std::string prefix;
        std::string name = e.Path;
        if (name.size() > 100) {
            const size_t cut = name.rfind('/', name.size() - 2);
            if (cut == std::string::npos || cut > 155 || name.size() - cut - 1 > 100) {
                throw std::length_error("tar: the path '" + e.Path + "' is too long");
            }
            prefix = name.substr(0, cut);
            name = name.substr(cut + 1);
        }
        Text(h, 100, name);
        Octal(h + 100, 8, e.Mode);
        Octal(h + 108, 8, 0);
        Octal(h + 116, 8, 0);
        Octal(h + 124, 12, folder ? 0 : e.Bytes.size());
        Octal(h + 136, 12, mtime);
        std::memset(h + 148, ' ', 8);
        h[156] = folder ? '5' : '0';
        Text(h + 257, 6, "ustar");  // and the NUL the header was cleared to
        Text(h + 263, 2, "00");
        Text(h + 265, 32, "root");
        Text(h + 297, 32, "root");
        Text(h + 345, 155, prefix);
        unsigned sum = 0;
        for (const uint8_t b : h) sum += b;
        std::snprintf(reinterpret_cast<char*>(h + 148), 8, "%06o", sum);
        h[155] = ' ';
        out.insert(out.end(), h, h + 512);
        if (folder) continue;
        out.insert(out.end(), e.Bytes.begin(), e.Bytes.end());
        out.resize((out.size() + 511) / 512 * 512, 0);
    }
    out.resize(out.size() + 1024, 0);  // two empty blocks end the archive
    return out;
}

std::vector<uint8_t> WriteAr(const std::vector<ArMember>& members, uint64_t mtime) {
    const std::string magic = "!<arch>\n";
    std::vector<uint8_t> out(magic.begin(), magic.end());
    for (const ArMember& m : members) {
        Field(out, m.Name, 16);
        Field(out, std::to_string(mtime), 12);
        Field(out, "0", 6);
        Field(out, "0", 6);
        Field(out, "100644", 8);
        Field(out, std::to_string(m.Bytes.size()), 10);
        out.push_back('`');
        out.push_back('\n');
        out.insert(out.end(), m.Bytes.begin(), m.Bytes.end());
        if (m.Bytes.size() % 2 != 0) out.push_back('\n');
    }
    return out;
}

}  // namespace calmora
