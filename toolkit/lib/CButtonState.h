#pragma once

#include <cstdint>

namespace VSTGUI {

// The mouse-button and modifier word delivered with every mouse event.
enum CButton : int32_t {
    kLButton = 1 << 1,
    kMButton = 1 << 2,
    kRButton = 1 << 3,
    kShift = 1 << 4,
    kControl = 1 << 5,
    kAlt = 1 << 6,
    kApple = 1 << 7,
    kButton4 = 1 << 8,
    kButton5 = 1 << 9,
    kDoubleClick = 1 << 10,
    kMouseWheelInverted = 1 << 11,
};

// Modifier the controls use for fine adjustment and for the reset to default.
inline constexpr int32_t kZoomModifier = kShift;
inline constexpr int32_t kDefaultValueModifier = kControl;

class CButtonState {
public:
    constexpr CButtonState(int32_t buttonState = 0) : state(buttonState) {}

    int32_t getButtonState() const { return state & kButtonMask; }
    int32_t getModifierState() const { return state & kModifierMask; }
    // True when the left button alone is pressed (other modifiers allowed).
    bool isLeftButton() const { return getButtonState() == kLButton; }
    bool isRightButton() const { return getButtonState() == kRButton; }
    bool isDoubleClick() const { return (state & kDoubleClick) != 0; }
    operator int32_t() const { return state; }
    CButtonState& operator|=(int32_t bits)
    {
        state |= bits;
        return *this;
    }
    int32_t operator&(int32_t mask) const { return state & mask; }
    bool operator==(const CButtonState& o) const { return state == o.state; }
    bool operator!=(const CButtonState& o) const { return state != o.state; }

    static constexpr int32_t kButtonMask = kLButton | kMButton | kRButton | kButton4 | kButton5;
    static constexpr int32_t kModifierMask = kShift | kControl | kAlt | kApple;

private:
    int32_t state;
};

}  // namespace VSTGUI
