// Arbitrary text typed into a parameter's field. The first byte picks a
// range of the effect's parameter table; the value taken is always a finite
// number inside it.

#include "TypedValue.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    struct Range {
        double minimum, maximum;
    };
    static constexpr Range kRanges[] = {{0.005, 1.0}, {0.25, 2.0}, {0.0, 1.0}, {0.0, 5.0}};
    if (size == 0) return 0;
    const Range range = kRanges[data[0] % 4];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto value = VSTGUI::typedValue(text, range.minimum, range.maximum);
    if (value && !(std::isfinite(*value) && *value >= static_cast<float>(range.minimum) &&
                   *value <= static_cast<float>(range.maximum)))
        std::abort();
    return 0;
}
