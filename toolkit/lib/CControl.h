#pragma once

#include "CView.h"
#include "IControlListener.h"

#include <vector>

namespace VSTGUI {

// A view with a value in [min, max], a tag and a listener. setValue is for
// code; a user gesture calls beginEdit, sets the value, valueChanged (which
// informs the listener and the registered sub-listeners) and endEdit.
// The control is dirty whenever its value differs from the value last drawn.
class CControl : public CView {
public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1,
             CBitmap* background = nullptr);
    CControl(const CControl& other);

    virtual void setValue(float value);
    float getValue() const { return value; }
    virtual void setValueNormalized(float normalized);
    float getValueNormalized() const;
    virtual void setMin(float minimum) { vmin = minimum; }
    float getMin() const { return vmin; }
    virtual void setMax(float maximum) { vmax = maximum; }
    float getMax() const { return vmax; }
    float getRange() const { return vmax - vmin; }
    virtual void setDefaultValue(float newDefault) { defaultValue = newDefault; }
    float getDefaultValue() const { return defaultValue; }
    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }
    void setBackOffset(const CPoint& offset) { backOffset = offset; }
    const CPoint& getBackOffset() const { return backOffset; }

    virtual void setTag(int32_t tag);
    int32_t getTag() const { return controlTag; }
    void setListener(IControlListener* newListener) { controlListener = newListener; }
    IControlListener* getListener() const { return controlListener; }
    // Extra listeners told of every user change after the main listener, and
    // of values set from outside through notifySubListeners: views that
    // follow this control (a page container following its page switch).
    void registerControlListener(IControlListener* subListener);
    void unregisterControlListener(IControlListener* subListener);
    // Tells the sub-listeners, and only them, that the value was set from
    // outside (by the host, say): views that follow the control catch up,
    // while the main listener, which reports user edits, hears nothing.
    // Whoever sets the value calls it after setValue.
    void notifySubListeners();

    virtual void beginEdit();
    virtual void endEdit();
    bool isEditing() const { return editing > 0; }
    virtual void valueChanged();

    // Clamps the value into [min, max].
    void bounceValue();
    // Resets to the default on a left click with the reset modifier alone;
    // true when the click was used that way.
    virtual bool checkDefaultValue(CButtonState buttons);

    void setDirty(bool state = true) override;
    bool isDirty() const override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;

protected:
    // Shared endings of the mouse gestures of the continuous controls.
    // A wheel turn of `distance`: wheelInc per unit (a tenth with the zoom
    // modifier), reported as one whole edit when the value moved; true.
    bool stepByWheel(float distance, const CButtonState& buttons);
    // After a drag moved the value from `previous`: report it if it changed
    // and redraw if needed.
    void reportDrag(float previous);
    // Mouse up: ends the edit the mouse down began.
    CMouseEventResult endDrag();

    float value = 0.f;
    float vmin = 0.f;
    float vmax = 1.f;
    float defaultValue = 0.5f;
    float oldValue = 1.f;
    float wheelInc = 0.1f;
    CPoint backOffset;

private:
    IControlListener* controlListener;
    std::vector<IControlListener*> subListeners;
    int32_t controlTag;
    int32_t editing = 0;
};

// Controls that draw one frame of a vertically stacked bitmap.
class IMultiBitmapControl {
public:
    virtual ~IMultiBitmapControl() = default;
    virtual void setHeightOfOneImage(const CCoord& height) { heightOfOneImage = height; }
    CCoord getHeightOfOneImage() const { return heightOfOneImage; }
    void setNumSubPixmaps(int32_t count) { subPixmaps = count; }
    int32_t getNumSubPixmaps() const { return subPixmaps; }

protected:
    // The frame count follows the bitmap's height and the frame height (both
    // known); otherwise it stays.
    void countFrames(const CBitmap* bitmap);

    CCoord heightOfOneImage = 0;
    int32_t subPixmaps = 0;
};

}  // namespace VSTGUI
