#pragma once

#include <cstdint>

namespace VSTGUI {

class CFrame;

enum CKnobMode : int32_t { kCircularMode = 0, kRelativCircularMode, kLinearMode };

// The editor that owns a frame. Controls ask it for the knob mouse mode and
// tell it when an edit gesture begins and ends.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void doIdleStuff() {}
    // The knob mode for all knobs of the frame; -1 lets each knob use its own
    // default (circular).
    virtual int32_t getKnobMode() const { return -1; }
    virtual void beginEdit(int32_t /*index*/) {}
    virtual void endEdit(int32_t /*index*/) {}
    virtual CFrame* getFrame() const { return frame; }

protected:
    VSTGUIEditorInterface() = default;
    CFrame* frame = nullptr;
};

}  // namespace VSTGUI
