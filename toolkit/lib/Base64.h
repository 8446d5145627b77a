#pragma once

// Base64 (RFC 4648 alphabet, '=' padding), the encoding of the pictures a UI
// description embeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VSTGUI {

std::string encodeBase64(const uint8_t* data, size_t size);
inline std::string encodeBase64(const std::vector<uint8_t>& bytes)
{
    return encodeBase64(bytes.data(), bytes.size());
}

// Blanks are ignored and decoding stops at the first '='; false on any other
// character outside the alphabet (an entity or markup inside the data, say).
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);

}  // namespace VSTGUI
