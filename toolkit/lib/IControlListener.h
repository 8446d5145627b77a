#pragma once

#include "CButtonState.h"

#include <cstdint>

namespace VSTGUI {

class CControl;

// Receives a control's user edits. valueChanged is called only for changes
// the user makes, never for values set by code; a sub-listener
// (CControl::registerControlListener) also hears values set from outside that
// the setter passes on with CControl::notifySubListeners.
class IControlListener {
public:
    virtual ~IControlListener() = default;
    virtual void valueChanged(CControl* control) = 0;
    virtual int32_t controlModifierClicked(CControl* /*control*/, CButtonState /*buttons*/)
    {
        return 0;
    }
    virtual void controlBeginEdit(CControl* /*control*/) {}
    virtual void controlEndEdit(CControl* /*control*/) {}
    // Around every setTag, so that a listener can re-file the control.
    virtual void controlTagWillChange(CControl* /*control*/) {}
    virtual void controlTagDidChange(CControl* /*control*/) {}
};

}  // namespace VSTGUI
