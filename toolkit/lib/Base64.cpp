/*
 * Converts bytes to and from Base64 text. The encoder packs each three bytes into four six-bit
 * alphabet characters and pads a short final group with '='. The decoder maps each character
 * through a lookup table, feeds six bits at a time into an accumulator and emits a byte whenever
 * eight bits are ready.
 */
#include "Base64.h"

#include <array>

namespace VSTGUI {

namespace {

constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Table markers kept below zero and apart from -1, which marks any character outside the alphabet.
constexpr int8_t kPadding = -2;
constexpr int8_t kBlank = -3;

}  // namespace

std::string encodeBase64(const uint8_t* data, size_t size)
{
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < size; i += 3) {
        const uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(n >> shift) & 63];
    }
    // One or two bytes remain: two bytes give three characters and one '=', one byte gives two
    // characters and '=='. For example, five bytes encode to 4 + 4 = 8 characters.
    if (i < size) {
        uint32_t n = uint32_t{data[i]} << 16;
        if (i + 1 < size) n |= uint32_t{data[i + 1]} << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool decodeBase64(std::string_view text, std::vector<uint8_t>& out)
{
    static const std::array<int8_t, 256> table = [] {
        std::array<int8_t, 256> t{};
        t.fill(-1);
        for (int8_t i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = i;
        t[static_cast<unsigned char>('=')] = kPadding;
        for (char blank : {' ', '\n', '\r', '\t'}) t[static_cast<unsigned char>(blank)] = kBlank;
        return t;
    }();
    out.clear();
    out.reserve(text.size() * 3 / 4);
    uint32_t accumulator = 0;
    int bits = 0;
    for (char c : text) {
        const int8_t value = table[static_cast<unsigned char>(c)];
        if (value == kBlank) continue;
        if (value == kPadding) break;
        // On failure, out keeps the bytes decoded before the bad character.
        if (value < 0) return false;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(value);
        bits += 6;
        // Fewer than eight bits left after the last character are dropped. Older bits shift out of
        // the 32-bit accumulator without harm, since only the byte just below `bits` is read.
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((accumulator >> bits) & 0xffu));
        }
    }
    return true;
}

}  // namespace VSTGUI
