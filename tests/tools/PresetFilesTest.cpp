// The factory presets the build writes: each file, loaded into a fresh
// instance of the real bundle as a DAW loads it, must set exactly the values
// of its row in the preset table.

#include "PluginRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One preset: its first cell is the name, and the remaining cells are values in the order of the
// table's parameter titles.
struct Row {
    std::string name;
    std::vector<std::string> values;
};

// Parameter titles come from the first line that is neither empty nor a comment. Each later such
// line is a row.
struct Table {
    std::vector<std::string> parameters;
    std::vector<Row> rows;
};

// getline keeps an empty cell between two tabs but adds none after a trailing tab: "a\t\tb" gives
// {"a", "", "b"}, while "a\t" gives {"a"}.
std::vector<std::string> splitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t')) cells.push_back(cell);
    return cells;
}

// The first cell of every line is removed as the name; on the header line it is discarded. A file
// that cannot be opened yields an empty table, which the tests' row count and size checks then
// reject.
Table readTable()
{
    Table table;
    std::ifstream in(TARROW_PRESET_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells = splitTabs(line);
        // Lines reaching here are non-empty, so getline produced at least one cell and front() has
        // an element.
        const std::string name = cells.front();
        cells.erase(cells.begin());
        if (table.parameters.empty())
            table.parameters = cells;
        else
            table.rows.push_back({name, cells});
    }
    return table;
}

// EXPECT rather than ASSERT because the helper returns a value. Callers assert on the returned
// pointer themselves.
std::unique_ptr<PluginRenderer> openBundle()
{
    std::string error;
    auto renderer = PluginRenderer::open(TARROW_BUNDLE_PATH, error);
    EXPECT_TRUE(renderer) << error;
    return renderer;
}

// Returns the first parameter whose title matches exactly, or nullptr when none does.
const PluginRenderer::Parameter* find(const std::vector<PluginRenderer::Parameter>& all,
                                      const std::string& title)
{
    for (const auto& p : all)
        if (p.title == title) return &p;
    return nullptr;
}

// The plain value a table cell means: a list entry's index, or the number.
double expectedPlain(const PluginRenderer::Parameter& parameter, const std::string& cell)
{
    // For a list parameter the cell must be an entry's text: with entries {"Normal", "Swap"}, the
    // cell "Swap" gives 1. If the text is missing, the reported failure is followed by the entry
    // count as the value.
    if (parameter.entries.empty()) return std::stod(cell);
    const auto at = std::find(parameter.entries.begin(), parameter.entries.end(), cell);
    EXPECT_NE(at, parameter.entries.end()) << parameter.title << " has no entry '" << cell << "'";
    return static_cast<double>(at - parameter.entries.begin());
}

std::string presetPath(const Row& row)
{
    return (std::filesystem::path(TARROW_PRESET_DIR) / (row.name + ".vstpreset")).string();
}

}  // namespace

TEST(PresetFiles, EachFileSetsItsRowOfTheTable)
{
    const Table table = readTable();
    ASSERT_GE(table.rows.size(), 8u);
    for (const Row& row : table.rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.values.size(), table.parameters.size());
        // A fresh instance for each row, so values set by the previous preset cannot hide a value
        // this file fails to set.
        auto renderer = openBundle();
        ASSERT_TRUE(renderer);
        std::string error;
        ASSERT_TRUE(renderer->loadPresetFile(presetPath(row), error)) << error;
        const auto all = renderer->parameters();
        for (size_t i = 0; i < table.parameters.size(); ++i) {
            const auto* parameter = find(all, table.parameters[i]);
            ASSERT_NE(parameter, nullptr) << "no parameter " << table.parameters[i];
            // The value is read back by title, after loading, and compared within 1e-4.
            const auto loaded = renderer->plainValue(parameter->title);
            ASSERT_TRUE(loaded.has_value());
            EXPECT_NEAR(*loaded, expectedPlain(*parameter, row.values[i]), 1e-4)
                << parameter->title;
        }
    }
}

// "Pedal Off" promises the plug-in as it starts; the other rows must each be a
// sound of their own, not a copy of another.
TEST(PresetFiles, PedalOffIsTheDefaultAndNoTwoPresetsAreAlike)
{
    const Table table = readTable();
    auto renderer = openBundle();
    ASSERT_TRUE(renderer);
    const auto all = renderer->parameters();

    const auto pedalOff = std::find_if(table.rows.begin(), table.rows.end(),
                                       [](const Row& row) { return row.name == "Pedal Off"; });
    ASSERT_NE(pedalOff, table.rows.end());
    // Each Pedal Off cell must equal the parameter's default as the bundle reports it, within
    // 1e-9.
    for (size_t i = 0; i < table.parameters.size(); ++i) {
        const auto* parameter = find(all, table.parameters[i]);
        ASSERT_NE(parameter, nullptr);
        EXPECT_NEAR(expectedPlain(*parameter, pedalOff->values[i]), parameter->defaultValue, 1e-9)
            << parameter->title;
    }

    // Every pair is compared once. Values are compared as text, so "0.5" and "0.50" count as
    // different rows.
    for (size_t a = 0; a < table.rows.size(); ++a)
        for (size_t b = a + 1; b < table.rows.size(); ++b) {
            EXPECT_NE(table.rows[a].values, table.rows[b].values)
                << table.rows[a].name << " and " << table.rows[b].name;
            EXPECT_NE(table.rows[a].name, table.rows[b].name);
        }
}
