#include "TestSupport.h"

#include "lib/CControl.h"
#include "lib/CVSTGUITimer.h"
#include "lib/platform/headless/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace VSTGUI;
using namespace toolkit_test;

namespace {

// Records the points and buttons it receives; draws itself in one colour.
class ProbeView : public CView {
public:
    ProbeView(const CRect& size, CColor color = kRedCColor) : CView(size), fill(color) {}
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
    int32_t onKeyDown(VstKeyCode& code) override
    {
        keys.push_back(code.character);
        return 1;
    }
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

class RecordingObserver : public IViewAddedRemovedObserver,
                          public IMouseObserver,
                          public IKeyboardHook {
public:
    void onViewAdded(CFrame*, CView* view) override { added.push_back(view); }
    void onViewRemoved(CFrame*, CView* view) override { removed.push_back(view); }
    void onMouseEntered(CView* view, CFrame*) override { entered.push_back(view); }
    void onMouseExited(CView* view, CFrame*) override { exited.push_back(view); }
    CMouseEventResult onMouseDown(CFrame*, const CPoint&, const CButtonState&) override
    {
        ++mouseDowns;
        return swallowMouse ? kMouseEventHandled : kMouseEventNotHandled;
    }
    int32_t onKeyDown(const VstKeyCode& code, CFrame*) override
    {
        return code.character == 'h' ? 1 : -1;
    }
    int32_t onKeyUp(const VstKeyCode&, CFrame*) override { return -1; }
    std::vector<CView*> added, removed, entered, exited;
    int mouseDowns = 0;
    bool swallowMouse = false;
};

struct FrameFixture : ::testing::Test {
    void SetUp() override
    {
        frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
        ASSERT_TRUE(frame->open(nullptr));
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

TEST_F(FrameFixture, DeliversMouseEventsInTheViewsParentCoordinatesUnderTheScale)
{
    auto* group = new CViewContainer(CRect(50, 20, 150, 80));
    auto* probe = new ProbeView(CRect(10, 10, 30, 30));
    group->addView(probe);
    frame->addView(group);
    frame->setTransform(CGraphicsTransform().scale(0.5, 0.5));

    // Window pixel (35, 20) -> frame (70, 40) -> group (20, 20), inside the probe.
    Mouse mouse{frame};
    EXPECT_EQ(mouse.down(35, 20, kLButton | kShift), kMouseEventHandled);
    mouse.move(40, 20);
    mouse.up(40, 20);
    ASSERT_EQ(probe->events, (std::vector<std::string>{"down", "move", "up"}));
    EXPECT_EQ(probe->points[0], CPoint(20, 20));
    EXPECT_EQ(probe->points[1], CPoint(30, 20));
    EXPECT_EQ(probe->lastButtons.getModifierState(), kShift);
    EXPECT_TRUE(probe->lastButtons.isLeftButton());

    // Outside every child: nobody gets it, and no move follows.
    EXPECT_EQ(mouse.down(5, 5), kMouseEventNotHandled);
    mouse.move(6, 6);
    EXPECT_EQ(probe->events.size(), 3u);
}

TEST_F(FrameFixture, RedrawsOnlyTheInvalidatedRegions)
{
    auto* left = new ProbeView(CRect(0, 0, 50, 50), kRedCColor);
    auto* right = new ProbeView(CRect(100, 0, 150, 50), kBlueCColor);
    frame->addView(left);
    frame->addView(right);
    frame->idle();
    left->drawCount = right->drawCount = 0;

    frame->idle();
    EXPECT_TRUE(headless->lastDrawnRects().empty()) << "nothing changed, nothing drawn";

    right->setDirty();
    frame->idle();
    ASSERT_EQ(headless->lastDrawnRects().size(), 1u);
    EXPECT_EQ(headless->lastDrawnRects()[0], CRect(100, 0, 150, 50));
    EXPECT_EQ(left->drawCount, 0);
    EXPECT_EQ(right->drawCount, 1);
    EXPECT_EQ(headless->snapshot().at(120, 20), argb(kBlueCColor));
}

TEST_F(FrameFixture, ScalesDrawingWithTheFrameTransform)
{
    frame->addView(new ProbeView(CRect(100, 0, 200, 100), kGreenCColor));
    frame->setSize(100, 50);
    frame->setTransform(CGraphicsTransform().scale(0.5, 0.5));
    PixelBuffer image = renderFrameToImage(frame);
    ASSERT_EQ(image.width, 100);
    EXPECT_EQ(image.at(75, 25), argb(kGreenCColor));
    EXPECT_NE(image.at(25, 25), argb(kGreenCColor));
}

TEST_F(FrameFixture, ReportsAddedAndRemovedViewsChildrenFirst)
{
    RecordingObserver observer;
    frame->registerViewAddedRemovedObserver(&observer);
    auto* group = new CViewContainer(CRect(0, 0, 100, 100));
    auto* child = new ProbeView(CRect(0, 0, 10, 10));
    group->addView(child);
    frame->addView(group);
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

    mouse.click(10, 10);
    EXPECT_EQ(observer.mouseDowns, 1);
    EXPECT_EQ(probe->events.front(), "down");
    observer.swallowMouse = true;
    mouse.down(10, 10);
    EXPECT_EQ(probe->events.size(), 2u) << "a handled observer keeps the event";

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
    mouse.move(10, 10, 0);
    mouse.move(20, 10, 0);
    mouse.move(120, 10, 0);
    mouse.move(80, 80, 0);
    EXPECT_EQ(observer.entered, (std::vector<CView*>{left, right}));
    EXPECT_EQ(observer.exited, (std::vector<CView*>{left, right}));
    EXPECT_EQ(frame->getMouseOverView(), nullptr);
    frame->unregisterMouseObserver(&observer);
}

TEST_F(FrameFixture, RemovingAViewDuringItsOwnMouseDownIsSafe)
{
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
    mouse.move(6, 6);
    mouse.up(6, 6);
    EXPECT_EQ(frame->getNbViews(), 0u);
}

TEST(Timer, FiresThroughTheRunLoopUntilStopped)
{
    auto runLoop = std::make_shared<ManualRunLoop>();
    setRunLoop(runLoop);
    struct Target : CBaseObject {
        CMessageResult notify(CBaseObject*, IdStringPtr message) override
        {
            if (message == CVSTGUITimer::kMsgTimer) ++fired;
            return kMessageNotified;
        }
        int fired = 0;
    } target;
    auto timer = owned(new CVSTGUITimer(&target, 100, false));
    runLoop->advance(500);
    EXPECT_EQ(target.fired, 0) << "not started";
    timer->start();
    timer->setFireTime(50);
    runLoop->advance(200);
    EXPECT_EQ(target.fired, 4);
    timer->stop();
    runLoop->advance(200);
    EXPECT_EQ(target.fired, 4);
    timer = nullptr;
    EXPECT_EQ(runLoop->timerCount(), 0u);
    setRunLoop(nullptr);
}
