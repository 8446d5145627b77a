#pragma once

// The library's own controls. Each extends one toolkit control with what the
// description's custom view names ask for (see ViewCreation.cpp): a stepped
// knob, alternative modifier keys, press/release reporting for momentary
// buttons, and an XY pad bound through two parameter ids. Everything not
// overridden is the base control's behaviour. GUI thread only.

#include "AxisPairControl.h"

#include "lib/controls/CKnob.h"
#include "lib/controls/COnOffButton.h"
#include "lib/controls/CSlider.h"
#include "lib/controls/CTextButton.h"
#include "lib/controls/CXYPad.h"

namespace VSTGUI {

// Which edges of a momentary button are reported to the listener.
enum class ButtonEventMode : int32_t { BothEdges = 0, ReleaseOnly = 1, PressOnly = 2 };

// With `remap`, Alt resets to the default instead of Control. A reset
// (left button with exactly that modifier, default differing from the value)
// is a complete edit: begin, set, report, end. True when the click was used.
bool resetToDefaultOnClick(CControl& control, const CButtonState& buttons, bool remap);

class CAnimKnobEx : public CAnimKnob {
public:
    CAnimKnobEx(const CRect& size, IControlListener* listener, int32_t tag, int32_t subPixmaps,
                CCoord heightOfOneImage, CBitmap* background, const CPoint& offset,
                bool switchMode);

    bool isSwitchMode() const { return switchMode; }
    // Number of steps a switch knob snaps to (a list's maximum index).
    void setSwitchSteps(float steps) { switchSteps = steps; }
    float getSwitchSteps() const { return switchSteps; }
    // Control as the fine-adjust key and Alt as the reset key.
    void setRemapModifiers(bool remap) { remapModifiers = remap; }

    // A switch knob holds only its steps: a value set from outside snaps at
    // once, one reached by dragging when it is next drawn.
    void setValue(float newValue) override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    bool checkDefaultValue(CButtonState buttons) override;

private:
    void startLinearRange(const CButtonState& buttons);
    void snapToSwitchSteps();

    bool switchMode;
    bool remapModifiers = false;
    float switchSteps = 1.f;
    struct Drag {
        CPoint firstPoint;
        CPoint lastPoint{-1, -1};
        float startValue = 0.f;
        float entryValue = 0.f;
        float range = 200.f;      // pixels for the whole value range
        float coefficient = 0.f;  // value per pixel
        int32_t buttonState = 0;
        bool linear = false;
    } drag;
};

// Sliders whose modifiers can be remapped (Control fine-adjusts, Alt resets).
template <class Slider>
class RemappableSlider : public Slider {
public:
    using Slider::Slider;
    void setRemapModifiers(bool remap) { remapModifiers = remap; }
    bool checkDefaultValue(CButtonState buttons) override
    {
        return resetToDefaultOnClick(*this, buttons, remapModifiers);
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        return Slider::onMouseDown(where, remapped(buttons));
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override
    {
        return Slider::onMouseMoved(where, remapped(buttons));
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override
    {
        return Slider::onMouseUp(where, buttons);
    }

private:
    CButtonState remapped(CButtonState buttons) const
    {
        if (remapModifiers && (buttons & kControl)) buttons |= kZoomModifier;
        return buttons;
    }
    bool remapModifiers = false;
};

class CHorizontalSliderEx : public RemappableSlider<CHorizontalSlider> {
public:
    using RemappableSlider::RemappableSlider;
    CView* newCopy() const override { return new CHorizontalSliderEx(*this); }
};

class CVerticalSliderEx : public RemappableSlider<CVerticalSlider> {
public:
    using RemappableSlider::RemappableSlider;
    CView* newCopy() const override { return new CVerticalSliderEx(*this); }
};

class CKickButtonEx : public CKickButton {
public:
    using CKickButton::CKickButton;
    void setEventMode(ButtonEventMode mode) { eventMode = mode; }
    ButtonEventMode getEventMode() const { return eventMode; }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

private:
    float entryValue = 0.f;
    ButtonEventMode eventMode = ButtonEventMode::BothEdges;
};

// A text button that also looks pressed for any value above 0.5 (a value
// set by a parameter is rarely exactly the maximum).
class TextButtonEx : public CTextButton {
public:
    using CTextButton::CTextButton;
    void setEventMode(ButtonEventMode mode) { eventMode = mode; }
    ButtonEventMode getEventMode() const { return eventMode; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

private:
    float entryValue = 0.f;
    ButtonEventMode eventMode = ButtonEventMode::BothEdges;
};

// An XY pad bound through two parameter ids (-1: no such axis). In joystick
// mode the handle stays inside a diamond through the middles of the edges.
class CXYPadEx : public CXYPad, public IAxisPairControl {
public:
    using CXYPad::CXYPad;

    void setXTag(int32_t tag) { xTag = tag; }
    int32_t getXTag() const override { return xTag; }
    void setYTag(int32_t tag) { yTag = tag; }
    int32_t getYTag() const override { return yTag; }
    void setJoystickMode(bool on) { joystickMode = on; }
    bool isJoystickMode() const { return joystickMode; }
    // Even-odd test against the joystick diamond; x and y in 0..1.
    bool insideJoystick(float x, float y) const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    void setValue(float value) override;

private:
    int32_t xTag = -1;
    int32_t yTag = -1;
    bool joystickMode = false;
    float cornersX[4] = {0.f, 0.5f, 1.f, 0.5f};
    float cornersY[4] = {0.5f, 0.f, 0.5f, 1.f};
    float lastX = 0.f;
    float lastY = 0.f;
};

}  // namespace VSTGUI
