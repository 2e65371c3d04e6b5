// Text for a manual page: what troff prints as it stands.
#pragma once
#include <string>

namespace calmora {

// Backslashes and hyphens escaped, and a leading '.' or '\'' kept from being read as a request.
inline std::string TroffText(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

}  // namespace calmora
