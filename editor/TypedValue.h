#pragma once

// The value a user typed into a parameter's text field.

#include <optional>
#include <string>

namespace VSTGUI {

// The leading number of `text` (blanks skipped; anything after it, such as
// units, ignored), clamped to minimum..maximum. None when the text starts
// with no number, or with one that is not finite in single precision.
std::optional<float> typedValue(const std::string& text, double minimum, double maximum);

}  // namespace VSTGUI
