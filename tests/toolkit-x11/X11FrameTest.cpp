// The X11 window of a frame on the test's own Xvfb: the frame contract
// (FrameContract.h) with real input from xdotool, and what only X11 has:
// XEmbed mapping and focus messages, the embedder resizing the window, the
// display and run loop a window needs.

#include "FrameContract.h"
#include "PedalDescription.h"
#include "XvfbEnvironment.h"
#include "lib/platform/x11/PollRunLoop.h"
#include "lib/platform/x11/X11Frame.h"
#include "lib/platform/x11/X11Platform.h"
#include "vstgui.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace VSTGUI;
using namespace x11_test;
using namespace std::chrono_literals;

namespace {

// Background of the size-counting frame, so its window has something to draw.
const CColor kBackground{30, 60, 90};

// X11 window ids are 32-bit integers; the frame takes its parent window as this pointer-sized
// value, and 0 is used below as no parent.
void* windowHandle(uint32_t window)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

uint32_t rgb(const CColor& c) { return toolkit_test::argb(c) & 0xffffffu; }

// Counts the calls that change the frame's size.
class SizeCountingFrame : public CFrame {
public:
    using CFrame::CFrame;
    // Counts every call, those made while opening included, so a test resets it once the frame is
    // open.
    int calls = 0;
    void setViewSize(const CRect& rect, bool invalidate) override
    {
        ++calls;
        CFrame::setViewSize(rect, invalidate);
    }
};

class X11FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The run loop is set before the platform is installed and the host window made; TearDown
        // undoes them in reverse.
        setRunLoop(runLoop);
        installX11Platform();
        // A 500 by 400 top-level window, mapped and synced, that stands in for the host's window.
        hostWindow = display.createTopLevel(500, 400);
    }
    void TearDown() override
    {
        // Tests that close their frame themselves set frame to nullptr, so it is not closed twice.
        if (frame) frame->close();
        uninstallX11Platform();
        setRunLoop(nullptr);
    }

    // Opens `frameToOpen` (which takes the reference) in the host window and
    // lets it draw.
    void open(CFrame* frameToOpen)
    {
        // Stored before opening, so TearDown closes it even when the ASSERT below ends the test.
        frame = frameToOpen;
        ASSERT_TRUE(frame->open(windowHandle(hostWindow), PlatformType::kX11EmbedWindowID));
        // The frame's own X window, the child it created in the host window; only known after
        // open.
        window = getX11Frame(frame)->getWindow();
        settle();
    }
    // Handles what the server sends for a while, with the editor's idle.
    void settle(std::chrono::milliseconds duration = 100ms)
    {
        // Idle runs before and after the events so work queued by either side is done, and the
        // closing sync is a round trip that leaves no request of this connection pending.
        if (frame) frame->idle();
        runLoop->runFor(duration);
        if (frame) frame->idle();
        display.sync();
    }
    bool waitFor(const std::function<bool()>& done)
    {
        // Gives up after three seconds and returns false then; the frame idles before each check.
        return runLoop->runUntil(
            [&] {
                if (frame) frame->idle();
                return done();
            },
            3s);
    }
    // An XEmbed message from the host's side to `target`.
    void sendXEmbed(uint32_t target, uint32_t message, uint32_t data1)
    {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        // XEmbed messages carry 32-bit data: time, message, detail, then data1; detail stays 0.
        event.format = 32;
        event.window = target;
        event.type = atom("_XEMBED");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = message;
        event.data.data32[3] = data1;
        // With no propagation and an empty event mask the event goes to the client that created
        // the target window, here the frame.
        xcb_send_event(display.connection(), 0, target, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        display.sync();
    }
    void setProperty32(uint32_t target, const char* name, std::vector<uint32_t> values)
    {
        const uint32_t property = atom(name);
        // The property's type is its own atom, and replace mode drops any earlier values.
        xcb_change_property(display.connection(), XCB_PROP_MODE_REPLACE, target, property, property,
                            32, static_cast<uint32_t>(values.size()), values.data());
        display.sync();
    }
    uint32_t atom(const char* name)
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(display.connection(),
                                  xcb_intern_atom(display.connection(), 0,
                                                  static_cast<uint16_t>(std::strlen(name)), name),
                                  nullptr);
        const uint32_t result = reply ? reply->atom : 0;
        std::free(reply);
        return result;
    }
    // 0xRRGGBB, or past that range when the window cannot be read.
    uint32_t windowPixel(int32_t x, int32_t y)
    {
        PixelBuffer image = display.pixels(window);
        return image.empty() ? ~0u : image.at(x, y);
    }

    // Shared with the toolkit through setRunLoop; its counts of handlers and timers show what a
    // frame left registered.
    std::shared_ptr<PollRunLoop> runLoop = std::make_shared<PollRunLoop>();
    XDisplay display;
    uint32_t hostWindow = 0;
    CFrame* frame = nullptr;
    uint32_t window = 0;
};

