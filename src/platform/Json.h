// A small JSON writer for the tool's reports and the studio's field table.
#pragma once
#include <cstdint>
#include <string>

namespace calmora {

// Calls must nest properly, with an End or EndArray for each opening; nothing checks this. Pass a
// null key for array elements.
class JsonWriter {
public:
    JsonWriter& Begin(const char* key = nullptr) { return Open(key, '{'); }
    JsonWriter& End() { return Close('}'); }
    JsonWriter& BeginArray(const char* key) { return Open(key, '['); }
    JsonWriter& EndArray() { return Close(']'); }
    JsonWriter& Value(const char* key, const std::string& text);
    // Without this overload a string literal would convert to bool rather than to std::string.
    JsonWriter& Value(const char* key, const char* text) { return Value(key, std::string(text)); }
    JsonWriter& Value(const char* key, int64_t number);
    JsonWriter& Value(const char* key, int32_t number) { return Value(key, static_cast<int64_t>(number)); }
    JsonWriter& Value(const char* key, double number);
    JsonWriter& Value(const char* key, bool flag);
    const std::string& Text() const { return out_; }

private:
    JsonWriter& Open(const char* key, char bracket);
    JsonWriter& Close(char bracket);
    void Key(const char* key);
    std::string out_;
    // True right after an opening bracket, when the next element takes no comma; closing a bracket
    // clears it for the next sibling.
    bool first_ = true;
    int depth_ = 0;
};

std::string JsonEscape(const std::string& text);

}  // namespace calmora
