// The X11 window of a frame, driven by real input (xdotool) on the test's
// own Xvfb: embedding, drawing, input translation, resizing and the run-loop
// registration of the window's lifetime.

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

const CColor kBackground{30, 60, 90};

void* windowHandle(uint32_t window)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

uint32_t rgb(const CColor& c) { return toolkit_test::argb(c) & 0xffffffu; }

// A view that writes down every mouse and key event it receives, in its
// own coordinates.
class RecordingView : public CView {
public:
    explicit RecordingView(const CRect& size) : CView(size) { setWantsFocus(true); }
    std::vector<std::string> events;

    static std::string describe(const CPoint& where, const CButtonState& buttons)
    {
        std::string text = std::to_string(static_cast<int>(where.x)) + "," +
                           std::to_string(static_cast<int>(where.y));
        if (buttons & kLButton) text += " L";
        if (buttons & kMButton) text += " M";
        if (buttons & kRButton) text += " R";
        if (buttons & kShift) text += " shift";
        if (buttons & kControl) text += " ctrl";
        if (buttons & kDoubleClick) text += " double";
        return text;
    }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("down " + describe(where, buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("up " + describe(where, buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("moved " + describe(where, buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint&, const CButtonState&) override
    {
        events.push_back("entered");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint&, const CButtonState&) override
    {
        events.push_back("exited");
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint&, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState&) override
    {
        events.push_back(std::string("wheel ") + (axis == kMouseWheelAxisY ? "y " : "x ") +
                         (distance > 0 ? "+" : "-"));
        return true;
    }
    int32_t onKeyDown(VstKeyCode& code) override
    {
        keys.push_back(code);
        return 1;
    }
    int32_t onKeyUp(VstKeyCode&) override
    {
        ++keyUps;
        return 1;
    }
    std::vector<VstKeyCode> keys;
    int keyUps = 0;
};

// Counts the calls that change the frame's size, nested ones apart.
class SizeCountingFrame : public CFrame {
public:
    using CFrame::CFrame;
    int calls = 0;
    int nested = 0;
    void setViewSize(const CRect& rect, bool invalidate) override
    {
        ++calls;
        if (++depth > 1) ++nested;
        CFrame::setViewSize(rect, invalidate);
        --depth;
    }

private:
    int depth = 0;
};

class X11FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setRunLoop(runLoop);
        installX11Platform();
        hostWindow = display.createTopLevel(500, 400);
    }
    void TearDown() override
    {
        if (frame) frame->close();
        uninstallX11Platform();
        setRunLoop(nullptr);
    }

    // Opens `frameToOpen` (which takes the reference) in the host window and
    // lets it draw.
    void open(CFrame* frameToOpen)
    {
        frame = frameToOpen;
        ASSERT_TRUE(frame->open(windowHandle(hostWindow), PlatformType::kX11EmbedWindowID));
        window = getX11Frame(frame)->getWindow();
        settle();
    }
    // A frame with a plain background and a recording view at (0, 0, 100, 100).
    RecordingView* openRecordingFrame()
    {
        auto* newFrame = new CFrame(CRect(0, 0, 200, 200), nullptr);
        newFrame->setBackgroundColor(kBackground);
        auto* view = new RecordingView(CRect(0, 0, 100, 100));
        newFrame->addView(view);
        open(newFrame);
        return view;
    }
    // Handles what the server sends for a while, with the editor's idle.
    void settle(std::chrono::milliseconds duration = 100ms)
    {
        if (frame) frame->idle();
        runLoop->runFor(duration);
        if (frame) frame->idle();
        display.sync();
    }
    bool waitFor(const std::function<bool()>& done)
    {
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
        event.format = 32;
        event.window = target;
        event.type = atom("_XEMBED");
        event.data.data32[0] = XCB_CURRENT_TIME;
        event.data.data32[1] = message;
        event.data.data32[3] = data1;
        xcb_send_event(display.connection(), 0, target, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&event));
        display.sync();
    }
    void setProperty32(uint32_t target, const char* name, std::vector<uint32_t> values)
    {
        const uint32_t property = atom(name);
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

    std::shared_ptr<PollRunLoop> runLoop = std::make_shared<PollRunLoop>();
    XDisplay display;
    uint32_t hostWindow = 0;
    CFrame* frame = nullptr;
    uint32_t window = 0;
};

TEST_F(X11FrameTest, EmbedsAMappedXEmbedChildOfTheFrameSize)
{
    open(new CFrame(CRect(0, 0, 220, 120), nullptr));
    EXPECT_EQ(display.children(hostWindow), std::vector<uint32_t>{window});
    EXPECT_EQ(display.property32(window, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 1}))
        << "version 0 with the mapped flag";
    EXPECT_TRUE(display.isViewable(window));
    EXPECT_EQ(display.geometry(window), CRect(0, 0, 220, 120));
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
        frame = new CFrame(CRect(0, 0, 120, 80), nullptr);
        ASSERT_TRUE(frame->open(windowHandle(hostWindow), PlatformType::kX11EmbedWindowID));
        X11PlatformFrame* platform = getX11Frame(frame);
        window = platform->getWindow();
        display.sync();
        EXPECT_FALSE(display.isViewable(window)) << "mapped before the host had its turn";
        EXPECT_EQ(display.property32(window, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 0}));
        c.signal(window);
        EXPECT_TRUE(waitFor([&] { return display.isViewable(window); }));
        EXPECT_EQ(display.property32(window, "_XEMBED_INFO"), (std::vector<uint32_t>{0, 1}));
        EXPECT_EQ(platform->getEmbedder(), c.embedderKnown ? hostWindow : 0u);
        frame->close();
        frame = nullptr;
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
    auto* scaled = new CFrame(CRect(0, 0, 300 * scale, 220 * scale), nullptr);
    scaled->addView(view);
    scaled->setTransform(CGraphicsTransform().scale(scale, scale));
    open(scaled);
    ASSERT_EQ(display.geometry(window), CRect(0, 0, 450, 330));

    PixelBuffer expected = renderFrameToImage(frame);
    PixelBuffer shown;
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
        EXPECT_EQ(shown.at(probe.x, probe.y), probe.colour);
        EXPECT_EQ(shown.at(probe.x, probe.y), expected.at(probe.x, probe.y) & 0xffffffu);
    }
    EXPECT_EQ(shown.at(20, 320), expected.at(20, 320) & 0xffffffu) << "segment bar";
    // The views refer to the description: close while it lives.
    frame->close();
    frame = nullptr;
}

