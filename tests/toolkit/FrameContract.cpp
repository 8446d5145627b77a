/*
 * Implements the frame contract suite: RecordingView turns each mouse, wheel and key event it
 * receives into a string or a stored key code, and counts its draws. The FrameContract fixture
 * gets a fresh platform adapter from the test parameter, opens frames through it and pumps its run
 * loop. Each test builds a frame and drives it through the adapter with gestures, key presses,
 * covering, timers or closing. It then waits with waitFor or settle and compares what the views
 * recorded, or the window pixels, with what every platform must produce. The fixture's frame
 * pointer is shared state: open sets it, settle and waitFor idle it, and TearDown closes it, so a
 * test whose frame gets closed some other way must clear it first.
 */
#include "FrameContract.h"

#include "lib/CBitmap.h"
#include "lib/CDrawContext.h"
#include "lib/CVSTGUITimer.h"
#include "lib/CViewContainer.h"

#include <functional>
#include <thread>

namespace frame_contract {

using namespace std::chrono_literals;

RecordingView::RecordingView(const CRect& size, CColor fill) : CView(size), colour(fill)
{
    // Lets this view take keyboard focus, which the key and keyboard-owner tests give it with
    // setFocusView.
    setWantsFocus(true);
}

// Builds the text the tests compare against: coordinates truncated to int, then one tag per set
// button or modifier in a fixed order, e.g. (10.7, 20) with the left button and shift gives "10,20
// L shift".
std::string RecordingView::describe(const CPoint& where, const CButtonState& buttons)
{
    std::string text =
        std::to_string(static_cast<int>(where.x)) + "," + std::to_string(static_cast<int>(where.y));
    if (buttons & kLButton) text += " L";
    if (buttons & kMButton) text += " M";
    if (buttons & kRButton) text += " R";
    if (buttons & kShift) text += " shift";
    if (buttons & kControl) text += " ctrl";
    if (buttons & kDoubleClick) text += " double";
    return text;
}

CMouseEventResult RecordingView::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Coordinates arrive already converted to the view's own space, so a scaled or nested frame
    // must do the conversion before this point.
    events.push_back("down " + describe(where, buttons));
    return kMouseEventHandled;
}

CMouseEventResult RecordingView::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    events.push_back("up " + describe(where, buttons));
    return kMouseEventHandled;
}

CMouseEventResult RecordingView::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    events.push_back("moved " + describe(where, buttons));
    return kMouseEventHandled;
}

CMouseEventResult RecordingView::onMouseEntered(CPoint&, const CButtonState&)
{
    events.push_back("entered");
    return kMouseEventHandled;
}

CMouseEventResult RecordingView::onMouseExited(CPoint&, const CButtonState&)
{
    events.push_back("exited");
    return kMouseEventHandled;
}

bool RecordingView::onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                            const CButtonState&)
{
    // Only the sign of distance is kept, so a notch of any size reads as + or -; describe gets 0
    // for buttons, so no modifier tags appear in wheel events.
    events.push_back(std::string("wheel ") + (axis == kMouseWheelAxisY ? "y " : "x ") +
                     (distance > 0 ? "+" : "-") + " at " + describe(where, 0));
    return true;
}

int32_t RecordingView::onKeyDown(VstKeyCode& code)
{
    // The whole code is kept so the test can compare character, virt and modifier separately;
    // returning 1 reports the key as used.
    keys.push_back(code);
    return 1;
}

int32_t RecordingView::onKeyUp(VstKeyCode& code)
{
    keyUps.push_back(code);
    return 1;
}

void RecordingView::draw(CDrawContext* context)
{
    // Counted before drawing so tests can tell which views an idle redrew; the view fills its
    // whole rect with colour, which the pixel checks read back.
    ++draws;
    context->setFillColor(colour);
    context->drawRect(getViewSize(), kDrawFilled);
    CView::draw(context);
}

void FrameContract::SetUp()
{
    // Every other fixture method dereferences platform, so a factory that returns null stops the
    // test here.
    platform = GetParam().make();
    ASSERT_NE(platform, nullptr);
}

void FrameContract::TearDown()
{
    // Only a frame the test still holds is closed here. The adapter is destroyed last, after its
    // frames are gone, as the adapter requires.
    if (frame) frame->close();
    frame = nullptr;
    platform.reset();
}

