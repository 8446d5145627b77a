/*
 * Implements a segmented level meter. draw takes the decayed level from fallingValue, then
 * drawLevel splits the view into lit and unlit rectangles and fills each from its bitmap.
 * shownValue persists between redraws, so the shown level decays only as often as draw runs.
 */
#include "CVuMeter.h"

#include <cmath>

namespace VSTGUI {

CVuMeter::CVuMeter(const CRect& size, CBitmap* on, CBitmap* off, int32_t leds, int32_t meterStyle)
    : CControl(size), onBitmap(on), offBitmap(off), numberOfLed(leds), style(meterStyle)
{
    setWantsFocus(false);
}

float CVuMeter::fallingValue()
{
    float normalized = getValueNormalized();
    // A rising value shows at once, while a falling one drops by at most decreaseValue per draw.
    // For example, shown 0.8, value 0.3 and step 0.1 give 0.7.
    float next = std::max(normalized, shownValue - decreaseValue);
    shownValue = std::clamp(next, 0.f, 1.f);
    return shownValue;
}

void CVuMeter::drawLevel(CDrawContext* context, float level, bool fromFarEnd)
{
    const CRect& size = getViewSize();
    bool vertical = (style & kVertical) != 0;
    CCoord extent = vertical ? size.getHeight() : size.getWidth();
    // At least one LED, so the quantization below never divides by zero.
    int32_t leds = std::max(numberOfLed, 1);
    // Rounds to whole segments. With 10 LEDs, level 0.33 and height 200, floor(3.8) = 3, so 60 px
    // are lit.
    CCoord lit = std::floor(static_cast<double>(level) * leds + 0.5) / leds * extent;
    CRect rectOn = size;
    CRect rectOff = size;
    // Vertical meters grow from the bottom, horizontal ones from the left;
    // `fromFarEnd` reverses that.
    bool growFromTopOrLeft = vertical ? fromFarEnd : !fromFarEnd;
    if (vertical) {
        if (growFromTopOrLeft) {
            rectOn.bottom = size.top + lit;
            rectOff.top = rectOn.bottom;
        } else {
            rectOn.top = size.bottom - lit;
            rectOff.bottom = rectOn.top;
        }
    } else if (growFromTopOrLeft) {
        rectOn.right = size.left + lit;
        rectOff.left = rectOn.right;
    } else {
        rectOn.left = size.right - lit;
        rectOff.right = rectOn.left;
    }
    CPoint origin = size.getTopLeft();
    if (offBitmap && !rectOff.isEmpty())
        offBitmap->draw(context, rectOff, CPoint(rectOff.left - origin.x, rectOff.top - origin.y));
    if (onBitmap && !rectOn.isEmpty())
        onBitmap->draw(context, rectOn, CPoint(rectOn.left - origin.x, rectOn.top - origin.y));
}

void CVuMeter::draw(CDrawContext* context)
{
    drawLevel(context, fallingValue(), false);
    setDirty(false);
}

}  // namespace VSTGUI