TEST_F(X11FrameTest, RedrawsOnlyWhatChangedAndExposesWithoutDrawing)
{
    auto* newFrame = new CFrame(CRect(0, 0, 200, 200), nullptr);
    newFrame->setBackgroundColor(kBackground);
    auto* button = new COnOffButton(
        CRect(40, 50, 60, 70), nullptr, 1,
        toolkit_test::framesBitmap(20, 20, {toolkit_test::kLampOff, toolkit_test::kLampOn}));
    newFrame->addView(button);
    open(newFrame);
    X11PlatformFrame* platform = getX11Frame(frame);
    const uint64_t drawnAfterOpen = platform->drawCount();
    ASSERT_GT(drawnAfterOpen, 0u);
    EXPECT_TRUE(waitFor([&] { return windowPixel(50, 60) == rgb(toolkit_test::kLampOff); }));

    settle(200ms);
    EXPECT_EQ(platform->drawCount(), drawnAfterOpen) << "an idle frame draws nothing";

    button->setValue(1.f);
    button->setDirty();
    frame->idle();
    EXPECT_EQ(platform->lastDrawnRects(), std::vector<CRect>{CRect(40, 50, 60, 70)});
    EXPECT_TRUE(waitFor([&] { return windowPixel(50, 60) == rgb(toolkit_test::kLampOn); }));
    EXPECT_EQ(windowPixel(10, 10), rgb(kBackground));

    // Something paints over the window, then the server asks for the area back.
    const uint64_t drawnBefore = platform->drawCount();
    xcb_connection_t* host = display.connection();
    uint32_t gc = xcb_generate_id(host);
    const uint32_t black[] = {0};
    xcb_create_gc(host, gc, window, XCB_GC_FOREGROUND, black);
    xcb_rectangle_t all{0, 0, 200, 200};
    xcb_poly_fill_rectangle(host, window, gc, 1, &all);
    xcb_clear_area(host, 1, window, 0, 0, 0, 0);
    xcb_free_gc(host, gc);
    display.sync();
    ASSERT_TRUE(waitFor([&] { return windowPixel(10, 10) == rgb(kBackground); }));
    EXPECT_EQ(windowPixel(50, 60), rgb(toolkit_test::kLampOn));
    EXPECT_EQ(platform->drawCount(), drawnBefore) << "copied from the back buffer, not drawn";
}

