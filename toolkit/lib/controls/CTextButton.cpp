/*
 * Implements a bitmap-free button that fills a rounded path with a gradient, strokes an optional
 * frame and draws a title, using the highlighted look whenever the value equals the maximum. The
 * mouse handlers record the value at press in entryState and preview the result on every move
 * according to whether the pointer is inside. On release they report the change through
 * valueChanged, and kick style falls back to the minimum.
 */
#include "CTextButton.h"

namespace VSTGUI {

CTextButton::CTextButton(const CRect& size, IControlListener* listener, int32_t tag,
                         const std::string& buttonTitle, Style buttonStyle)
    : CControl(size, listener, tag), title(buttonTitle), style(buttonStyle), font(kSystemFont)
{
    // The default gradients run top to bottom from lighter to darker grey, and the highlighted one
    // is darker overall.
    normalGradient = owned(CGradient::create(0, 1, CColor(220, 220, 220), CColor(180, 180, 180)));
    highlightedGradient =
        owned(CGradient::create(0, 1, CColor(180, 180, 180), CColor(100, 100, 100)));
    setWantsFocus(true);
}

void CTextButton::setFont(CFontRef newFont)
{
    // A null font keeps the current font but still marks the view dirty.
    if (newFont) font = newFont;
    setDirty();
}

void CTextButton::drawButton(CDrawContext* context, bool highlighted)
{
    CRect outline(getViewSize());
    // The outline is inset by half the frame width so that a stroke centred on the path stays
    // inside the view.
    outline.inset(frameWidth / 2., frameWidth / 2.);
    auto path = context->createRoundRectGraphicsPath(outline, roundRadius);
    if (CGradient* gradient = highlighted ? highlightedGradient.get() : normalGradient.get())
        context->fillLinearGradient(*path, *gradient, outline.getTopLeft(),
                                    outline.getBottomLeft());
    if (frameWidth > 0) {
        context->setLineWidth(frameWidth);
        context->setFrameColor(highlighted ? frameColorHighlighted : frameColor);
        context->drawGraphicsPath(*path, CDrawContext::kPathStroked);
    }
    if (!title.empty()) {
        context->setFont(font.get());
        context->setFontColor(highlighted ? textColorHighlighted : textColor);
        // The title area is inset horizontally by half the corner radius so the text keeps clear
        // of the rounded corners.
        context->drawString(title, CRect(outline).inset(roundRadius / 2., 0), textAlignment);
    }
}

void CTextButton::draw(CDrawContext* context)
{
    drawButton(context, value == getMax());
    setDirty(false);
}

CMouseEventResult CTextButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    if (!buttons.isLeftButton()) return kMouseEventNotHandled;
    entryState = value;
    beginEdit();
    if (style == kKickStyle) {
        // Kick style reports the press at once by going to the maximum.
        value = getMax();
        valueChanged();
        if (isDirty()) invalid();
    }
    // Runs the move logic immediately so the pressed look shows without waiting for a move.
    return onMouseMoved(where, buttons);
}

CMouseEventResult CTextButton::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!isEditing() || !buttons.isLeftButton()) return kMouseEventHandled;
    bool inside = getViewSize().pointInside(where);
    // pressed is the toggled value: a button at the maximum previews the minimum, and any other
    // value previews the maximum.
    float pressed = entryState == getMax() ? getMin() : getMax();
    if (style == kKickStyle)
        value = inside ? getMax() : getMin();
    else
        value = inside ? pressed : entryState;
    if (isDirty()) invalid();
    return kMouseEventHandled;
}

CMouseEventResult CTextButton::onMouseUp(CPoint&, const CButtonState&)
{
    if (!isEditing()) return kMouseEventNotHandled;
    if (style == kKickStyle) {
        // Kick style reports the release only if the pointer was still inside, that is, if the
        // button still showed as pressed.
        bool wasPressed = value == getMax();
        value = getMin();
        if (wasPressed) valueChanged();
    } else if (value != entryState) {
        valueChanged();
    }
    if (isDirty()) invalid();
    endEdit();
    return kMouseEventHandled;
}

}  // namespace VSTGUI