TEST_F(X11FrameTest, EmbedsAMappedXEmbedChildOfTheFrameSize)
{
    open(new CFrame(CRect(0, 0, 220, 120), nullptr));
    // The host has exactly one child, the frame's window, which must be mapped, at 0,0 and of the
    // frame's size.
    EXPECT_EQ(display.children(hostWindow), std::vector<uint32_t>{window});
    EXPECT_EQ(display.property32(window, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 1}))
        << "version 0 with the mapped flag";
    EXPECT_TRUE(display.isViewable(window));
    EXPECT_EQ(display.geometry(window), CRect(0, 0, 220, 120));
    // The open frame registers exactly one event handler with the run loop.
    EXPECT_EQ(runLoop->eventHandlerCount(), 1u);
}

// What the embedder does decides when the window maps: it starts unmapped
// with flags 0 and maps on the embedder's notice, on the embedder rewriting
// its info, or by itself when the embedder does nothing.
TEST_F(X11FrameTest, MapsOnTheEmbeddersSignalOrByItself)
{
    struct Case {
        const char* embedder;
        std::function<void(uint32_t child)> signal;
        bool embedderKnown;
    };
    // Only EMBEDDED_NOTIFY names the embedder, through data1, so only that case expects
    // getEmbedder to return the host window.
    const Case cases[] = {
        {"EMBEDDED_NOTIFY", [&](uint32_t child) { sendXEmbed(child, 0, hostWindow); }, true},
        {"_XEMBED_INFO rewritten",
         [&](uint32_t child) {
             setProperty32(child, "_XEMBED_INFO", {0, 0});
         },
         false},
        {"nothing", [](uint32_t) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.embedder);
        // Kept in the fixture's frame, so TearDown closes it if an assertion ends the loop early.
        frame = new CFrame(CRect(0, 0, 120, 80), nullptr);
        ASSERT_TRUE(frame->open(windowHandle(hostWindow), PlatformType::kX11EmbedWindowID));
        X11PlatformFrame* platform = getX11Frame(frame);
        window = platform->getWindow();
        // Checked right after a round trip and before the run loop turns, so no scheduled mapping
        // can have run yet.
        display.sync();
        EXPECT_FALSE(display.isViewable(window)) << "mapped before the host had its turn";
        EXPECT_EQ(display.property32(window, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 0}));
        c.signal(window);
        // Runs the loop until the window maps, at most three seconds; the flag in _XEMBED_INFO
        // must then be 1.
        EXPECT_TRUE(waitFor([&] { return display.isViewable(window); }));
        EXPECT_EQ(display.property32(window, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 1}));
        EXPECT_EQ(platform->getEmbedder(), c.embedderKnown ? hostWindow : 0u);
        frame->close();
        frame = nullptr;
        // Whichever way the window mapped, closing leaves no timer in the run loop.
        EXPECT_EQ(runLoop->timerCount(), 0u);
    }
}

