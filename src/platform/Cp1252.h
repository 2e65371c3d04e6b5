// Scene texts are stored in Windows-1252; Linux shows them as UTF-8.
#pragma once
#include <optional>
#include <string>

namespace calmora {

std::string Cp1252ToUtf8(const std::string& text);
// Empty optional when a character cannot be held in Windows-1252 (or the UTF-8 is malformed);
// `badIndex` then receives the byte offset of the first offending character.
std::optional<std::string> Utf8ToCp1252(const std::string& text, size_t* badIndex = nullptr);

}  // namespace calmora
