#pragma once

#include "CSlider.h"

namespace VSTGUI {

// A level meter of `numberOfLed` segments: the lit part comes from the on
// bitmap, the rest from the off bitmap; the style is kVertical or kHorizontal.
// The shown level falls by at most
// `decreaseValue` per redraw, so peaks decay smoothly. Vertical meters fill
// from the bottom, horizontal ones from the left.
class CVuMeter : public CControl {
public:
    CVuMeter(const CRect& size, CBitmap* onBitmap, CBitmap* offBitmap, int32_t numberOfLed,
             int32_t style = kVertical);

    void setOnBitmap(CBitmap* bitmap)
    {
        onBitmap = bitmap;
        setDirty();
    }
    CBitmap* getOnBitmap() const { return onBitmap.get(); }
    void setOffBitmap(CBitmap* bitmap)
    {
        offBitmap = bitmap;
        setDirty();
    }
    CBitmap* getOffBitmap() const { return offBitmap.get(); }
    void setNbLed(int32_t count)
    {
        numberOfLed = count;
        setDirty();
    }
    int32_t getNbLed() const { return numberOfLed; }
    void setStyle(int32_t newStyle)
    {
        style = newStyle;
        setDirty();
    }
    int32_t getStyle() const { return style; }
    void setDecreaseStepValue(float step) { decreaseValue = step; }
    float getDecreaseStepValue() const { return decreaseValue; }

    void draw(CDrawContext* context) override;

protected:
    // The level after this redraw's decay (also remembered for the next).
    float fallingValue();
    // Draws `level` (0..1, already quantized or not) split into on and off parts.
    void drawLevel(CDrawContext* context, float level, bool fromFarEnd);

private:
    SharedPointer<CBitmap> onBitmap;
    SharedPointer<CBitmap> offBitmap;
    int32_t numberOfLed;
    int32_t style;
    float decreaseValue = 0.1f;
    float shownValue = 0.f;
};

}  // namespace VSTGUI