TEST_F(X11FrameTest, MouseEventsReachTheViewUnderThePointer)
{
    RecordingView* view = openRecordingFrame();
    const std::string w = std::to_string(window);
    const struct {
        const char* name;
        std::vector<std::string> actions;
        std::vector<std::string> expected;
    } cases[] = {
        {"enter", {"mousemove", "--window", w, "10", "20"}, {"entered"}},
        {"left click",
         {"mousemove", "--window", w, "10", "20", "click", "1"},
         {"down 10,20 L", "up 10,20 L"}},
        {"right click", {"click", "3"}, {"down 10,20 R", "up 10,20 R"}},
        {"wheel up", {"click", "4"}, {"wheel y +"}},
        {"wheel down", {"click", "5"}, {"wheel y -"}},
        {"wheel left", {"click", "6"}, {"wheel x +"}},
        {"shift click",
         {"keydown", "shift", "click", "1", "keyup", "shift"},
         {"down 10,20 L shift", "up 10,20 L shift"}},
        {"drag",
         {"sleep", "0.5", "mousedown", "1", "mousemove", "--window", w, "30", "40", "mouseup", "1"},
         {"down 10,20 L", "moved 30,40 L", "up 30,40 L"}},
        {"leave the view", {"mousemove", "--window", w, "150", "150"}, {"exited"}},
        {"double click",
         {"mousemove", "--window", w, "50", "50", "click", "--repeat", "2", "--delay", "30", "1"},
         {"entered", "down 50,50 L", "up 50,50 L", "down 50,50 L double", "up 50,50 L"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        view->events.clear();
        ASSERT_TRUE(xdotool(testCase.actions));
        waitFor([&] { return view->events.size() >= testCase.expected.size(); });
        settle(50ms);
        EXPECT_EQ(view->events, testCase.expected);
    }
    // Leaving the window from inside the view is reported too.
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(hostWindow), "490", "390"}));
    EXPECT_TRUE(waitFor([&] { return view->events.back() == "exited"; }));
}

TEST_F(X11FrameTest, KeysReachTheFocusViewWithCharactersAndModifiers)
{
    RecordingView* view = openRecordingFrame();
    frame->setFocusView(view);
    ASSERT_TRUE(waitFor([&] { return display.inputFocus() == window; }))
        << "a focus view takes the keyboard";
    const struct {
        const char* key;
        int32_t character;
        uint8_t virt;
        uint8_t modifier;
    } cases[] = {
        {"a", 'a', 0, 0},
        {"shift+a", 'A', 0, MODIFIER_SHIFT},
        {"ctrl+a", 'a', 0, MODIFIER_CONTROL},
        {"alt+x", 'x', 0, MODIFIER_ALTERNATE},
        {"7", '7', 0, 0},
        {"Return", 0, VKEY_RETURN, 0},
        {"KP_Enter", 0, VKEY_ENTER, 0},
        {"BackSpace", 0, VKEY_BACK, 0},
        {"Escape", 0, VKEY_ESCAPE, 0},
        {"space", ' ', VKEY_SPACE, 0},
        {"shift+Left", 0, VKEY_LEFT, MODIFIER_SHIFT},
        {"Delete", 0, VKEY_DELETE, 0},
        {"Home", 0, VKEY_HOME, 0},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.key);
        view->keys.clear();
        view->keyUps = 0;
        ASSERT_TRUE(xdotool({"key", testCase.key}));
        ASSERT_TRUE(waitFor([&] { return view->keyUps > 0; }));
        ASSERT_EQ(view->keys.size(), 1u) << "modifier keys alone are not reported";
        EXPECT_EQ(view->keys[0].character, testCase.character);
        EXPECT_EQ(view->keys[0].virt, testCase.virt);
        EXPECT_EQ(view->keys[0].modifier, testCase.modifier);
    }
    frame->setFocusView(nullptr);
    EXPECT_TRUE(waitFor([&] { return display.inputFocus() == hostWindow; }))
        << "the host gets its keyboard back";

    // Also when the focus view leaves the frame (a page switch, say).
    frame->setFocusView(view);
    ASSERT_TRUE(waitFor([&] { return display.inputFocus() == window; }));
    frame->removeView(view);
    EXPECT_TRUE(waitFor([&] { return display.inputFocus() == hostWindow; }));
}