// Activation and focus messages reach the frame; unknown ones are ignored.
TEST_F(X11FrameTest, AnswersXEmbedActivationAndFocusMessages)
{
    open(new CFrame(CRect(0, 0, 120, 80), nullptr));
    struct Case {
        uint32_t message;
        bool active, windowActive;  // afterwards
    };
    // Rows are cumulative: each starts from the state the row before left.
    const Case cases[] = {
        {2, true, false},   // WINDOW_DEACTIVATE
        {5, false, false},  // FOCUS_OUT
        {1, false, true},   // WINDOW_ACTIVATE
        {99, false, true},  // unknown: nothing changes
        {3, false, true},   // REQUEST_FOCUS, an embedder's message: ignored
        {4, true, true},    // FOCUS_IN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        sendXEmbed(window, c.message, 0);
        // Thirty milliseconds of event handling let the message arrive before the state is read.
        settle(30ms);
        EXPECT_EQ(frame->isActive(), c.active);
        EXPECT_EQ(frame->isWindowActive(), c.windowActive);
    }
}

TEST_F(X11FrameTest, WindowShowsTheScaledDescriptionAsTheHeadlessRenderDoes)
{
    const std::string xml = toolkit_test::pedalDescription();
    auto description = makeOwned<UIDescription>(MemoryContentProvider(xml.data(), xml.size(), ""));
    ASSERT_TRUE(description->parse());
    struct : IController {
        void valueChanged(CControl*) override {}
    } controller;
    CView* view = description->createView("Editor", &controller);
    ASSERT_TRUE(view);
    const double scale = 1.5;
    // 300 by 220 scaled by 1.5 gives the 450 by 330 window checked below.
    auto* scaled = new CFrame(CRect(0, 0, 300 * scale, 220 * scale), nullptr);
    scaled->addView(view);
    scaled->setTransform(CGraphicsTransform().scale(scale, scale));
    open(scaled);
    ASSERT_EQ(display.geometry(window), CRect(0, 0, 450, 330));

    // The headless render of the same frame is the reference; its alpha byte is masked off
    // wherever it is compared with window pixels.
    PixelBuffer expected = renderFrameToImage(frame);
    PixelBuffer shown;
    // Drawing reaches the window later than the open, so this polls until the segment-bar pixel
    // matches; the result is not asserted, the checks below report a mismatch.
    waitFor([&] {
        shown = display.pixels(window);
        return !shown.empty() && shown.at(20, 320) == (expected.at(20, 320) & 0xffffffu);
    });
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown.width, expected.width);
    // Lamp (off), knob frame, page background and the segment bar, in window pixels.
    const struct {
        int32_t x, y;
        uint32_t colour;
    } probes[] = {
        {30, 25, rgb(toolkit_test::kLampOff)},
        {165, 45, rgb(toolkit_test::knobFrameColors()[0])},
        {30, 250, rgb(toolkit_test::kPageMain)},
        {400, 100, rgb(toolkit_test::kPageMain)},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
        // Each probe must match both the known colour and the headless render at the same point.
        EXPECT_EQ(shown.at(probe.x, probe.y), probe.colour);
        EXPECT_EQ(shown.at(probe.x, probe.y), expected.at(probe.x, probe.y) & 0xffffffu);
    }
    EXPECT_EQ(shown.at(20, 320), expected.at(20, 320) & 0xffffffu) << "segment bar";
    // The views refer to the description: close while it lives.
    frame->close();
    frame = nullptr;
}

