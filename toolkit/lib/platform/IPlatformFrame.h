#pragma once

// The platform seam for windows. The toolkit's CFrame talks to a window only
// through IPlatformFrame and receives the window's events through
// IPlatformFrameCallback; each platform (headless, X11, ...) provides one
// IPlatformFrame implementation and registers a factory for it.

#include "../CButtonState.h"
#include "../CRect.h"
#include "../VstKeyCode.h"

#include <memory>

namespace VSTGUI {

class CDrawContext;

// The kind of parent a frame opens in: an X11 window id, a Windows HWND, or
// nothing (an offscreen image). kDefaultNative is the one the build's own
// platform embeds in.
enum class PlatformType : int32_t {
    kX11EmbedWindowID,
    kOffscreen,
    kHWND,
#ifdef _WIN32
    kDefaultNative = kHWND,
#else
    kDefaultNative = kX11EmbedWindowID,
#endif
};

enum CMouseEventResult : int32_t {
    kMouseEventNotImplemented = 0,
    kMouseEventHandled,
    kMouseEventNotHandled,
    kMouseDownEventHandledButDontNeedMovedOrUpEvents,
    kMouseMoveEventHandledButDontNeedMoreEvents,
};

enum CMouseWheelAxis { kMouseWheelAxisX = 0, kMouseWheelAxisY };

// What a platform window calls back into the frame. Points are in window
// pixels.
class IPlatformFrameCallback {
public:
    virtual void platformDrawRect(CDrawContext* context, const CRect& rect) = 0;
    virtual CMouseEventResult platformOnMouseDown(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseMoved(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseUp(CPoint& where, const CButtonState& buttons) = 0;
    virtual CMouseEventResult platformOnMouseExited(CPoint& where, const CButtonState& buttons) = 0;
    virtual bool platformOnMouseWheel(const CPoint& where, const CMouseWheelAxis& axis,
                                      const float& distance, const CButtonState& buttons) = 0;
    virtual bool platformOnKeyDown(VstKeyCode& keyCode) = 0;
    virtual bool platformOnKeyUp(VstKeyCode& keyCode) = 0;
    // The embedder gave the frame the keyboard focus (true) or took it away.
    virtual void platformOnActivate(bool /*state*/) {}
    // The host's top-level window became active (true) or inactive.
    virtual void platformOnWindowActivate(bool /*state*/) {}

protected:
    ~IPlatformFrameCallback() = default;
};

class IPlatformFrame {
public:
    virtual ~IPlatformFrame() = default;
    virtual bool getSize(CRect& size) const = 0;
    virtual bool setSize(const CRect& size) = 0;
    // Marks a region (window pixels) for redrawing.
    virtual void invalidRect(const CRect& rect) = 0;
    // Draws what has been invalidated, now (called from the frame's idle).
    virtual void flush() = 0;
    // The frame gained (true) or lost (false) a focus view. A window that
    // shares the keyboard with its host takes keyboard input only while a
    // view holds the focus, so that the host keeps its shortcuts otherwise.
    virtual void setKeyboardFocus(bool /*wanted*/) {}
};

class IPlatformFrameFactory {
public:
    virtual ~IPlatformFrameFactory() = default;
    // Null when the window cannot be created.
    virtual std::unique_ptr<IPlatformFrame> createFrame(IPlatformFrameCallback* callback,
                                                        const CRect& size, void* parent,
                                                        PlatformType type) = 0;
};

// The factory CFrame::open uses. Until a platform installs its own, frames
// open headless (IPlatformFrame over an offscreen image).
void setPlatformFrameFactory(std::shared_ptr<IPlatformFrameFactory> factory);
IPlatformFrameFactory& getPlatformFrameFactory();

}  // namespace VSTGUI
