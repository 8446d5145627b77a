#pragma once

#include "../IPlatformFrame.h"
#include "../IRunLoop.h"

#include <cairo.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace VSTGUI {

// A frame's window on an X server: a child of the host's window, with a
// connection of its own whose descriptor is registered with the run loop for
// the life of the window.
//
// Embedding (XEmbed client). Hosts differ: some read `_XEMBED_INFO` when the
// child appears and refuse one that already says mapped, some map the child
// only once its info says mapped, some speak no XEmbed and map nothing. So
// the window is created unmapped with `_XEMBED_INFO` = version 0, flags 0,
// and is mapped (flags set to mapped first) when the embedder sends
// XEMBED_EMBEDDED_NOTIFY, when the embedder rewrites `_XEMBED_INFO`, or, if
// neither happened, by itself kUnembeddedMapDelay milliseconds later (a
// run-loop timer of half that period: its first tick makes sure the server
// has told the host about the window, so the host's loop has had a turn
// with that news before the second tick maps). A map by the host itself
// counts as well. Before the map the frame is drawn into the back buffer
// only; the expose that follows the map shows it. Window (de)activation and focus
// messages reach the frame's activate hooks; other XEmbed messages are ignored.
//
// Drawing: views draw into a client-side cairo image (the back buffer);
// flush() draws only the invalidated rectangles and copies only those to the
// window. An expose copies from the back buffer and draws nothing.
// Events: read and dispatched when the run loop reports the descriptor
// readable; the window takes its size only from setSize() and never calls
// the frame back about a size, so a resize cannot re-enter its caller.
// Everything runs on the thread of the run loop.
class X11PlatformFrame : public IPlatformFrame, private IEventHandler, private ITimerHandler {
public:
    // How long a window nobody has embedded waits before mapping itself:
    // about one refresh period of an editor, and one run-loop turn at least.
    static constexpr uint64_t kUnembeddedMapDelay = 50;

    // Null when the display cannot be opened, `parentWindow` does not exist
    // or no run loop is given. `runLoop` must outlive the frame.
    static std::unique_ptr<X11PlatformFrame> create(IPlatformFrameCallback* callback,
                                                    const CRect& size, uint32_t parentWindow,
                                                    IRunLoop* runLoop);
    // Unregisters from the run loop first, then destroys the window.
    ~X11PlatformFrame() override;
    X11PlatformFrame(const X11PlatformFrame&) = delete;
    X11PlatformFrame& operator=(const X11PlatformFrame&) = delete;

    bool getSize(CRect& size) const override;
    bool setSize(const CRect& size) override;
    void invalidRect(const CRect& rect) override;
    void flush() override;
    void setKeyboardFocus(bool wanted) override;

    uint32_t getWindow() const { return window; }
    // True once the window has been mapped (by itself or by the host).
    bool isMapped() const { return mapped; }
    // The window that sent XEMBED_EMBEDDED_NOTIFY, or 0.
    uint32_t getEmbedder() const { return embedder; }
    uint32_t getParentWindow() const { return parent; }
    // Rectangles drawn by the last flush, and how many were drawn in all.
    const std::vector<CRect>& lastDrawnRects() const { return lastDrawn; }
    uint64_t drawCount() const { return drawnTotal; }

private:
    X11PlatformFrame(IPlatformFrameCallback* callback, const CRect& size, IRunLoop* runLoop);
    bool connect(uint32_t parentWindow);
    bool setUpKeyboard();
    void createBackBuffer();
    void drawPending();
    void drawAndHandleQueuedEvents();
    void onEvent() override;
    // The fallback map of a window no embedder has taken.
    void onTimer() override;
    // Sets the mapped flag of `_XEMBED_INFO` and maps the window, once.
    void mapEmbedded();
    void stopMapTimer();
    void setEmbedInfo(uint32_t flags);
    void handleXEmbedMessage(const xcb_client_message_event_t* event);
    void dispatch(const xcb_generic_event_t* event);
    void handleButtonPress(const xcb_button_press_event_t* event);
    void handleButtonRelease(const xcb_button_release_event_t* event);
    void handleKey(const xcb_key_press_event_t* event, bool down);
    void copyToWindow(const CRect& rect);
    int32_t buttonStateFromMask(uint16_t mask) const;

    IPlatformFrameCallback* callback;
    IRunLoop* runLoop;
    CRect frameSize;
    xcb_connection_t* connection = nullptr;
    uint32_t parent = 0;
    uint32_t window = 0;
    uint32_t gc = 0;
    uint8_t depth = 0;
    uint32_t maxRequestBytes = 0;
    uint32_t atomXEmbedInfo = 0;
    uint32_t atomXEmbed = 0;
    bool registered = false;
    bool mapTimerRegistered = false;
    bool mapTimerTicked = false;
    // Set when this client has asked for the map (or seen the host map it).
    bool mapped = false;
    uint32_t embedder = 0;
    cairo_surface_t* backBuffer = nullptr;
    // True once the back buffer holds everything the window should show.
    bool backBufferValid = false;
    std::vector<CRect> pending;
    std::vector<CRect> exposed;
    std::vector<CRect> lastDrawn;
    std::vector<uint8_t> rowScratch;
    uint64_t drawnTotal = 0;
    // Set to true by the destructor while events are being dispatched.
    bool* destroyedFlag = nullptr;
    // True while an event is being handled: a flush then only draws.
    bool dispatching = false;

    xkb_context* keyboardContext = nullptr;
    xkb_keymap* keymap = nullptr;
    xkb_state* keyboardState = nullptr;
    // xkb modifier mask for each core modifier bit (Shift, Lock, Control, Mod1..Mod5).
    uint32_t coreToXkbModifier[8] = {};
    // The character each key (by X key code) typed, for its release: Shift
    // may be let go first, and the release still names what was typed.
    std::map<uint8_t, int32_t> typedByKeyCode;

    uint32_t lastClickTime = 0;
    uint8_t lastClickButton = 0;
    int16_t lastClickX = 0;
    int16_t lastClickY = 0;
    bool keyboardFocusHeld = false;
    // Sequence number of the latest focus request on `connection`.
    uint32_t focusRequestSequence = 0;
};

class X11FrameFactory : public IPlatformFrameFactory {
public:
    // kX11EmbedWindowID: `parent` carries the X window id (as an integer in
    // the pointer); kOffscreen still gives a headless frame.
    std::unique_ptr<IPlatformFrame> createFrame(IPlatformFrameCallback* callback, const CRect& size,
                                                void* parent, PlatformType type) override;
};

// The X window of an open frame, or null for another platform.
X11PlatformFrame* getX11Frame(class CFrame* frame);

}  // namespace VSTGUI