// A host that resizes the embedded window itself is not answered with a
// size change of the frame.
TEST_F(X11FrameTest, AHostResizingTheWindowLeavesTheFrameAlone)
{
    auto* counting = new SizeCountingFrame(CRect(0, 0, 200, 100), nullptr);
    counting->setBackgroundColor(kBackground);
    open(counting);
    // Opening sizes the frame too; only calls after the host's resize count.
    counting->calls = 0;

    const uint32_t extent[] = {150, 90};
    // Resizes the frame's window directly from the host's connection, to 150 by 90.
    xcb_configure_window(display.connection(), window,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, extent);
    display.sync();
    settle();
    EXPECT_EQ(counting->calls, 0);
    EXPECT_EQ(counting->getViewSize(), CRect(0, 0, 200, 100));
}

TEST_F(X11FrameTest, OpenFailsWithoutADisplayAParentOrARunLoop)
{
    const struct {
        const char* name;
        bool runLoopInstalled;
        const char* displayName;
        bool validParent;
    } cases[] = {
        {"no run loop", false, nullptr, true},
        {"no parent", true, nullptr, false},
        {"unreachable display", true, ":987", true},
    };
    // Saved from the DISPLAY the Xvfb environment set, to restore it after each case.
    const std::string ownDisplay = std::getenv("DISPLAY");
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case takes away one need: the run loop, a parent window (0), or a reachable
        // display.
        if (!testCase.runLoopInstalled) setRunLoop(nullptr);
        if (testCase.displayName) setenv("DISPLAY", testCase.displayName, 1);
        auto* failing = new CFrame(CRect(0, 0, 50, 50), nullptr);
        EXPECT_FALSE(failing->open(windowHandle(testCase.validParent ? hostWindow : 0),
                                   PlatformType::kX11EmbedWindowID));
        // The frame never opened, so it is released with forget rather than closed.
        failing->forget();
        setenv("DISPLAY", ownDisplay.c_str(), 1);
        setRunLoop(runLoop);
        // A failed open leaves no handler registered with the run loop.
        EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    }
}

TEST_F(X11FrameTest, OffscreenFramesStayHeadless)
{
    auto* offscreen = new CFrame(CRect(0, 0, 50, 50), nullptr);
    // An offscreen frame needs no parent, gets the headless platform frame and registers nothing
    // with the run loop, even with the X11 platform installed.
    ASSERT_TRUE(offscreen->open(nullptr, PlatformType::kOffscreen));
    EXPECT_NE(getHeadlessFrame(offscreen), nullptr);
    EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    offscreen->close();
}

using frame_contract::FrameContract;
using frame_contract::FramePlatform;
using frame_contract::KeyboardOwner;
using frame_contract::KeyStroke;

// The frame contract's X11 side: frames embed in a top-level window that
// holds the keyboard focus, as a host's does; input comes from xdotool.
class X11Platform : public FramePlatform {
public:
    X11Platform()
    {
        setRunLoop(runLoop);
        installX11Platform();
        hostWindow = display.createTopLevel(500, 400);
        // Like a host's window, the top-level takes the keyboard focus, with focus reverting to
        // the pointer root.
        xcb_set_input_focus(display.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, hostWindow,
                            XCB_CURRENT_TIME);
        display.sync();
        // Frames open away from the pointer, which an earlier test left anywhere.
        leaveWindow(nullptr);
    }
    ~X11Platform() override
    {
        uninstallX11Platform();
        setRunLoop(nullptr);
    }

    bool open(CFrame* frame) override
    {
        return frame->open(windowHandle(hostWindow), PlatformType::kX11EmbedWindowID);
    }
    // A window id that names no window.
    std::optional<void*> invalidParent() override { return windowHandle(0x3fffff); }
    PlatformType platformType() const override { return PlatformType::kX11EmbedWindowID; }
    void run(std::chrono::milliseconds duration) override
    {
        // Syncing before and after makes the server handle this connection's requests before the
        // loop runs and before the caller reads any state.
        display.sync();
        runLoop->runFor(duration);
        display.sync();
    }

