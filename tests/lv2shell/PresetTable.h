#pragma once

// The factory preset table (presets/presets.tsv) as the tests read it: a
// header row of parameter names, then one row per preset, tab-separated;
// empty lines and lines starting with '#' are comments.

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TarrowTest {

struct PresetRow {
    std::string name;
    std::map<std::string, std::string> values;  // by parameter name, as the table writes them
};

inline std::vector<PresetRow> readPresetTable(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> header;
    std::vector<PresetRow> rows;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        std::istringstream stream(line);
        std::string field;
        while (std::getline(stream, field, '\t')) fields.push_back(field);
        if (header.empty()) {
            header = fields;
            continue;
        }
        PresetRow row{fields.front(), {}};
        for (size_t column = 1; column < fields.size() && column < header.size(); ++column)
            row.values[header[column]] = fields[column];
        rows.push_back(row);
    }
    return rows;
}

}  // namespace TarrowTest
