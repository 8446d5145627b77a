/*
 * Holds a gradient as colour stops in a multimap keyed by position, so iterating the stops runs
 * from lowest to highest position. Each create() returns a new heap object; the two-colour form
 * adds both ends through addColorStop.
 */
#pragma once

#include "CColor.h"
#include "VSTGUIBase.h"

#include <map>

namespace VSTGUI {

// Colour stops at positions 0..1, ordered by position.
class CGradient : public CBaseObject {
public:
    using ColorStopMap = std::multimap<double, CColor>;

    CGradient() = default;
    explicit CGradient(const ColorStopMap& stops) : colorStops(stops) {}
    static CGradient* create(double start, double end, const CColor& startColor,
                             const CColor& endColor)
    {
        auto* gradient = new CGradient;
        gradient->addColorStop(start, startColor);
        gradient->addColorStop(end, endColor);
        return gradient;
    }
    static CGradient* create(const ColorStopMap& stops) { return new CGradient(stops); }

    // Stops at equal positions are all kept, in the order they were added, because the multimap
    // accepts duplicate keys.
    void addColorStop(double position, const CColor& color) { colorStops.emplace(position, color); }
    const ColorStopMap& getColorStops() const { return colorStops; }

private:
    ColorStopMap colorStops;
};

}  // namespace VSTGUI
