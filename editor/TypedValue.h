#pragma once

// The value a user typed into a parameter's text field.

#include <optional>
#include <string>

namespace VSTGUI {

// The leading number of `text` (blanks skipped; anything after it, such as
// units, ignored; a point as decimal separator in every locale), clamped to
// minimum..maximum. None when the text starts with no number, with a number
// and a decimal comma ("1,5"), or with a number that is not finite and
// normal in single precision.
std::optional<float> typedValue(const std::string& text, double minimum, double maximum);

}  // namespace VSTGUI
