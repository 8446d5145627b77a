#include "TypedValue.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace VSTGUI {

std::optional<float> typedValue(const std::string& text, double minimum, double maximum)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(start, &end);
    if (end == start || errno == ERANGE || !std::isfinite(parsed)) return std::nullopt;
    // A typed value outside the range would reach the kernel unchecked.
    return static_cast<float>(std::fmin(std::fmax(parsed, minimum), maximum));
}

}  // namespace VSTGUI
