#pragma once

// Base64 (RFC 4648, standard alphabet, with padding), as the UI description
// embeds its PNG images.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace artwork {

std::string encodeBase64(const std::vector<std::uint8_t>& bytes);

// Whitespace is skipped; any other character outside the alphabet, or a
// length that is not a whole number of quads, gives none.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

}  // namespace artwork
