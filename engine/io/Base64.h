#pragma once
// Base-64 (RFC 4648 alphabet). Whitespace inside the text is skipped, as property lists wrap it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// nullopt when a character is outside the alphabet or the padding is wrong.
std::optional<std::vector<uint8_t>> decodeBase64(const std::string& text);
std::string encodeBase64(const uint8_t* data, size_t size);

}  // namespace engine