void FrameContract::open(CFrame* frameToOpen)
{
    // Stored before the platform opens it, so TearDown still closes the frame when the assertion
    // below fails and returns early.
    frame = frameToOpen;
    ASSERT_TRUE(platform->open(frame));
    settle();
}

RecordingView* FrameContract::openRecordingFrame()
{
    // The view covers only the top-left 100 x 100, so frame pixels outside it, e.g. (120, 50),
    // show kBackground.
    auto* newFrame = new CFrame(CRect(0, 0, 200, 150), nullptr);
    newFrame->setBackgroundColor(kBackground);
    auto* view = new RecordingView(CRect(0, 0, 100, 100), kViewColour);
    newFrame->addView(view);
    open(newFrame);
    return view;
}

void FrameContract::settle(std::chrono::milliseconds duration)
{
    // Idles before and after the run, so invalid areas left by the test are drawn, and so are
    // those made by events during the run.
    if (frame) frame->idle();
    platform->run(duration);
    if (frame) frame->idle();
}

namespace {

// Fills only the three fields the key test compares.
VstKeyCode keyCode(int32_t character, uint8_t virt, uint8_t modifier)
{
    VstKeyCode code;
    code.character = character;
    code.virt = virt;
    code.modifier = modifier;
    return code;
}

// Counts the calls that change the frame's size, nested ones apart.
class SizeCountingFrame : public CFrame {
public:
    using CFrame::CFrame;
    int calls = 0;
    int nested = 0;
    void setViewSize(const CRect& rect, bool invalidate) override
    {
        // calls counts every resize; depth tracks re-entry, so a resize started while another is
        // still running also counts as nested.
        ++calls;
        if (++depth > 1) ++nested;
        CFrame::setViewSize(rect, invalidate);
        --depth;
    }

private:
    int depth = 0;
};

// Draws a picture: opaque blue, 20 x 10 pixels.
class PictureView : public CView {
public:
    explicit PictureView(const CRect& size) : CView(size)
    {
        // The 200 pixels fill the 20 x 10 buffer exactly; the picture test reads them back as
        // 0x0000ff.
        PixelBuffer pixels;
        pixels.width = 20;
        pixels.height = 10;
        pixels.pixels.assign(200, 0xff0000ffu);
        picture = makeOwned<CBitmap>(pixels);
    }
    // The test gives the view the bitmap's own 20 x 10 size.
    void draw(CDrawContext* context) override { context->drawBitmap(picture, getViewSize()); }
    SharedPointer<CBitmap> picture;
};

}  // namespace

TEST_P(FrameContract, OpensAtTheFrameSizeAndResizesWithoutCallingTheFrameBack)
{
    auto* counting = new SizeCountingFrame(CRect(0, 0, 200, 100), nullptr);
    counting->setBackgroundColor(kBackground);
    open(counting);
    EXPECT_EQ(platform->windowSize(frame), CRect(0, 0, 200, 100));
    EXPECT_EQ(platform->hostChildCount(), 1u);
    // Reset after opening, so only the setSize below is counted: exactly one call and none nested
    // means the window's resize did not call back into the frame.
    counting->calls = 0;

    ASSERT_TRUE(counting->setSize(320, 180));
    EXPECT_TRUE(waitFor([&] { return platform->windowSize(frame) == CRect(0, 0, 320, 180); }));
    // (315, 175) lies outside the original 200 x 100, so this checks that the newly exposed area
    // gets painted.
    EXPECT_TRUE(waitFor([&] { return pixel(315, 175) == rgb(kBackground); }))
        << "the grown area is drawn";
    EXPECT_EQ(counting->calls, 1);
    EXPECT_EQ(counting->nested, 0);
}

