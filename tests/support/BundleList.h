#pragma once

// The bundles a build tree made, as the bundle functions list them
// (cmake/TarrowBundleList.cmake): one line per bundle, its name and then its
// fields, separated by tabs. A generic test runs over every line, so a new
// effect is tested without an edit here.

#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace TarrowTest {

struct ListedBundle {
    std::string name;                 // also the test's parameter name
    std::vector<std::string> fields;  // as the bundle function wrote them
};

inline void PrintTo(const ListedBundle& bundle, std::ostream* out) { *out << bundle.name; }

// The list named by the environment variable `overrideVariable` when it is
// set (a build of effects outside this tree), else `builtList`. A list that
// cannot be read gives no bundles, which GoogleTest reports as a parameterized
// suite without instances.
inline std::vector<ListedBundle> readBundleList(const char* overrideVariable, const char* builtList)
{
    const char* chosen = std::getenv(overrideVariable);
    std::ifstream in(chosen != nullptr && *chosen != '\0' ? chosen : builtList);
    std::vector<ListedBundle> bundles;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::istringstream fields(line);
        ListedBundle bundle;
        std::getline(fields, bundle.name, '\t');
        for (std::string field; std::getline(fields, field, '\t');) {
            bundle.fields.push_back(field);
        }
        bundles.push_back(bundle);
    }
    return bundles;
}

// A file of "key=value" lines (a kernel's facts), by key; empty when it
// cannot be read.
inline std::map<std::string, std::string> readKeyValues(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

}  // namespace TarrowTest
