#pragma once

// Numbers as text, the same in every process locale. A host sets the process
// locale from its user's environment, and in many (de_DE, fr_FR, ...) the C
// library's printf and strtod use a comma as decimal separator; the plug-in's
// texts, typed values and files must not change with it, and the locale
// belongs to the host, so nothing here reads or sets it. Every function gives
// exactly what the C library gives in the "C" locale. Thread-safe; they may
// allocate, so not for the audio thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace NumberText {

// printf's "%.*f": `precision` digits after the point (6 when negative).
std::string fixed(double value, int precision);

// printf's "%.*g" (also what a default-formatted stream writes for 6).
std::string general(double value, int significantDigits = 6);

// The number a text starts with, read as strtod (strtof) reads it in the "C"
// locale: leading blanks skipped, an optional sign, decimal or "0x"
// hexadecimal digits with an optional exponent, "inf", "infinity", "nan".
// `length` counts the characters read, blanks included. A number too large
// for the type reads as an infinity and one too small as zero, as strtod
// returns them; `inRange` is false then and also for a result below the
// smallest normal value (where strtod reports ERANGE).
template <typename Number>
struct Leading {
    Number value;
    std::size_t length;
    bool inRange;
};
std::optional<Leading<double>> leadingDouble(std::string_view text);
std::optional<Leading<float>> leadingFloat(std::string_view text);

// The leading number of a text a user typed, such as "0.5", " -3 dB" or
// "1e-2 s": what follows the number is ignored, except that a number followed
// by a comma and a digit ("1,5") is refused, since in much of the world that
// comma is a decimal separator and reading "1" would silently give another
// value. None when the text starts with no number.
std::optional<Leading<double>> typedDouble(std::string_view text);
std::optional<Leading<float>> typedFloat(std::string_view text);

// A whole text that is one number: blanks may lead, nothing may follow.
std::optional<double> wholeDouble(std::string_view text);

}  // namespace NumberText