TEST_P(FrameContract, DrawsOnlyWhatWasInvalidated)
{
    auto* newFrame = new CFrame(CRect(0, 0, 200, 150), nullptr);
    newFrame->setBackgroundColor(kBackground);
    auto* left = new RecordingView(CRect(0, 0, 50, 50), kRedCColor);
    auto* right = new RecordingView(CRect(100, 0, 150, 50), kBlueCColor);
    newFrame->addView(left);
    newFrame->addView(right);
    open(newFrame);
    const uint64_t drawnAfterOpen = platform->drawCount(frame);
    ASSERT_GT(drawnAfterOpen, 0u);
    // Counters are reset so the checks below count only what the later idles draw.
    left->draws = right->draws = 0;

    settle(200ms);
    EXPECT_EQ(platform->drawCount(frame), drawnAfterOpen) << "nothing changed, nothing drawn";

    right->colour = kGreenCColor;
    // setDirty invalidates right's rect, and one idle must draw exactly that rect and leave left's
    // draw count at zero.
    right->setDirty();
    frame->idle();
    EXPECT_EQ(platform->lastDrawnRects(frame), std::vector<CRect>{CRect(100, 0, 150, 50)});
    EXPECT_EQ(left->draws, 0);
    EXPECT_EQ(right->draws, 1);
    EXPECT_TRUE(waitFor([&] { return pixel(120, 20) == rgb(kGreenCColor); }));
    EXPECT_EQ(pixel(20, 20), rgb(kRedCColor));
    EXPECT_EQ(pixel(170, 100), rgb(kBackground));

    // Two separate invalid rects must come back as two drawn rects in this order, not merged into
    // their union.
    frame->invalidRect(CRect(10, 10, 30, 40));
    frame->invalidRect(CRect(100, 100, 120, 110));
    frame->idle();
    EXPECT_EQ(platform->lastDrawnRects(frame),
              (std::vector<CRect>{CRect(10, 10, 30, 40), CRect(100, 100, 120, 110)}));
}

TEST_P(FrameContract, ShowsFillsAndPicturesAndRepaintsAnUncoveredWindowWithoutDrawing)
{
    RecordingView* view = openRecordingFrame();
    frame->addView(new PictureView(CRect(150, 100, 170, 110)));
    // The picture's colour is compared as a raw value because it is no CColor.
    ASSERT_TRUE(waitFor([&] { return pixel(160, 105) == 0x0000ffu; })) << "the picture";
    EXPECT_EQ(pixel(5, 5), rgb(kViewColour));
    EXPECT_EQ(pixel(120, 50), rgb(kBackground));

    const uint64_t drawnBefore = platform->drawCount(frame);
    const int viewDrawsBefore = view->draws;
    // The window system asks for the area again, and the frame must answer from what it already
    // holds, so neither the frame's draw count nor the view's draws may change.
    platform->coverAndUncover(frame);
    EXPECT_TRUE(waitFor([&] { return pixel(5, 5) == rgb(kViewColour); }));
    EXPECT_EQ(pixel(160, 105), 0x0000ffu);
    EXPECT_EQ(pixel(120, 50), rgb(kBackground));
    EXPECT_EQ(platform->drawCount(frame), drawnBefore) << "shown from the back buffer, not drawn";
    EXPECT_EQ(view->draws, viewDrawsBefore);
}

// A frame drawn at half size: the window shows the views scaled down, and a
// window pixel reaches the view at the point of the unscaled frame, in its
// parent's coordinates.
TEST_P(FrameContract, AScaledFrameShowsAndTakesInputAtItsScale)
{
    auto* scaled = new CFrame(CRect(0, 0, 200, 100), nullptr);
    scaled->setBackgroundColor(kBackground);
    auto* group = new CViewContainer(CRect(10, 10, 110, 110));
    auto* view = new RecordingView(CRect(20, 20, 60, 60), kViewColour);
    group->addView(view);
    scaled->addView(group);
    scaled->addView(new RecordingView(CRect(120, 0, 200, 100), kGreenCColor));
    // The size is halved and the content scaled by 0.5, so the 200 x 100 layout fills a 100 x 50
    // window, e.g. the green view at frame x 120..200 shows at window x 60..100, hence the check
    // at (80, 25).
    scaled->setSize(100, 50);
    scaled->setTransform(CGraphicsTransform().scale(0.5, 0.5));
    open(scaled);
    EXPECT_EQ(platform->windowSize(frame), CRect(0, 0, 100, 50));
    EXPECT_TRUE(waitFor([&] { return pixel(80, 25) == rgb(kGreenCColor); }));
    // Window (25, 25) is frame (50, 50), inside the view, which sits at frame 30..70 because its
    // group is offset by 10.
    EXPECT_EQ(pixel(25, 25), rgb(kViewColour));
    // Window (55, 45) is frame (110, 90), right of the red view and left of the green one at 120.
    EXPECT_EQ(pixel(55, 45), rgb(kBackground));

    // Window (20, 20) -> frame (40, 40) -> group (30, 30), inside the view.
    platform->drag(frame, CPoint(20, 20), CPoint(25, 20));
    // The press first moves the pointer in, so entered comes before down; the move to window (25,
    // 20) is frame (50, 40), group (40, 30).
    EXPECT_TRUE(waitFor([&] { return view->events.size() >= 4; }));
    EXPECT_EQ(view->events,
              (std::vector<std::string>{"entered", "down 30,30 L", "moved 40,30 L", "up 40,30 L"}));
}