    CRect windowSize(CFrame* frame) override { return display.geometry(window(frame)); }
    uint32_t pixel(CFrame* frame, int32_t x, int32_t y) override
    {
        PixelBuffer image = display.pixels(window(frame));
        // Points outside the window, or an unreadable window whose image is empty, give ~0u, which
        // no 24-bit colour equals.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return ~0u;
        return image.at(x, y);
    }
    // Black over everything, then the server asks for the whole area back.
    void coverAndUncover(CFrame* frame) override
    {
        xcb_connection_t* host = display.connection();
        const uint32_t target = window(frame);
        const uint32_t gc = xcb_generate_id(host);
        const uint32_t black[] = {0};
        // A temporary graphics context whose foreground pixel value is 0.
        xcb_create_gc(host, gc, target, XCB_GC_FOREGROUND, black);
        const CRect size = windowSize(frame);
        xcb_rectangle_t all{0, 0, static_cast<uint16_t>(size.getWidth()),
                            static_cast<uint16_t>(size.getHeight())};
        xcb_poly_fill_rectangle(host, target, gc, 1, &all);
        // Width and height 0 reach to the window's edges, and exposures set to 1 makes the server
        // clear the whole window to its background and send an Expose for it, so the frame must
        // redraw everything.
        xcb_clear_area(host, 1, target, 0, 0, 0, 0);
        xcb_free_gc(host, gc);
        display.sync();
    }
    uint64_t drawCount(CFrame* frame) override { return getX11Frame(frame)->drawCount(); }
    std::vector<CRect> lastDrawnRects(CFrame* frame) override
    {
        return getX11Frame(frame)->lastDrawnRects();
    }

    void moveTo(CFrame* frame, CPoint where) override
    {
        // pointer tracks where xdotool last put the pointer, (-1,-1) meaning away from any frame,
        // so a repeated move costs no xdotool run.
        if (where == pointer) return;
        pointer = where;
        ASSERT_TRUE(xdotool(moveArguments(frame, where)));
    }
    void click(CFrame* frame, CPoint where, int32_t buttons) override
    {
        waitOutTheDoubleClickTime();
        moveTo(frame, where);
        std::vector<std::string> arguments;
        // Modifier keys are held down around the click and released after it.
        addModifiers(arguments, "keydown", buttons);
        arguments.insert(arguments.end(), {"click", buttonNumber(buttons)});
        addModifiers(arguments, "keyup", buttons);
        ASSERT_TRUE(xdotool(arguments));
        // Remembered so the next press waits until it cannot join this one into a double click.
        lastPress = std::chrono::steady_clock::now();
    }
    void doubleClick(CFrame* frame, CPoint where) override
    {
        waitOutTheDoubleClickTime();
        moveTo(frame, where);
        // Two presses of button 1, 30 ms apart, at the pointer's current place.
        ASSERT_TRUE(xdotool({"click", "--repeat", "2", "--delay", "30", "1"}));
        lastPress = std::chrono::steady_clock::now();
    }
    void drag(CFrame* frame, CPoint from, CPoint to) override
    {
        waitOutTheDoubleClickTime();
        moveTo(frame, from);
        std::vector<std::string> arguments = {"mousedown", "1"};
        const std::vector<std::string> move = moveArguments(frame, to);
        arguments.insert(arguments.end(), move.begin(), move.end());
        arguments.insert(arguments.end(), {"mouseup", "1"});
        ASSERT_TRUE(xdotool(arguments));
        // The move went through the drag's own xdotool call, so pointer is updated here.
        pointer = to;
        lastPress = std::chrono::steady_clock::now();
    }
    // Buttons 4 and 5 turn the vertical wheel up and down, 6 and 7 the
    // horizontal one left and right.
    void wheel(CFrame* frame, CPoint where, CMouseWheelAxis axis, int direction) override
    {
        moveTo(frame, where);
        // For example the vertical axis with direction -1 gives 4 + 1 = 5; a direction of 0 counts
        // as negative. Wheel turns neither wait nor update lastPress.
        const int button = (axis == kMouseWheelAxisY ? 4 : 6) + (direction > 0 ? 0 : 1);
        ASSERT_TRUE(xdotool({"click", std::to_string(button)}));
    }
    void leaveWindow(CFrame*) override
    {
        pointer = CPoint(-1, -1);
        ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(hostWindow), "490", "390"}));
    }

    void pressKey(CFrame*, const KeyStroke& key) override
    {
        std::string chord;
        if (key.modifiers & MODIFIER_SHIFT) chord += "shift+";
        if (key.modifiers & MODIFIER_CONTROL) chord += "ctrl+";
        // Builds chords in a fixed order before the keysym: shift and ctrl with keysym "a" give
        // "shift+ctrl+a".
        if (key.modifiers & MODIFIER_ALTERNATE) chord += "alt+";
        ASSERT_TRUE(xdotool({"key", chord + key.keysym}));
    }
    std::optional<KeyboardOwner> keyboardOwner(CFrame* frame) override
    {
        const uint32_t focus = display.inputFocus();
        // The frame owns the keyboard when its own window has the server's input focus; any window
        // other than the host counts as other.
        if (focus == window(frame)) return KeyboardOwner::kFrame;
        return focus == hostWindow ? KeyboardOwner::kHost : KeyboardOwner::kOther;
    }

    size_t hostChildCount() override
    {
        // Synced first so windows the frame just created or destroyed show in the tree.
        display.sync();
        return display.children(hostWindow).size();
    }
    size_t timerCount() override { return runLoop->timerCount(); }
    // Open descriptors (every display connection holds one) and handlers
    // registered with the run loop.
    int64_t resourceCount() override
    {
        // entriesIn also counts ".", ".." and the descriptor of its own listing, so the descriptor
        // part is three above the number open otherwise.
        return entriesIn("/proc/self/fd") + static_cast<int64_t>(runLoop->eventHandlerCount());
    }

