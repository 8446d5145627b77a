#pragma once

// What every platform frame must do alike (headless, X11, Win32): open at
// the frame's size, draw only what was invalidated and show it, repaint an
// uncovered window without drawing, resize once, deliver mouse and keys to
// the views in the same coordinates and codes, take the keyboard only while
// a view holds the focus, run timers, and leave nothing behind when closed.
//
// The suite (FrameContract.cpp) is value-parameterised over a FramePlatform,
// the small adapter below; each platform's test program implements one and
// instantiates the suite with it:
//
//   INSTANTIATE_TEST_SUITE_P(X11, FrameContract,
//                            ::testing::Values(PlatformUnderTest{"X11", &makeX11Platform}));
//
// Checks only one platform can make (XEmbed, Direct2D device loss, DPI
// messages, ...) stay in that platform's own test file.

#include "lib/CFrame.h"
#include "lib/VstKeyCode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace frame_contract {

using namespace VSTGUI;

// A key as a user presses it: the X keysym name of the key (the Win32
// adapter maps the few the suite uses to virtual keys and scan codes),
// the modifiers held with it, and the code the view must receive.
struct KeyStroke {
    const char* keysym;
    uint8_t modifiers;  // MODIFIER_* held while the key goes down and up
    VstKeyCode expected;
};

// Who has the keyboard focus of the window system.
enum class KeyboardOwner { kFrame, kHost, kOther };

// One platform's frames as the suite drives them. Points are window pixels.
// An adapter owns the platform's installation (factory, run loop) and the
// host window frames open in; it is made in the test's SetUp and destroyed
// after the test closed its frames.
class FramePlatform {
public:
    virtual ~FramePlatform() = default;

    // Opens `frame` in the host window, the platform's way.
    virtual bool open(CFrame* frame) = 0;
    // A parent the platform must refuse, or nothing where every parent is
    // taken (headless).
    virtual std::optional<void*> invalidParent() = 0;
    virtual PlatformType platformType() const = 0;

    // Handles what the window system sends and fires due timers, for about
    // `duration` (a headless run loop's time moves by exactly that).
    virtual void run(std::chrono::milliseconds duration) = 0;

    // The frame's window as the window system sees it.
    virtual CRect windowSize(CFrame* frame) = 0;
    // 0xRRGGBB of a window pixel as the screen shows it; ~0u when unreadable.
    virtual uint32_t pixel(CFrame* frame, int32_t x, int32_t y) = 0;
    // Something paints over the whole window, then uncovers it, and the
    // window system asks for the area back.
    virtual void coverAndUncover(CFrame* frame) = 0;
    virtual uint64_t drawCount(CFrame* frame) = 0;
    virtual std::vector<CRect> lastDrawnRects(CFrame* frame) = 0;

    // Mouse gestures. Each first moves the pointer to its point when it is
    // elsewhere; `buttons` is one button with the modifiers held.
    virtual void moveTo(CFrame* frame, CPoint where) = 0;
    virtual void click(CFrame* frame, CPoint where, int32_t buttons) = 0;
    virtual void doubleClick(CFrame* frame, CPoint where) = 0;
    // Left button down at `from`, moved to `to` (which may lie outside the
    // window) and released there.
    virtual void drag(CFrame* frame, CPoint from, CPoint to) = 0;
    // One notch; `direction` +1 is up (vertical) or left (horizontal).
    virtual void wheel(CFrame* frame, CPoint where, CMouseWheelAxis axis, int direction) = 0;
    // The pointer leaves the window for the host's.
    virtual void leaveWindow(CFrame* frame) = 0;

    virtual void pressKey(CFrame* frame, const KeyStroke& key) = 0;
    // Nothing for a platform without a keyboard focus (headless).
    virtual std::optional<KeyboardOwner> keyboardOwner(CFrame* frame) = 0;

    // Windows open in the host window, timers registered with the run loop,
    // and a count of the process's window-system resources (descriptors,
    // GDI objects, ...) that closing every frame must bring back.
    virtual size_t hostChildCount() = 0;
    virtual size_t timerCount() = 0;
    virtual int64_t resourceCount() = 0;
};

// The suite's parameter: a platform's name (what test names show) and the
// function that makes its adapter.
struct PlatformUnderTest {
    const char* name;
    std::unique_ptr<FramePlatform> (*make)();
};

inline void PrintTo(const PlatformUnderTest& platform, std::ostream* out) { *out << platform.name; }

// Writes down every mouse and key event it receives, in its own
// coordinates, and draws itself in one colour.
class RecordingView : public CView {
public:
    RecordingView(const CRect& size, CColor fill);

    static std::string describe(const CPoint& where, const CButtonState& buttons);
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseEntered(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState& buttons) override;
    int32_t onKeyDown(VstKeyCode& code) override;
    int32_t onKeyUp(VstKeyCode& code) override;
    void draw(CDrawContext* context) override;

    CColor colour;
    std::vector<std::string> events;
    std::vector<VstKeyCode> keys;
    std::vector<VstKeyCode> keyUps;
    int draws = 0;
};

class FrameContract : public ::testing::TestWithParam<PlatformUnderTest> {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens `frameToOpen` (taking its reference) and lets it draw.
    void open(CFrame* frameToOpen);
    // A 200 x 150 frame on kBackground with a recording view at (0, 0, 100, 100).
    RecordingView* openRecordingFrame();
    // Runs the platform with the frame's idle between, for `duration`.
    void settle(std::chrono::milliseconds duration = std::chrono::milliseconds(100));
    // Runs until `done` (at most 3 s); false on the timeout.
    template <class Predicate>
    bool waitFor(Predicate done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (frame) frame->idle();
            platform->run(std::chrono::milliseconds(10));
        }
        return true;
    }
    uint32_t pixel(int32_t x, int32_t y) { return platform->pixel(frame, x, y); }

    static inline const CColor kBackground{30, 60, 90};
    static inline const CColor kViewColour{200, 40, 40};

    std::unique_ptr<FramePlatform> platform;
    CFrame* frame = nullptr;
};

// 0xRRGGBB of an opaque colour.
inline uint32_t rgb(const CColor& c)
{
    return (uint32_t{c.red} << 16) | (uint32_t{c.green} << 8) | uint32_t{c.blue};
}

}  // namespace frame_contract
