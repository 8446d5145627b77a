/*
 * Writes and reads numbers in the "C"-locale forms through std::to_chars and std::from_chars,
 * which never consult the process locale. Writing formats into a buffer of fixed room and trims it
 * to what was written. Reading goes through leading, which rebuilds strtod's rules on top of
 * from_chars: it skips blanks and the sign itself, tries the hexadecimal form first, and uses
 * overflows to choose strtod's infinity or zero for out-of-range input. typed and wholeDouble then
 * add rules about what may follow the number.
 */
#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace NumberText {

namespace {

// Room for any double in fixed notation ("-" and 309 integer digits) and
// the point, beside the requested digits.
constexpr std::size_t kFixedIntegerRoom = 320;

std::string printed(double value, std::chars_format format, int precision, std::size_t room)
{
    // to_chars writes only into existing storage, so the full room is allocated first; on failure
    // the text comes back empty rather than half written.
    std::string text(room, '\0');
    const auto [end, error] =
        std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    text.resize(error == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
    return text;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether an out-of-range number (its digits, point and exponent, without
// sign) is too large rather than too small: the decimal (binary for hex)
// position of its first non-zero digit plus its exponent. Out of range, that
// sum is hundreds away from zero either way, so a rough count decides it.
bool overflows(std::string_view number, bool hex)
{
    // In hex, 'e' is a digit, so only 'p' can start the exponent, which then counts powers of two.
    const std::string_view exponentMarks = hex ? "pP" : "eE";
    const std::size_t mantissaEnd = std::min(number.find_first_of(exponentMarks), number.size());
    long long exponent = 0;
    if (mantissaEnd < number.size()) {
        std::string_view digits = number.substr(mantissaEnd + 1);
        const bool negative = !digits.empty() && digits.front() == '-';
        if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
            digits.remove_prefix(1);
        }
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // Exponents that fail to parse or exceed 2^40 are capped there, so the sum below cannot
        // overflow, and a capped value still decides the same way.
        constexpr long long kHuge = 1LL << 40;
        if (error != std::errc() || exponent > kHuge) exponent = kHuge;
        if (negative) exponent = -exponent;
    }
    const long long digitWeight = hex ? 4 : 1;
    long long position = 0;  // of the first non-zero digit, relative to the point
    bool afterPoint = false;
    bool seenNonZero = false;
    // Example: "12.5e400" gives position 2 and sum 402, too large; "0.003e-400" counts two zeros
    // after the point, position -2 and sum -402, too small. In hex each digit weighs four binary
    // places.
    for (std::size_t i = 0; i < mantissaEnd; ++i) {
        const char c = number[i];
        if (c == '.') {
            afterPoint = true;
        } else if (!afterPoint) {
            if (seenNonZero || c != '0') {
                seenNonZero = true;
                position += digitWeight;
            }
        } else if (!seenNonZero) {
            if (c != '0') break;
            position -= digitWeight;
        }
    }
    return position + exponent > 0;
}

template <typename Number>
std::optional<Leading<Number>> leading(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && isBlank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // from_chars takes a minus sign of its own, strtod no second sign.
    if (at >= text.size() || text[at] == '-' || text[at] == '+') return std::nullopt;

    const char* const first = text.data() + at;
    const char* const last = text.data() + text.size();
    Number value = 0;
    std::from_chars_result result{first, std::errc::invalid_argument};
    bool hex = false;
    const std::size_t left = text.size() - at;
    // from_chars in hex format takes no "0x" prefix, so it is skipped here, and only when a hex
    // digit (possibly after a point) follows; "0x" alone or "0xg" reads as 0, stopping at the x,
    // as strtod does.
    if (left > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X') &&
        (isHexDigit(first[2]) || (first[2] == '.' && left > 3 && isHexDigit(first[3])))) {
        result = std::from_chars(first + 2, last, value, std::chars_format::hex);
        // If the hex read consumed nothing, the general read below takes over.
        hex = result.ptr != first + 2;
    }
    if (!hex) result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr == first) return std::nullopt;

    bool inRange = true;
    // from_chars leaves the value untouched when out of range, so strtod's result is rebuilt here,
    // while the length still covers every character matched.
    if (result.ec == std::errc::result_out_of_range) {
        const std::string_view number(first + (hex ? 2 : 0),
                                      static_cast<std::size_t>(result.ptr - first) - (hex ? 2 : 0));
        value = overflows(number, hex) ? std::numeric_limits<Number>::infinity() : Number(0);
        inRange = false;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    } else if (value != 0 && std::isfinite(value) &&
               std::fabs(value) < std::numeric_limits<Number>::min()) {
        inRange = false;
    }
    // The sign is applied last so it also reaches the rebuilt values, giving -inf or -0.
    if (negative) value = -value;
    return Leading<Number>{value, static_cast<std::size_t>(result.ptr - text.data()), inRange};
}

template <typename Number>
std::optional<Leading<Number>> typed(std::string_view text)
{
    const auto number = leading<Number>(text);
    if (!number) return std::nullopt;
    const std::size_t next = number->length;
    // Example: "1,5 s" reads 1 with length 1, then finds a comma and '5', so it is refused; "1, 5"
    // and "1," are accepted as 1.
    if (next + 1 < text.size() && text[next] == ',' && isDigit(text[next + 1])) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::string fixed(double value, int precision)
{
    // A negative precision means 6, as printf treats a negative precision as absent.
    if (precision < 0) precision = 6;
    return printed(value, std::chars_format::fixed, precision,
                   kFixedIntegerRoom + static_cast<std::size_t>(precision));
}

std::string general(double value, int significantDigits)
{
    if (significantDigits < 0) significantDigits = 6;
    // Never longer than the same number's fixed form at as many digits.
    return printed(value, std::chars_format::general, significantDigits,
                   kFixedIntegerRoom + static_cast<std::size_t>(significantDigits));
}

std::optional<Leading<double>> leadingDouble(std::string_view text)
{
    return leading<double>(text);
}

std::optional<Leading<float>> leadingFloat(std::string_view text) { return leading<float>(text); }

std::optional<Leading<double>> typedDouble(std::string_view text) { return typed<double>(text); }

std::optional<Leading<float>> typedFloat(std::string_view text) { return typed<float>(text); }

std::optional<double> wholeDouble(std::string_view text)
{
    const auto number = leading<double>(text);
    // Trailing blanks count as something following, so " 2" passes but "2 " does not.
    if (!number || number->length != text.size()) return std::nullopt;
    return number->value;
}

}  // namespace NumberText