TEST_P(FrameContract, MouseGesturesReachTheViewUnderThePointer)
{
    RecordingView* view = openRecordingFrame();
    auto* p = platform.get();
    CFrame* f = frame;
    const struct {
        const char* name;
        std::function<void()> gesture;
        std::vector<std::string> expected;
    } cases[] = {
        {"enter", [&] { p->moveTo(f, CPoint(10, 20)); }, {"entered"}},
        {"left click",
         [&] { p->click(f, CPoint(10, 20), kLButton); },
         {"down 10,20 L", "up 10,20 L"}},
        {"right click with ctrl",
         [&] { p->click(f, CPoint(10, 20), kRButton | kControl); },
         {"down 10,20 R ctrl", "up 10,20 R ctrl"}},
        {"left click with shift",
         [&] { p->click(f, CPoint(10, 20), kLButton | kShift); },
         {"down 10,20 L shift", "up 10,20 L shift"}},
        {"wheel up",
         [&] { p->wheel(f, CPoint(10, 20), kMouseWheelAxisY, 1); },
         {"wheel y + at 10,20"}},
        {"wheel down",
         [&] { p->wheel(f, CPoint(10, 20), kMouseWheelAxisY, -1); },
         {"wheel y - at 10,20"}},
        {"wheel left",
         [&] { p->wheel(f, CPoint(10, 20), kMouseWheelAxisX, 1); },
         {"wheel x + at 10,20"}},
        {"wheel right",
         [&] { p->wheel(f, CPoint(10, 20), kMouseWheelAxisX, -1); },
         {"wheel x - at 10,20"}},
        {"drag",
         [&] { p->drag(f, CPoint(10, 20), CPoint(30, 40)); },
         {"down 10,20 L", "moved 30,40 L", "up 30,40 L"}},
        // The view keeps the mouse while the button is held, even outside
        // the window, and learns that the pointer left once it is released.
        {"drag out of the window",
         [&] { p->drag(f, CPoint(30, 40), CPoint(250, 120)); },
         {"down 30,40 L", "moved 250,120 L", "up 250,120 L", "exited"}},
        {"double click",
         [&] { p->doubleClick(f, CPoint(50, 50)); },
         {"entered", "down 50,50 L", "up 50,50 L", "down 50,50 L double", "up 50,50 L"}},
        {"leave the view", [&] { p->moveTo(f, CPoint(150, 120)); }, {"exited"}},
        {"enter again", [&] { p->moveTo(f, CPoint(60, 60)); }, {"entered"}},
        {"leave the window", [&] { p->leaveWindow(f); }, {"exited"}},
    };
    // The cases run in order and share the pointer position and hover state, e.g. "left click"
    // reports no entered because "enter" already moved there, and "double click" does report
    // entered because the drag before it ended outside the window.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        view->events.clear();
        testCase.gesture();
        // The result of waitFor is ignored, so a short list fails in the comparison below; settle
        // then gives surplus events time to arrive, so a list that is too long fails as well.
        waitFor([&] { return view->events.size() >= testCase.expected.size(); });
        settle(50ms);
        EXPECT_EQ(view->events, testCase.expected);
    }
}

