// The frame's own logic (observers, hooks, view bookkeeping) over the
// headless window, and the headless window as one platform of the frame
// contract (FrameContract.h): its adapter hands input straight to the
// frame's platform callbacks, as a window system would after decoding it.

#include "FrameContract.h"
#include "TestSupport.h"

#include "lib/CControl.h"
#include "lib/CVSTGUITimer.h"
#include "lib/platform/headless/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace VSTGUI;
using namespace toolkit_test;
using frame_contract::FrameContract;

namespace {

// Records the points and buttons it receives; draws itself in one colour.
class ProbeView : public CView {
public:
    // Keeps the colour it fills with. Every handler below appends to the public vectors, so a test
    // can check both the order of calls and the points the frame passed on.
    ProbeView(const CRect& size, CColor color = kRedCColor) : CView(size), fill(color) {}
    // Returning kMouseEventHandled claims the press. The tests then expect the following moves and
    // the release to arrive here too, and a press outside every view leaves this list empty.
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("down");
        points.push_back(where);
        lastButtons = buttons;
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState&) override
    {
        events.push_back("move");
        points.push_back(where);
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState&) override
    {
        events.push_back("up");
        points.push_back(where);
        return kMouseEventHandled;
    }
    // Stores only the character and returns 1, the same value the keyboard hook below uses to mean
    // a key was taken.
    int32_t onKeyDown(VstKeyCode& code) override
    {
        keys.push_back(code.character);
        return 1;
    }
    // drawCount counts each call, so a test can tell whether a redraw reached this view, not just
    // what colour its pixels have.
    void draw(CDrawContext* context) override
    {
        context->setFillColor(fill);
        context->drawRect(getViewSize(), kDrawFilled);
        ++drawCount;
        CView::draw(context);
    }
    CColor fill;
    std::vector<std::string> events;
    std::vector<CPoint> points;
    std::vector<int32_t> keys;
    CButtonState lastButtons;
    int drawCount = 0;
};

// One object serves as view-added/removed observer, mouse observer and keyboard hook, so a single
// instance can be registered under all three and its lists read afterwards.
class RecordingObserver : public IViewAddedRemovedObserver,
                          public IMouseObserver,
                          public IKeyboardHook {
public:
    void onViewAdded(CFrame*, CView* view) override { added.push_back(view); }
    void onViewRemoved(CFrame*, CView* view) override { removed.push_back(view); }
    void onMouseEntered(CView* view, CFrame*) override { entered.push_back(view); }
    void onMouseExited(CView* view, CFrame*) override { exited.push_back(view); }
    // Counts every press it sees, and swallowMouse picks the answer. A handled answer keeps the
    // press from the view under the pointer, as the hooks test shows.
    CMouseEventResult onMouseDown(CFrame*, const CPoint&, const CButtonState&) override
    {
        ++mouseDowns;
        return swallowMouse ? kMouseEventHandled : kMouseEventNotHandled;
    }
    // Takes only 'h' by returning 1 and passes every other key on with -1, so in the hooks test
    // 'h' never reaches the focused probe while 'x' does.
    int32_t onKeyDown(const VstKeyCode& code, CFrame*) override
    {
        return code.character == 'h' ? 1 : -1;
    }
    int32_t onKeyUp(const VstKeyCode&, CFrame*) override { return -1; }
    std::vector<CView*> added, removed, entered, exited;
    int mouseDowns = 0;
    bool swallowMouse = false;
};

// Gives each test a freshly opened 200 × 100 frame and the headless platform window behind it.
struct FrameFixture : ::testing::Test {
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
        ASSERT_TRUE(frame->open(nullptr));
        // The frame must have opened on the headless platform; otherwise getHeadlessFrame gives
        // null and the next assertion stops the test.
        headless = getHeadlessFrame(frame);
        ASSERT_NE(headless, nullptr);
    }
    void TearDown() override
    {
        if (frame) frame->close();
    }
    CFrame* frame = nullptr;
    HeadlessPlatformFrame* headless = nullptr;
};

}  // namespace

