/*
 * Holds the drawing state that platform subclasses read through currentState when they draw.
 * Setters fill State, saveGlobalState and restoreGlobalState copy the whole State, and a separate
 * stack lets transforms nest. The clip is kept in device space, so setting or reading it converts
 * through the current transform.
 */
#include "CDrawContext.h"

namespace VSTGUI {

CDrawContext::CDrawContext(const CRect& surface) : surfaceRect(surface)
{
    state.deviceClip = surfaceRect;
}

void CDrawContext::setFont(const CFontDesc* font, CCoord size, int32_t style)
{
    // A null font changes nothing. A size of 0 or less, or a negative style, keeps the font's own
    // value, so setFont(f) alone copies f's name, size and style.
    if (!font) return;
    state.font = CFontDesc(font->getName(), size > 0 ? size : font->getSize(),
                           style >= 0 ? style : font->getStyle());
}

void CDrawContext::setClipRect(const CRect& rect)
{
    CRect device(rect);
    state.transform.transform(device);
    state.deviceClip = device.bound(surfaceRect);
}

CRect& CDrawContext::getClipRect(CRect& rect) const
{
    rect = state.deviceClip;
    state.transform.inverse().transform(rect);
    return rect;
}

void CDrawContext::resetClipRect() { state.deviceClip = surfaceRect; }

void CDrawContext::saveGlobalState() { savedStates.push_back(state); }

void CDrawContext::restoreGlobalState()
{
    // Restoring with nothing saved leaves the state as it is.
    if (savedStates.empty()) return;
    state = savedStates.back();
    savedStates.pop_back();
}

void CDrawContext::pushTransform(const CGraphicsTransform& transform)
{
    transformStack.push_back(state.transform);
    state.transform = state.transform * transform;
}

void CDrawContext::popTransform()
{
    if (transformStack.empty()) return;
    state.transform = transformStack.back();
    transformStack.pop_back();
}

void CDrawContext::drawLines(const std::vector<std::pair<CPoint, CPoint>>& lines)
{
    for (const auto& [from, to] : lines) drawLine(from, to);
}

SharedPointer<CGraphicsPath> CDrawContext::createRoundRectGraphicsPath(const CRect& rect,
                                                                       CCoord radius)
{
    auto path = makeOwned<CGraphicsPath>();
    path->addRoundRect(rect, radius);
    return path;
}

}  // namespace VSTGUI