TEST_P(FrameContract, KeysReachTheFocusViewWithCharactersAndModifiers)
{
    RecordingView* view = openRecordingFrame();
    // Keys are delivered to the focus view, so without this call nothing would be recorded.
    frame->setFocusView(view);
    settle();
    // Printable keys expect a character and no virt, named keys a virt and character 0, and space
    // expects both; shift with "a" must yield 'A'.
    const KeyStroke cases[] = {
        {"a", 0, keyCode('a', 0, 0)},
        {"a", MODIFIER_SHIFT, keyCode('A', 0, MODIFIER_SHIFT)},
        {"a", MODIFIER_CONTROL, keyCode('a', 0, MODIFIER_CONTROL)},
        {"x", MODIFIER_ALTERNATE, keyCode('x', 0, MODIFIER_ALTERNATE)},
        {"7", 0, keyCode('7', 0, 0)},
        {"Return", 0, keyCode(0, VKEY_RETURN, 0)},
        {"KP_Enter", 0, keyCode(0, VKEY_ENTER, 0)},
        {"BackSpace", 0, keyCode(0, VKEY_BACK, 0)},
        {"Escape", 0, keyCode(0, VKEY_ESCAPE, 0)},
        {"space", 0, keyCode(' ', VKEY_SPACE, 0)},
        {"Left", MODIFIER_SHIFT, keyCode(0, VKEY_LEFT, MODIFIER_SHIFT)},
        {"Delete", 0, keyCode(0, VKEY_DELETE, 0)},
        {"Home", 0, keyCode(0, VKEY_HOME, 0)},
    };
    for (const KeyStroke& key : cases) {
        SCOPED_TRACE(std::string(key.keysym) + " with modifiers " + std::to_string(key.modifiers));
        view->keys.clear();
        view->keyUps.clear();
        platform->pressKey(frame, key);
        // Waits for the key-up because it arrives last.
        ASSERT_TRUE(waitFor([&] { return !view->keyUps.empty(); }));
        settle(20ms);
        ASSERT_EQ(view->keys.size(), 1u) << "modifier keys alone are not reported";
        EXPECT_EQ(view->keys[0].character, key.expected.character);
        EXPECT_EQ(view->keys[0].virt, key.expected.virt);
        EXPECT_EQ(view->keys[0].modifier, key.expected.modifier);
        // On key-up only character and virt are compared; the modifier is not checked.
        ASSERT_EQ(view->keyUps.size(), 1u);
        EXPECT_EQ(view->keyUps[0].character, key.expected.character);
        EXPECT_EQ(view->keyUps[0].virt, key.expected.virt);
    }
}

// A window that shares the keyboard with its host takes it only while a
// view holds the focus, and gives it back when the focus goes, also when
// the focus view leaves the frame (a page switch).
TEST_P(FrameContract, TakesTheKeyboardOnlyWhileAViewHoldsTheFocus)
{
    RecordingView* view = openRecordingFrame();
    // The adapter returns nothing on a platform without keyboard focus, and such platforms skip
    // the test.
    if (!platform->keyboardOwner(frame)) GTEST_SKIP() << "no keyboard focus on this platform";
    EXPECT_EQ(platform->keyboardOwner(frame), KeyboardOwner::kHost);
    frame->setFocusView(view);
    EXPECT_TRUE(waitFor([&] { return platform->keyboardOwner(frame) == KeyboardOwner::kFrame; }));
    frame->setFocusView(nullptr);
    EXPECT_TRUE(waitFor([&] { return platform->keyboardOwner(frame) == KeyboardOwner::kHost; }));

    frame->setFocusView(view);
    ASSERT_TRUE(waitFor([&] { return platform->keyboardOwner(frame) == KeyboardOwner::kFrame; }));
    // Removing the focus view from the frame, as a page switch does, must also hand the keyboard
    // back.
    frame->removeView(view);
    EXPECT_TRUE(waitFor([&] { return platform->keyboardOwner(frame) == KeyboardOwner::kHost; }));
}

