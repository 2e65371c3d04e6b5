// Base64 (RFC 4648, with padding), the form a web page turns back into bytes with atob().
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace calmora {

std::string Base64Encode(std::span<const uint8_t> bytes);

}  // namespace calmora
