#pragma once

#include "../CRect.h"

#include <vector>

namespace VSTGUI {

// Adds `rect` to a list of areas waiting to be redrawn, folding every area
// it overlaps (and those the result then overlaps) into one, so that no two
// areas in the list overlap and no pixel is drawn twice in a redraw.
inline void addDirtyRect(std::vector<CRect>& pending, const CRect& rect)
{
    CRect merged(rect);
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it->rectOverlap(merged) || *it == merged) {
                merged.unite(*it);
                pending.erase(it);
                changed = true;
                break;
            }
        }
    }
    pending.push_back(merged);
}

// The same for a window that draws whole pixels: `rect` is widened to the
// pixels it touches, and an empty rectangle adds nothing.
inline void addDirtyPixels(std::vector<CRect>& pending, const CRect& rect)
{
    CRect pixels(rect);
    pixels.makeIntegral();
    if (!pixels.isEmpty()) addDirtyRect(pending, pixels);
}

}  // namespace VSTGUI
