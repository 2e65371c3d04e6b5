/*
 * Builds JSON by appending to one string, with no tree in between. Each element inside a bracket
 * passes through Key, which derives the comma, line break and indentation from first_ and depth_;
 * Open and Close keep those two in step with the nesting.
 */
#include "platform/Json.h"

#include <cstdio>

namespace calmora {

std::string JsonEscape(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", c);
                    out += hex;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

void JsonWriter::Key(const char* key) {
    if (!first_) out_ += ",";
    if (depth_ > 0) out_ += "\n" + std::string(static_cast<size_t>(depth_) * 2, ' ');
    if (key != nullptr) out_ += JsonEscape(key) + ": ";
    first_ = false;
}

JsonWriter& JsonWriter::Open(const char* key, char bracket) {
    // Runs before first_ is reset, since the comma belongs to the enclosing level. At the root a
    // given key is ignored.
    if (depth_ > 0) Key(key);
    out_ += bracket;
    ++depth_;
    first_ = true;
    return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
    --depth_;
    out_ += "\n" + std::string(static_cast<size_t>(depth_) * 2, ' ') + bracket;
    first_ = false;
    return *this;
}

JsonWriter& JsonWriter::Value(const char* key, const std::string& text) {
    Key(key);
    out_ += JsonEscape(text);
    return *this;
}

JsonWriter& JsonWriter::Value(const char* key, int64_t number) {
    Key(key);
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::Value(const char* key, double number) {
    Key(key);
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", number);
    out_ += text;
    return *this;
}

JsonWriter& JsonWriter::Value(const char* key, bool flag) {
    Key(key);
    out_ += flag ? "true" : "false";
    return *this;
}

}  // namespace calmora
