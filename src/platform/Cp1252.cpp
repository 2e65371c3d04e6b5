/*
 * Converts text between Windows-1252 and UTF-8, one character at a time. Both directions share
 * kHigh for the bytes 0x80 to 0x9F; the other bytes equal their code points. Conversion to UTF-8
 * accepts every byte, while the way back gives up at the first character it cannot decode or map.
 * Undefined bytes travel as C1 controls both ways, so a text taken to UTF-8 and back is unchanged.
 */
#include "platform/Cp1252.h"

#include <cstdint>

namespace calmora {
namespace {

// Code points of bytes 0x80..0x9F; 0 marks the five bytes that Windows-1252 leaves undefined.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes are enough here, because the code points come from a single byte or a 16-bit table
// entry.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<uint8_t>(c);
        uint32_t cp = b;
        if (b >= 0x80 && b <= 0x9F) {
            cp = kHigh[b - 0x80];
            if (cp == 0) cp = b;  // undefined bytes pass through as the C1 control of that value
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(const std::string& text, size_t* badIndex) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = i;
        const auto b = static_cast<uint8_t>(text[i]);
        uint32_t cp;
        int extra;
        if (b < 0x80) {
            cp = b;
            extra = 0;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            extra = 1;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            extra = 2;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            extra = 3;
        } else {
            if (badIndex) *badIndex = start;
            return std::nullopt;
        }
        ++i;
        for (int k = 0; k < extra; ++k, ++i) {
            // A text that ends inside a character fails too, and the offset reported is that of
            // the lead byte.
            if (i >= text.size() || (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) {
                if (badIndex) *badIndex = start;
                return std::nullopt;
            }
            // For E2 82 AC, cp goes from 2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (static_cast<uint8_t>(text[i]) & 0x3F);
        }
        int byte = -1;
        // Latin-1 code points stand for themselves; so do the five bytes that Windows-1252 leaves
        // undefined, which travel as C1 controls.
        const bool itself = cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || (cp <= 0x9F && kHigh[cp - 0x80] == 0);
        if (itself) {
            byte = static_cast<int>(cp);
        } else {
            // 0x20AC is found at k = 0 and becomes byte 0x80. Code point 0x80 itself matches
            // nothing, as its slot holds another character, so it is refused.
            for (int k = 0; k < 32; ++k) {
                if (kHigh[k] != 0 && kHigh[k] == cp) byte = 0x80 + k;
            }
        }
        if (byte < 0) {
            if (badIndex) *badIndex = start;
            return std::nullopt;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

}  // namespace calmora