TEST_F(X11FrameTest, ResizeChangesTheWindowAndNeverCallsTheFrameBack)
{
    auto* counting = new SizeCountingFrame(CRect(0, 0, 200, 100), nullptr);
    counting->setBackgroundColor(kBackground);
    open(counting);
    counting->calls = 0;

    counting->setSize(320, 180);
    EXPECT_TRUE(waitFor([&] { return display.geometry(window) == CRect(0, 0, 320, 180); }));
    EXPECT_TRUE(waitFor([&] { return windowPixel(315, 175) == rgb(kBackground); }))
        << "the grown area is drawn";

    // A host that resizes the embedded window itself is not answered with a
    // size change of the frame either.
    const uint32_t extent[] = {150, 90};
    xcb_configure_window(display.connection(), window,
                         XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, extent);
    display.sync();
    settle();
    EXPECT_EQ(counting->calls, 1);
    EXPECT_EQ(counting->nested, 0);
    EXPECT_EQ(counting->getViewSize(), CRect(0, 0, 320, 180));
}

TEST_F(X11FrameTest, OpeningAndClosingAHundredTimesLeavesNothingRegistered)
{
    const int descriptorsBefore = x11_test::entriesIn("/proc/self/fd");
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        auto* cycled = new CFrame(CRect(0, 0, 120, 80), nullptr);
        cycled->addView(new RecordingView(CRect(0, 0, 50, 50)));
        ASSERT_TRUE(cycled->open(windowHandle(hostWindow), PlatformType::kX11EmbedWindowID));
        // What an editor runs while open.
        auto refresh = makeOwned<CVSTGUITimer>([cycled](CVSTGUITimer*) { cycled->idle(); }, 10u);
        ASSERT_EQ(runLoop->eventHandlerCount(), 1u);
        // The refresh, and the window's one-shot map for hosts that embed nothing.
        ASSERT_EQ(runLoop->timerCount(), 2u);
        runLoop->runFor(round % 10 == 0 ? 15ms : round % 10 == 5 ? 70ms : 0ms);
        refresh->stop();
        cycled->close();
        ASSERT_EQ(runLoop->eventHandlerCount(), 0u);
        ASSERT_EQ(runLoop->timerCount(), 0u);
    }
    EXPECT_TRUE(display.children(hostWindow).empty());
    EXPECT_EQ(x11_test::entriesIn("/proc/self/fd"), descriptorsBefore)
        << "every display connection closed";
}

TEST_F(X11FrameTest, ClosingFromInsideAnEventHandlerIsSafe)
{
    struct ClosingView : CView {
        using CView::CView;
        CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override
        {
            getFrame()->close();
            return kMouseEventHandled;
        }
    };
    auto* newFrame = new CFrame(CRect(0, 0, 100, 100), nullptr);
    newFrame->addView(new ClosingView(CRect(0, 0, 100, 100)));
    open(newFrame);
    ASSERT_TRUE(
        xdotool({"mousemove", "--window", std::to_string(window), "10", "10", "click", "1"}));
    EXPECT_TRUE(runLoop->runUntil([&] { return runLoop->eventHandlerCount() == 0; }, 3s));
    frame = nullptr;  // closed by the view
    display.sync();
    EXPECT_TRUE(display.children(hostWindow).empty());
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
    const std::string ownDisplay = std::getenv("DISPLAY");
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (!testCase.runLoopInstalled) setRunLoop(nullptr);
        if (testCase.displayName) setenv("DISPLAY", testCase.displayName, 1);
        auto* failing = new CFrame(CRect(0, 0, 50, 50), nullptr);
        EXPECT_FALSE(failing->open(windowHandle(testCase.validParent ? hostWindow : 0),
                                   PlatformType::kX11EmbedWindowID));
        failing->forget();
        setenv("DISPLAY", ownDisplay.c_str(), 1);
        setRunLoop(runLoop);
        EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    }
    // A window id that names no window.
    auto* orphan = new CFrame(CRect(0, 0, 50, 50), nullptr);
    EXPECT_FALSE(orphan->open(windowHandle(0x3fffff), PlatformType::kX11EmbedWindowID));
    orphan->forget();
    EXPECT_TRUE(display.children(hostWindow).empty());
}

TEST_F(X11FrameTest, OffscreenFramesStayHeadless)
{
    auto* offscreen = new CFrame(CRect(0, 0, 50, 50), nullptr);
    ASSERT_TRUE(offscreen->open(nullptr, PlatformType::kOffscreen));
    EXPECT_NE(getHeadlessFrame(offscreen), nullptr);
    EXPECT_EQ(runLoop->eventHandlerCount(), 0u);
    offscreen->close();
}

}  // namespace