// The press at (5, 5) misses the probe, which spans x 50..150 and y 20..80. Because no view took
// the press, the move and release that follow inside the probe are not delivered to it either.
TEST_F(FrameFixture, AClickOnNoViewIsNotHandledAndStartsNoDrag)
{
    auto* probe = new ProbeView(CRect(50, 20, 150, 80));
    frame->addView(probe);
    Mouse mouse{frame};
    EXPECT_EQ(mouse.down(5, 5), kMouseEventNotHandled);
    mouse.move(60, 30);
    mouse.up(60, 30);
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(FrameFixture, ReportsAddedAndRemovedViewsChildrenFirst)
{
    RecordingObserver observer;
    frame->registerViewAddedRemovedObserver(&observer);
    auto* group = new CViewContainer(CRect(0, 0, 100, 100));
    auto* child = new ProbeView(CRect(0, 0, 10, 10));
    // The child joins the group before the group is in the frame, so the observer hears of both
    // only when the group itself is added.
    group->addView(child);
    frame->addView(group);
    // On adding, the container comes before its child; on removing, below, the order is reversed.
    EXPECT_EQ(observer.added, (std::vector<CView*>{group, child}));

    frame->removeView(group);
    EXPECT_EQ(observer.removed, (std::vector<CView*>{child, group}));
    frame->unregisterViewAddedRemovedObserver(&observer);
}

TEST_F(FrameFixture, ObserversAndHooksSeeEventsFirst)
{
    RecordingObserver observer;
    auto* probe = new ProbeView(CRect(0, 0, 100, 100));
    frame->addView(probe);
    frame->setFocusView(probe);
    frame->registerMouseObserver(&observer);
    frame->registerKeyboardHook(&observer);
    Mouse mouse{frame};

    // The observer sees the press first and answers not handled, so the probe still gets it.
    mouse.click(10, 10);
    EXPECT_EQ(observer.mouseDowns, 1);
    EXPECT_EQ(probe->events.front(), "down");
    observer.swallowMouse = true;
    // With swallowMouse set, this press stops at the observer, so the probe's list keeps only the
    // two entries left by the earlier click.
    mouse.down(10, 10);
    EXPECT_EQ(probe->events.size(), 2u) << "a handled observer keeps the event";

    // Both keys are headed for the focused probe unless the hook takes them. The hook takes 'h',
    // so only 'x' is recorded.
    typeKey(frame, 'h');
    typeKey(frame, 'x');
    EXPECT_EQ(probe->keys, (std::vector<int32_t>{'x'}));
    frame->unregisterMouseObserver(&observer);
    frame->unregisterKeyboardHook(&observer);
}

TEST_F(FrameFixture, TellsObserversWhichViewThePointerIsOver)
{
    RecordingObserver observer;
    auto* left = new ProbeView(CRect(0, 0, 50, 50));
    auto* right = new ProbeView(CRect(100, 0, 150, 50));
    frame->addView(left);
    frame->addView(right);
    frame->registerMouseObserver(&observer);
    Mouse mouse{frame};
    // The third argument is the button state, and 0 means no button is held, so these are hover
    // moves.
    mouse.move(10, 10, 0);
    mouse.move(20, 10, 0);
    mouse.move(120, 10, 0);
    mouse.move(80, 80, 0);
    // Traced: (10, 10) enters left, and (20, 10) stays in left and adds nothing. (120, 10) exits
    // left and enters right. (80, 80) lies inside the 200 × 100 frame but over no view, so it
    // exits right and leaves no view under the pointer.
    EXPECT_EQ(observer.entered, (std::vector<CView*>{left, right}));
    EXPECT_EQ(observer.exited, (std::vector<CView*>{left, right}));
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
    frame->unregisterMouseObserver(&observer);
}

TEST_F(FrameFixture, RemovingAViewDuringItsOwnMouseDownIsSafe)
{
    // Takes itself out of the frame from inside its own press handler, while the frame is still
    // dispatching that press.
    struct SelfRemover : CView {
        using CView::CView;
        CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override
        {
            getFrame()->removeView(this);
            return kMouseEventHandled;
        }
    };
    frame->addView(new SelfRemover(CRect(0, 0, 10, 10)));
    Mouse mouse{frame};
    mouse.down(5, 5);
    // The move and release come after the view is gone. The test passes when these calls return
    // and the frame holds no views.
    mouse.move(6, 6);
    mouse.up(6, 6);
    EXPECT_EQ(frame->getNbViews(), 0u);
}

// The run loop's exact clock shows that a new fire time takes effect.
TEST(Timer, ANewFireTimeSetsTheInterval)
{
    auto runLoop = std::make_shared<ManualRunLoop>();
    setRunLoop(runLoop);
    int fired = 0;
    // Created with a 100 ms interval, which the shorter fire time then replaces.
    auto timer = makeOwned<CVSTGUITimer>([&](CVSTGUITimer*) { ++fired; }, 100u);
    timer->setFireTime(50);
    // With 50 ms between fires, 200 ms of manual clock gives 200 / 50 = 4 calls; the original 100
    // ms would have given 2.
    runLoop->advance(200);
    EXPECT_EQ(fired, 4);
    // The timer is released while the manual run loop is still installed, and only then is the run
    // loop cleared.
    timer = nullptr;
    setRunLoop(nullptr);
}

namespace {

using frame_contract::FramePlatform;
using frame_contract::KeyboardOwner;
using frame_contract::KeyStroke;

// Headless windows that know which of them are open, so that the contract
// can count them and, as a window system does, send nothing more to a
// window that is gone.
class CountedHeadlessFrame : public HeadlessPlatformFrame {
public:
    // Registers the frame callback in the shared set for as long as this window exists, and the
    // destructor removes it, so the set holds the callbacks of windows not yet destroyed.
    CountedHeadlessFrame(IPlatformFrameCallback* frameCallback, const CRect& size)
        : HeadlessPlatformFrame(frameCallback, size), owner(frameCallback)
    {
        open().insert(owner);
    }
    ~CountedHeadlessFrame() override { open().erase(owner); }
    // One set is shared by all instances through a function-local static. Being a set, it does not
    // count a second window for the same callback twice, and destroying either window removes the
    // entry.
    static std::set<IPlatformFrameCallback*>& open()
    {
        static std::set<IPlatformFrameCallback*> windows;
        return windows;
    }

private:
    IPlatformFrameCallback* owner;
};

// Every frame this factory makes is counted; the parent pointer and platform type it is given are
// ignored.
class CountedHeadlessFactory : public IPlatformFrameFactory {
public:
    std::unique_ptr<IPlatformFrame> createFrame(IPlatformFrameCallback* callback, const CRect& size,
                                                void*, PlatformType) override
    {
        return std::make_unique<CountedHeadlessFrame>(callback, size);
    }
};

class HeadlessPlatform : public FramePlatform {
public:
    // Installs this platform's manual run loop and the counting factory. Frames opened while it
    // lives therefore get counted headless windows, and their timers run only when run advances
    // the clock.
    HeadlessPlatform()
    {
        setRunLoop(runLoop);
        setPlatformFrameFactory(std::make_shared<CountedHeadlessFactory>());
    }
    // Clears both again in reverse order, so frames opened after this platform is gone no longer
    // use its factory or clock.
    ~HeadlessPlatform() override
    {
        setPlatformFrameFactory(nullptr);
        setRunLoop(nullptr);
    }

    // Every frame opens offscreen with no parent.
    bool open(CFrame* frame) override { return frame->open(nullptr, PlatformType::kOffscreen); }
    std::optional<void*> invalidParent() override { return std::nullopt; }
    PlatformType platformType() const override { return PlatformType::kOffscreen; }
    // There is no real waiting: the manual clock moves forward by the requested milliseconds, and
    // timers fire only as that span allows.
    void run(std::chrono::milliseconds duration) override
    {
        runLoop->advance(static_cast<uint64_t>(duration.count()));
    }

    CRect windowSize(CFrame* frame) override
    {
        CRect size;
        getHeadlessFrame(frame)->getSize(size);
        return size;
    }
    uint32_t pixel(CFrame* frame, int32_t x, int32_t y) override
    {
        const PixelBuffer image = getHeadlessFrame(frame)->snapshot();
        // The mask drops the top byte, so a real pixel is at most 0xffffff and the out-of-range
        // answer ~0u (0xffffffff) can never equal one.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) return ~0u;
        return image.at(x, y) & 0xffffffu;
    }
    // Nothing covers an offscreen image.
    void coverAndUncover(CFrame*) override {}
    uint64_t drawCount(CFrame* frame) override { return getHeadlessFrame(frame)->drawCount(); }
    std::vector<CRect> lastDrawnRects(CFrame* frame) override
    {
        return getHeadlessFrame(frame)->lastDrawnRects();
    }

    void moveTo(CFrame* frame, CPoint where) override { moveWith(frame, where, 0); }
    // A press can close the frame, which removes its counted window from the set, and the release
    // is then skipped. Otherwise the release carries the buttons without kDoubleClick.
    void click(CFrame* frame, CPoint where, int32_t buttons) override
    {
        press(frame, where, buttons);
        if (!isOpen(frame)) return;
        CPoint point(where);
        frame->platformOnMouseUp(point, buttons & ~kDoubleClick);
    }
    // Two clicks at one point, the second marked kDoubleClick on its press only, since click
    // strips that flag from each release.
    void doubleClick(CFrame* frame, CPoint where) override
    {
        click(frame, where, kLButton);
        click(frame, where, kLButton | kDoubleClick);
    }
    // The move between press and release carries kLButton, so the frame sees a drag; moveWith
    // sends nothing when from equals to.
    void drag(CFrame* frame, CPoint from, CPoint to) override
    {
        press(frame, from, kLButton);
        moveWith(frame, to, kLButton);
        CPoint point(to);
        frame->platformOnMouseUp(point, kLButton);
        // Released outside: the pointer has left the window.
        if (!windowSize(frame).pointInside(to)) leaveWindow(frame);
    }
    // The pointer is moved to the wheel position first with no button held, then the direction is
    // passed as the wheel distance with no modifiers.
    void wheel(CFrame* frame, CPoint where, CMouseWheelAxis axis, int direction) override
    {
        moveWith(frame, where, 0);
        frame->platformOnMouseWheel(where, axis, static_cast<float>(direction), 0);
    }
    // Uses the last position moveWith recorded, which is (-1, -1) before any move.
    void leaveWindow(CFrame* frame) override
    {
        CPoint point(pointer);
        frame->platformOnMouseExited(point, 0);
    }
    // There is no keyboard to decode: the frame gets the code a window
    // system delivers for the key.
    void pressKey(CFrame* frame, const KeyStroke& key) override
    {
        // Each call gets its own copy of the expected code, so whatever the down handler does to
        // its argument cannot change the code sent with the release.
        VstKeyCode down = key.expected;
        frame->platformOnKeyDown(down);
        VstKeyCode up = key.expected;
        frame->platformOnKeyUp(up);
    }
    std::optional<KeyboardOwner> keyboardOwner(CFrame*) override { return std::nullopt; }

    // The number of counted windows not yet destroyed, across every frame opened while this
    // platform's factory was installed.
    size_t hostChildCount() override { return CountedHeadlessFrame::open().size(); }
    size_t timerCount() override { return runLoop->timerCount(); }
    int64_t resourceCount() override { return 0; }

private:
    // Looks the frame up as its IPlatformFrameCallback base, the pointer type the counted windows
    // are registered under.
    static bool isOpen(CFrame* frame)
    {
        return CountedHeadlessFrame::open().count(static_cast<IPlatformFrameCallback*>(frame)) > 0;
    }
    void press(CFrame* frame, CPoint where, int32_t buttons)
    {
        moveWith(frame, where, 0);
        CPoint point(where);
        frame->platformOnMouseDown(point, buttons);
    }
    // Only a real change of position is reported, so repeating a point sends nothing. Because
    // pointer starts at (-1, -1), the first move to any point inside the window is always sent.
    void moveWith(CFrame* frame, CPoint where, int32_t buttons)
    {
        if (where == pointer) return;
        pointer = where;
        CPoint point(where);
        frame->platformOnMouseMoved(point, buttons);
    }

    std::shared_ptr<ManualRunLoop> runLoop = std::make_shared<ManualRunLoop>();
    CPoint pointer{-1, -1};
};

std::unique_ptr<FramePlatform> makeHeadlessPlatform()
{
    return std::make_unique<HeadlessPlatform>();
}

}  // namespace

// Runs every FrameContract test against this headless platform under the name "Headless"; each
// test gets its platform from makeHeadlessPlatform.
INSTANTIATE_TEST_SUITE_P(Headless, FrameContract,
                         ::testing::Values(frame_contract::PlatformUnderTest{
                             "Headless", &makeHeadlessPlatform}));