TEST_P(FrameContract, TimersFireOnTheGuiThreadUntilStoppedAndMayStopThemselves)
{
    // Timers that already exist; after both timers below are released, the count must be back to
    // this.
    const size_t timersBefore = platform->timerCount();
    int fired = 0;
    bool otherThread = false;
    const std::thread::id guiThread = std::this_thread::get_id();
    // Period of 20 ms; false creates it stopped, which the following 100 ms run with no firing
    // checks.
    auto timer = makeOwned<CVSTGUITimer>(
        [&](CVSTGUITimer*) {
            ++fired;
            // One call from any other thread sets the flag for the rest of the test.
            otherThread |= std::this_thread::get_id() != guiThread;
        },
        20u, false);
    platform->run(100ms);
    EXPECT_EQ(fired, 0) << "not started";
    timer->start();
    EXPECT_TRUE(waitFor([&] { return fired >= 3; }));
    EXPECT_FALSE(otherThread);
    timer->stop();
    const int firedWhenStopped = fired;
    platform->run(100ms);
    EXPECT_EQ(fired, firedWhenStopped);

    int selfStopping = 0;
    // Built without the third argument and never given start(), so the wait below relies on it
    // running as soon as it is made.
    auto once = makeOwned<CVSTGUITimer>(
        [&](CVSTGUITimer* self) {
            ++selfStopping;
            self->stop();
        },
        10u);
    EXPECT_TRUE(waitFor([&] { return selfStopping > 0; }));
    // Several more 10 ms periods pass, so a stop() from inside the callback must prevent any later
    // calls.
    platform->run(60ms);
    EXPECT_EQ(selfStopping, 1);
    // Releasing the last references must unregister both timers with the run loop.
    timer = nullptr;
    once = nullptr;
    EXPECT_EQ(platform->timerCount(), timersBefore);
}

TEST_P(FrameContract, OpeningAndClosingManyTimesLeavesNothingBehind)
{
    int64_t resourcesAfterFirst = 0;
    // A hundred rounds let a small leak in each round add up to a difference in the resource
    // count.
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        auto* cycled = new CFrame(CRect(0, 0, 120, 80), nullptr);
        cycled->addView(new RecordingView(CRect(0, 0, 50, 50), kViewColour));
        ASSERT_TRUE(platform->open(cycled));
        // What an editor runs while open.
        auto refresh = makeOwned<CVSTGUITimer>([cycled](CVSTGUITimer*) { cycled->idle(); }, 10u);
        // A window destroyed on another connection may linger a moment.
        EXPECT_TRUE(waitFor([&] { return platform->hostChildCount() == 1; }));
        EXPECT_GE(platform->timerCount(), 1u);
        // The run time varies: 15 ms when round % 10 is 0, 70 ms when it is 5, otherwise none, so
        // closing happens before, during and after several 10 ms timer periods, e.g. round 5 runs
        // 70 ms.
        platform->run(round % 10 == 0 ? 15ms : round % 10 == 5 ? 70ms : 0ms);
        // Stopped before closing, so the callback never idles a closed frame; after one run the
        // timer count must be zero.
        refresh->stop();
        cycled->close();
        platform->run(0ms);
        ASSERT_EQ(platform->timerCount(), 0u);
        // The baseline is taken after the first round, so resources created once on first use are
        // not counted as a leak.
        if (round == 0) resourcesAfterFirst = platform->resourceCount();
    }
    EXPECT_TRUE(waitFor([&] { return platform->hostChildCount() == 0; }));
    EXPECT_EQ(platform->resourceCount(), resourcesAfterFirst);
}

TEST_P(FrameContract, ClosingFromInsideAMouseDownIsSafe)
{
    // Closes its own frame in the middle of mouse-down handling, while the platform is still
    // delivering the click.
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
    CFrame* closing = frame;
    // Cleared so TearDown does not close this frame a second time.
    frame = nullptr;  // the view closes it
    platform->click(closing, CPoint(10, 10), kLButton);
    // After closing from inside the event, the window must be gone and no timer left behind.
    EXPECT_TRUE(waitFor([&] { return platform->hostChildCount() == 0; }));
    EXPECT_EQ(platform->timerCount(), 0u);
}

TEST_P(FrameContract, RefusesAParentThatIsNoWindow)
{
    // An adapter without such a parent returns nothing, and the test skips.
    const std::optional<void*> parent = platform->invalidParent();
    if (!parent) GTEST_SKIP() << "every parent is taken on this platform";
    auto* orphan = new CFrame(CRect(0, 0, 50, 50), nullptr);
    // Opening must fail; forget then drops the reference created by new, since no window took the
    // frame, and nothing may remain open or registered.
    EXPECT_FALSE(orphan->open(*parent, platform->platformType()));
    orphan->forget();
    EXPECT_TRUE(waitFor([&] { return platform->hostChildCount() == 0; }));
    EXPECT_EQ(platform->timerCount(), 0u);
}

}  // namespace frame_contract
