#pragma once

// One control id of the open GUI: the GUI's copy of the kernel parameter
// (or a default 0..1 linear parameter when the id has none) and every
// control currently bound to it. A user edit of one control is pushed to the
// others; a host-side change is pushed to all of them.
//
// Holds one reference on each bound control. User-interface thread only.

#include "PluginParameter.h"

#include "lib/CControl.h"

#include <vector>

class ParameterBinding : public PluginParameter {
public:
    // `copy` may be null: the id has no kernel parameter.
    ParameterBinding(VSTGUI::CControl* firstControl, const PluginParameter* copy);
    ~ParameterBinding() override;
    ParameterBinding(const ParameterBinding&) = delete;

    // A control already bound is ignored. With a parameter, the control's
    // reset value becomes the parameter's normalized default.
    void addControl(VSTGUI::CControl* control);
    void removeControl(VSTGUI::CControl* control);
    bool hasControl(const VSTGUI::CControl* control) const;
    const std::vector<VSTGUI::CControl*>& getControls() const { return controls; }
    bool hasParameter() const { return withParameter; }

    // Stores `actualValue` and shows it on every control but `originator`,
    // then tells the views that follow those controls (their sub-listeners,
    // such as a page container) without reporting an edit: a value from the
    // host is never written back to it. Without an originator (a host-side
    // change) nothing at all happens while the user is editing one of the
    // controls, so a held knob is not moved under the pointer.
    void pushValueToControls(float actualValue, VSTGUI::CControl* originator);
    // A normalized value through the parameter's taper, then pushed as
    // above; gives the actual value.
    double pushNormalizedValue(double normalizedValue, VSTGUI::CControl* originator)
    {
        const double actual = toActual(normalizedValue, true);
        pushValueToControls(static_cast<float>(actual), originator);
        return actual;
    }

private:
    void showValue(VSTGUI::CControl* control);

    std::vector<VSTGUI::CControl*> controls;
    bool withParameter;
};
