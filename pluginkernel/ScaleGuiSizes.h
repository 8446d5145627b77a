#pragma once

// The editor sizes a "Scale GUI" list parameter (registered under
// SCALE_GUI_SIZE) offers: its entries, in list order, and the percentage of
// the description's size each one draws the editor at. An effect registers
// the list from kScaleGuiListText; the editor scales by the entry's percent.

#include <array>
#include <cstddef>
#include <string_view>

struct ScaleGuiSize {
    const char* name;
    float percent;
};

inline constexpr ScaleGuiSize kScaleGuiSizes[] = {
    {"Tiny", 65.f},    {"Small", 75.f},  {"Medium", 85.f},
    {"Normal", 100.f}, {"Large", 125.f}, {"Giant", 150.f},
};
inline constexpr size_t kScaleGuiSizeCount = std::size(kScaleGuiSizes);
inline constexpr size_t kDefaultScaleGuiSize = 3;  // Normal: the description's own size

namespace ScaleGuiDetail {
constexpr size_t listTextSize()
{
    // Each name and a comma, the last comma's place taken by the terminator.
    size_t size = 0;
    for (const ScaleGuiSize& entry : kScaleGuiSizes)
        size += std::string_view(entry.name).size() + 1;
    return size;
}

constexpr std::array<char, listTextSize()> joinNames()
{
    std::array<char, listTextSize()> text{};
    size_t at = 0;
    for (const ScaleGuiSize& entry : kScaleGuiSizes) {
        if (at != 0) text[at++] = ',';
        for (char c : std::string_view(entry.name)) text[at++] = c;
    }
    text[at] = '\0';
    return text;
}
inline constexpr std::array<char, listTextSize()> kListText = joinNames();
}  // namespace ScaleGuiDetail

// The list parameter's entries: "Tiny,Small,Medium,Normal,Large,Giant".
inline constexpr const char* kScaleGuiListText = ScaleGuiDetail::kListText.data();

// The percentage of entry `index`; 100 for an index outside the list.
constexpr float scaleGuiPercent(long long index)
{
    return index >= 0 && static_cast<size_t>(index) < kScaleGuiSizeCount
               ? kScaleGuiSizes[index].percent
               : 100.f;
}

static_assert(std::string_view(ScaleGuiDetail::kListText.data()) ==
              "Tiny,Small,Medium,Normal,Large,Giant");
