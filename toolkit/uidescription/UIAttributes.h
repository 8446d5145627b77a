#pragma once

#include "../lib/CRect.h"
#include "../lib/VSTGUIBase.h"

#include <map>
#include <string>
#include <vector>

namespace VSTGUI {

// The attributes of one element of a UI description, as text. The typed
// getters answer false (and leave the output alone) when the attribute is
// missing or does not read as that type.
class UIAttributes : public CBaseObject {
public:
    using Map = std::map<std::string, std::string>;

    bool hasAttribute(const std::string& name) const { return values.count(name) != 0; }
    const std::string* getAttributeValue(const std::string& name) const;
    void setAttribute(const std::string& name, const std::string& value) { values[name] = value; }
    void removeAttribute(const std::string& name) { values.erase(name); }

    // "true" or "false".
    bool getBooleanAttribute(const std::string& name, bool& value) const;
    // A whole decimal number.
    bool getIntegerAttribute(const std::string& name, int32_t& value) const;
    bool getDoubleAttribute(const std::string& name, double& value) const;
    // "x, y".
    bool getPointAttribute(const std::string& name, CPoint& point) const;
    // "left, top, right, bottom".
    bool getRectAttribute(const std::string& name, CRect& rect) const;
    // Comma-separated list; blanks around the items are kept out.
    bool getStringArrayAttribute(const std::string& name, std::vector<std::string>& items) const;

    Map::const_iterator begin() const { return values.begin(); }
    Map::const_iterator end() const { return values.end(); }
    size_t size() const { return values.size(); }

    // Helpers shared with the description's own parsing.
    static bool parseDouble(const std::string& text, double& value);
    static bool parseNumberList(const std::string& text, std::vector<double>& numbers);

private:
    Map values;
};

}  // namespace VSTGUI
