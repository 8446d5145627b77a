/*
 * Reads one element's text attributes as typed values. Each getter looks up the raw text, then
 * trims and parses it. Numbers go through std::from_chars and must use up the whole trimmed text.
 * Points and rectangles split the text on commas and need exactly 2 or 4 numbers.
 */
#include "UIAttributes.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace VSTGUI {

namespace {

// Strips spaces, tabs, CR and LF from both ends. Text that is all blanks gives an empty string.
std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    // For example, "  ab " gives first 2 and last 3, so substr(2, 2) is "ab".
    return text.substr(first, last - first + 1);
}

// Always yields at least one part, and empty parts are kept: "" gives {""}, and "1,,2" gives {"1",
// "", "2"}.
std::vector<std::string> splitByComma(const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        // On the last part `comma` is npos, so the count is huge and substr takes the rest of the
        // text.
        parts.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

}  // namespace

const std::string* UIAttributes::getAttributeValue(const std::string& name) const
{
    auto found = values.find(name);
    return found == values.end() ? nullptr : &found->second;
}

bool UIAttributes::parseDouble(const std::string& text, double& value)
{
    std::string t = trimmed(text);
    if (t.empty()) return false;
    double parsed = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    // The whole text must be consumed, so "1.5px" fails. Out-of-range and non-finite results are
    // rejected too.
    if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// Numbers are cleared first, so after a failure they may hold a partial list. Blank text yields
// one empty part, which fails; "10, 20" gives {10, 20}.
bool UIAttributes::parseNumberList(const std::string& text, std::vector<double>& numbers)
{
    numbers.clear();
    for (const auto& part : splitByComma(text)) {
        double number = 0;
        if (!parseDouble(part, number)) return false;
        numbers.push_back(number);
    }
    return true;
}

bool UIAttributes::getBooleanAttribute(const std::string& name, bool& value) const
{
    const std::string* text = getAttributeValue(name);
    if (!text) return false;
    // The match is exact and case-sensitive, with no trimming, so " true" or "True" fails.
    if (*text == "true") {
        value = true;
        return true;
    }
    if (*text == "false") {
        value = false;
        return true;
    }
    return false;
}

bool UIAttributes::getIntegerAttribute(const std::string& name, int32_t& value) const
{
    const std::string* text = getAttributeValue(name);
    if (!text) return false;
    std::string t = trimmed(*text);
    int32_t parsed = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed);
    // This is a base-10 parse into int32_t, so "1.5", "+3" and values beyond the int32_t range all
    // fail.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) return false;
    value = parsed;
    return true;
}

bool UIAttributes::getDoubleAttribute(const std::string& name, double& value) const
{
    const std::string* text = getAttributeValue(name);
    return text && parseDouble(*text, value);
}

bool UIAttributes::getPointAttribute(const std::string& name, CPoint& point) const
{
    const std::string* text = getAttributeValue(name);
    std::vector<double> numbers;
    // "3, 4" gives the point (3, 4), while "3, 4, 5" fails the count check.
    if (!text || !parseNumberList(*text, numbers) || numbers.size() != 2) return false;
    point(numbers[0], numbers[1]);
    return true;
}

bool UIAttributes::getRectAttribute(const std::string& name, CRect& rect) const
{
    const std::string* text = getAttributeValue(name);
    std::vector<double> numbers;
    if (!text || !parseNumberList(*text, numbers) || numbers.size() != 4) return false;
    rect(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

bool UIAttributes::getStringArrayAttribute(const std::string& name,
                                           std::vector<std::string>& items) const
{
    const std::string* text = getAttributeValue(name);
    if (!text) return false;
    items.clear();
    // Blank text gives an empty list here, because splitByComma would give one empty item.
    // Otherwise items are trimmed and empty ones are kept.
    if (trimmed(*text).empty()) return true;
    items = splitByComma(*text);
    return true;
}

}  // namespace VSTGUI
