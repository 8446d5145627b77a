#pragma once

// Test helpers: decoded PNG pixels, a small XML tree read with expat, and the
// committed resources folder.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace artwork_test {

std::string resourcesFolder();
std::string readFile(const std::string& path);

struct Colour {
    double r, g, b, a;  // straight (not premultiplied), 0..1
    double luminance() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// A decoded PNG; empty (0 × 0) when the bytes are not a PNG.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<Colour> colours;
    Colour at(int x, int y) const
    {
        return colours[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)];
    }
};
Pixels decodePng(const std::vector<std::uint8_t>& png);

// Mean colour over the rectangle [left, right) × [top, bottom).
Colour meanColour(const Pixels& pixels, int left, int top, int right, int bottom);

struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;
    std::string text;  // character data directly inside this element

    const std::string* attribute(const std::string& key) const
    {
        const auto found = attributes.find(key);
        return found == attributes.end() ? nullptr : &found->second;
    }
    // The attribute's text, or empty when the element lacks it.
    std::string value(const std::string& key) const
    {
        const std::string* found = attribute(key);
        return found ? *found : std::string();
    }
};
std::optional<XmlElement> parseXml(const std::string& document);

}  // namespace artwork_test
