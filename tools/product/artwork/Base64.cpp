/*
 * Converts bytes to padded standard Base64 text and back. The encoder turns each group of three
 * bytes into four alphabet characters and pads a short last group with '='. The decoder rebuilds a
 * reverse table from the same alphabet on each call, skips whitespace, and returns nothing for
 * foreign characters, a character after padding or a partial quad.
 */
#include "Base64.h"

#include <array>

namespace artwork {

namespace {
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string encodeBase64(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    // Every started group of three bytes becomes four characters. For example, 4 bytes reserve (4
    // + 2) / 3 * 4 = 8.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (count > 1) group |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (count > 2) group |= bytes[i + 2];
        for (std::size_t digit = 0; digit < 4; ++digit) {
            // With `count` data bytes, the first count + 1 digits carry bits and the rest are '='.
            // One byte gives two digits and "=="; two bytes give three digits and "=".
            if (digit <= count)
                text += kAlphabet[(group >> (18 - 6 * digit)) & 0x3F];
            else
                text += '=';
        }
    }
    return text;
}

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text)
{
    std::array<int, 256> values{};
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);

    std::vector<std::uint8_t> bytes;
    std::uint32_t group = 0;
    int digits = 0, padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ++padding;
            // '=' adds six zero bits, so the group stays aligned for the byte extraction below.
            group <<= 6;
        } else {
            const int value = values[static_cast<unsigned char>(c)];
            if (value < 0 || padding > 0) return std::nullopt;
            group = (group << 6) | static_cast<std::uint32_t>(value);
        }
        if (++digits < 4) continue;
        // This rejects "x===". Setting padding to 3 after a padded quad also rejects any quad that
        // follows it.
        if (padding > 2) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(group >> 16));
        if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
        if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
        group = 0;
        digits = 0;
        if (padding > 0) padding = 3;  // nothing may follow a padded quad
    }
    // Leftover digits mean the text was not a whole number of quads.
    if (digits != 0) return std::nullopt;
    return bytes;
}

}  // namespace artwork
