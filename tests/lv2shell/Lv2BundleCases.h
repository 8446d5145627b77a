#pragma once

// The LV2 bundles every generic LV2 test runs over: every LV2 bundle the build
// lists (the product and the examples), or the list named by
// TARROW_LV2_BUNDLE_LIST. A line of the list is the bundle's name and folder.

#include "BundleList.h"

#include <ostream>
#include <string>
#include <vector>

namespace TarrowTest {

struct BundleCase {
    std::string name;  // the library is <directory>/<name>.so
    std::string directory;
};

inline void PrintTo(const BundleCase& bundle, std::ostream* out) { *out << bundle.name; }

inline std::vector<BundleCase> listedLv2Bundles()
{
    std::vector<BundleCase> bundles;
    for (const ListedBundle& listed :
         readBundleList("TARROW_LV2_BUNDLE_LIST", TARROW_LV2_BUNDLE_LIST)) {
        // A line without a folder stays in, to fail where the library is loaded.
        bundles.push_back({listed.name, listed.fields.empty() ? "" : listed.fields.front()});
    }
    return bundles;
}

}  // namespace TarrowTest
