#pragma once

#include "../CDrawContext.h"
#include "../CRect.h"
#include "IPlatformFrame.h"

#include <cstdint>
#include <optional>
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

// Redraws the areas a flush took from the pending list, in order: each is
// cleared, painted by the frame's views, appended to `drawn` and counted in
// `drawnTotal`. With `bounds` (a window's back buffer), each area is first
// clipped to it and skipped when nothing is left.
inline void drawDirtyRects(CDrawContext& context, IPlatformFrameCallback& callback,
                           const std::vector<CRect>& toDraw, const std::optional<CRect>& bounds,
                           std::vector<CRect>& drawn, uint64_t& drawnTotal)
{
    for (CRect rect : toDraw) {
        if (bounds) {
            rect.bound(*bounds);
            if (rect.isEmpty()) continue;
        }
        context.clearRect(rect);
        callback.platformDrawRect(&context, rect);
        drawn.push_back(rect);
        ++drawnTotal;
    }
}

}  // namespace VSTGUI
