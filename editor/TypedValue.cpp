#include "TypedValue.h"

#include "NumberText.h"

#include <cmath>

namespace VSTGUI {

std::optional<float> typedValue(const std::string& text, double minimum, double maximum)
{
    const auto typed = NumberText::typedFloat(text);
    if (!typed || !typed->inRange || !std::isfinite(typed->value)) return std::nullopt;
    // A typed value outside the range would reach the kernel unchecked.
    return static_cast<float>(std::fmin(std::fmax(typed->value, minimum), maximum));
}

}  // namespace VSTGUI
