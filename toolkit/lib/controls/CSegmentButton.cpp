/*
 * Implements the segmented button: segments are kept in order, and updateSegmentSizes divides the
 * view into equal slices for them, in reverse order for the inverse styles. The selected index is
 * not stored but derived from the normalized value, so getSelectedSegment and setSelectedSegment
 * convert between the two. Clicks and arrow keys go through selectByUser, which wraps the change
 * in beginEdit and endEdit and notifies the listener.
 */
#include "CSegmentButton.h"

#include <cmath>

namespace VSTGUI {

CSegmentButton::CSegmentButton(const CRect& size, IControlListener* listener, int32_t tag)
    : CControl(size, listener, tag), font(kSystemFont)
{
    // Both default gradients run from a lighter to a darker grey, the highlighted one darker;
    // owned adopts the object that create returns.
    normalGradient = owned(CGradient::create(0, 1, CColor(220, 220, 220), CColor(180, 180, 180)));
    highlightedGradient =
        owned(CGradient::create(0, 1, CColor(180, 180, 180), CColor(100, 100, 100)));
    setWantsFocus(true);
}

void CSegmentButton::addSegment(const std::string& name, int32_t index)
{
    Segment segment{name, {}};
    // A negative or past-the-end index appends; otherwise the segment goes before that position.
    // Every slice changes width, so all rectangles are recomputed.
    if (index < 0 || static_cast<size_t>(index) >= segments.size())
        segments.push_back(segment);
    else
        segments.insert(segments.begin() + index, segment);
    updateSegmentSizes();
    setDirty();
}

void CSegmentButton::removeAllSegments()
{
    segments.clear();
    setDirty();
}

uint32_t CSegmentButton::getSelectedSegment() const
{
    // With one segment or none the index is always 0.
    if (segments.size() < 2) return 0;
    // Example: four segments and a normalized value of 0.5 give 1.5, rounded to 2.
    float spread = getValueNormalized() * static_cast<float>(segments.size() - 1);
    return static_cast<uint32_t>(std::lround(spread));
}

void CSegmentButton::setSelectedSegment(uint32_t index)
{
    if (segments.empty()) return;
    // An index past the last segment is clamped to it. Example: index 1 of four segments gives 1 /
    // 3.
    index = std::min<uint32_t>(index, static_cast<uint32_t>(segments.size() - 1));
    float normalized = segments.size() < 2
                           ? 0.f
                           : static_cast<float>(index) / static_cast<float>(segments.size() - 1);
    setValueNormalized(normalized);
}

void CSegmentButton::setStyle(Style newStyle)
{
    style = newStyle;
    updateSegmentSizes();
    setDirty();
}

void CSegmentButton::setFont(CFontRef newFont)
{
    if (newFont) font = newFont;
    setDirty();
}

void CSegmentButton::setViewSize(const CRect& rect, bool invalidate)
{
    CControl::setViewSize(rect, invalidate);
    // Segment rectangles follow the view size, so each resize recomputes them.
    updateSegmentSizes();
}

void CSegmentButton::updateSegmentSizes()
{
    if (segments.empty()) return;
    const CRect& size = getViewSize();
    bool horizontal = style == Style::kHorizontal || style == Style::kHorizontalInverse;
    bool inverse = style == Style::kHorizontalInverse || style == Style::kVerticalInverse;
    auto count = static_cast<CCoord>(segments.size());
    // Example: 300 wide with three horizontal segments gives 100 each; with kHorizontalInverse,
    // segment 0 covers 200 to 300.
    CCoord extent = (horizontal ? size.getWidth() : size.getHeight()) / count;
    for (size_t i = 0; i < segments.size(); ++i) {
        size_t slot = inverse ? segments.size() - 1 - i : i;
        CCoord start = extent * static_cast<CCoord>(slot);
        segments[i].rect =
            horizontal ? CRect(size.left + start, size.top, size.left + start + extent, size.bottom)
                       : CRect(size.left, size.top + start, size.right, size.top + start + extent);
    }
}

void CSegmentButton::draw(CDrawContext* context)
{
    CRect outline(getViewSize());
    outline.inset(frameWidth / 2., frameWidth / 2.);
    // One path, inset by half the frame width, serves the background fill, the highlight and the
    // outline.
    auto path = context->createRoundRectGraphicsPath(outline, roundRadius);
    if (normalGradient)
        context->fillLinearGradient(*path, *normalGradient, outline.getTopLeft(),
                                    outline.getBottomLeft());
    uint32_t selected = getSelectedSegment();
    context->setFont(font.get());
    for (size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        bool highlighted = i == selected;
        if (highlighted && highlightedGradient) {
            context->saveGlobalState();
            CRect clip;
            context->getClipRect(clip);
            // The clip is the selected slice intersected with the current clip, so the highlight
            // gradient fills only that slice yet keeps the rounded outline; restoreGlobalState
            // brings the old clip back.
            context->setClipRect(CRect(segment.rect).bound(clip));
            context->fillLinearGradient(*path, *highlightedGradient, outline.getTopLeft(),
                                        outline.getBottomLeft());
            context->restoreGlobalState();
        }
        context->setFontColor(highlighted ? textColorHighlighted : textColor);
        context->drawString(segment.name, CRect(segment.rect).inset(2, 0), textAlignment);
    }
    if (frameWidth > 0) {
        context->setLineWidth(frameWidth);
        context->setFrameColor(frameColor);
        bool horizontal = style == Style::kHorizontal || style == Style::kHorizontalInverse;
        for (size_t i = 1; i < segments.size(); ++i) {
            const CRect& r = segments[i].rect;
            CRect previous = segments[i - 1].rect;
            if (horizontal) {
                // The divider sits at the larger left edge of the two neighbours, which also holds
                // in inverse order where the previous segment lies to the right, floored to a
                // whole coordinate.
                CCoord x = std::floor(std::max(r.left, previous.left));
                context->drawLine(CPoint(x, outline.top), CPoint(x, outline.bottom - 1));
            } else {
                CCoord y = std::floor(std::max(r.top, previous.top));
                context->drawLine(CPoint(outline.left, y), CPoint(outline.right - 1, y));
            }
        }
        context->drawGraphicsPath(*path, CDrawContext::kPathStroked);
    }
    setDirty(false);
}

void CSegmentButton::selectByUser(uint32_t index)
{
    // In kSingle mode a click on the selected segment does nothing; in kSingleToggle the same
    // index is set and reported again.
    if (index == getSelectedSegment() && selectionMode == SelectionMode::kSingle) return;
    beginEdit();
    setSelectedSegment(index);
    valueChanged();
    endEdit();
    invalid();
}

CMouseEventResult CSegmentButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    for (size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].rect.pointInside(where)) {
            selectByUser(static_cast<uint32_t>(i));
            break;
        }
    }
    // The click is consumed even when it hits no segment.
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

int32_t CSegmentButton::onKeyDown(VstKeyCode& keyCode)
{
    if (segments.empty()) return -1;
    uint32_t selected = getSelectedSegment();
    uint32_t last = static_cast<uint32_t>(segments.size() - 1);
    if (keyCode.virt == VKEY_LEFT || keyCode.virt == VKEY_UP) {
        // Left and Up move toward index 0, Right and Down toward the last; at either end the key
        // is consumed without a change. With the inverse styles, index order runs opposite to
        // screen order.
        if (selected > 0) selectByUser(selected - 1);
        return 1;
    }
    if (keyCode.virt == VKEY_RIGHT || keyCode.virt == VKEY_DOWN) {
        if (selected < last) selectByUser(selected + 1);
        return 1;
    }
    return -1;
}

}  // namespace VSTGUI
