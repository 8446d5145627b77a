#pragma once

// The LV2 bundles every generic LV2 test runs over: the product and the
// example effect. A test that includes this is built with both bundle paths.

#include <ostream>

namespace TarrowTest {

struct BundleCase {
    const char* name;
    const char* directory;
};

inline void PrintTo(const BundleCase& bundle, std::ostream* out) { *out << bundle.name; }

inline constexpr BundleCase kBundles[] = {
    {"Tarrow", TARROW_LV2_BUNDLE_PATH},
    {"TarrowTremolo", TARROW_TREMOLO_LV2_BUNDLE_PATH},
};

}  // namespace TarrowTest