private:
    static uint32_t window(CFrame* frame) { return getX11Frame(frame)->getWindow(); }
    static std::string buttonNumber(int32_t buttons)
    {
        // Right wins over middle, and anything else is button 1.
        if (buttons & kRButton) return "3";
        if (buttons & kMButton) return "2";
        return "1";
    }
    static void addModifiers(std::vector<std::string>& arguments, const char* action,
                             int32_t buttons)
    {
        if (buttons & kShift) arguments.insert(arguments.end(), {action, "shift"});
        if (buttons & kControl) arguments.insert(arguments.end(), {action, "ctrl"});
    }
    static std::vector<std::string> moveArguments(CFrame* frame, CPoint where)
    {
        return {"mousemove", "--window", std::to_string(window(frame)),
                std::to_string(static_cast<int>(where.x)),
                std::to_string(static_cast<int>(where.y))};
    }
    // Two presses close together in time and place are a double click:
    // separate clicks are kept apart by more than the frame's double-click time.
    void waitOutTheDoubleClickTime()
    {
        // lastPress starts at the clock's epoch, so the first press never waits; a click 200 ms
        // after the last press runs the loop for the remaining 300 ms, handling events meanwhile.
        const auto apart = lastPress + 500ms;
        const auto now = std::chrono::steady_clock::now();
        if (now < apart) run(std::chrono::duration_cast<std::chrono::milliseconds>(apart - now));
    }

    std::shared_ptr<PollRunLoop> runLoop = std::make_shared<PollRunLoop>();
    XDisplay display;
    uint32_t hostWindow = 0;
    CPoint pointer{-1, -1};
    std::chrono::steady_clock::time_point lastPress;
};

// Handed to the contract suite, which builds its X11 platforms through it.
std::unique_ptr<FramePlatform> makeX11Platform() { return std::make_unique<X11Platform>(); }

INSTANTIATE_TEST_SUITE_P(X11, FrameContract,
                         ::testing::Values(frame_contract::PlatformUnderTest{"X11",
                                                                             &makeX11Platform}));

}  // namespace
