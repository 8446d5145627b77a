#pragma once

#include "../CControl.h"

namespace VSTGUI {

// A two-state button drawn from a two-frame bitmap: the first frame while
// the value is not the maximum, the second at the maximum. A left click
// toggles between minimum and maximum and reports the change.
class COnOffButton : public CControl, public IMultiBitmapControl {
public:
    COnOffButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                 CBitmap* background = nullptr, int32_t style = 0);

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& keyCode) override;

private:
    void toggle();
};

// A momentary button: the maximum while pressed with the pointer inside,
// back to the minimum on release. The press and the release are reported.
class CKickButton : public CControl, public IMultiBitmapControl {
public:
    CKickButton(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
                CBitmap* background = nullptr, const CPoint& offset = CPoint());
    CKickButton(const CRect& size, IControlListener* listener, int32_t tag, CCoord frameHeight,
                CBitmap* background, const CPoint& offset = CPoint());

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

protected:
    float entryState = 0.f;
};

}  // namespace VSTGUI
