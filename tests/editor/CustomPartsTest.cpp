// The custom-view library: its controls, views, queue, view creation by
// name and the knob-link sub-controller.

#include "EditorTestSupport.h"

#include "CVuMeterEx.h"
#include "CustomControls.h"
#include "CustomViewLibrary.h"
#include "CustomViews.h"
#include "KnobLinkController.h"
#include "LockFreeQueue.h"

#include "lib/controls/CTextButton.h"
#include "lib/controls/CTextEdit.h"
#include "lib/platform/headless/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace editor_test {
namespace {

// Records each reported value in order, so a test can check both how many reports came and what
// they carried.
struct RecordingListener : IControlListener {
    void valueChanged(CControl* control) override { values.push_back(control->getValue()); }
    std::vector<float> values;
};

TEST(CAnimKnobExTest, SwitchModeSnapsToTheStepsOfAList)
{
    // With three switch steps the cases expect values rounded down onto multiples of one third:
    // 0.5 × 3 = 1.5 gives 1/3, 0.99 gives 2/3, and the ends 0 and 1 stay.
    const std::pair<float, float> cases[] = {
        {0.5f, 1.f / 3.f}, {0.99f, 2.f / 3.f}, {1.f, 1.f}, {0.f, 0.f}};
    for (const auto& [value, snapped] : cases) {
        auto knob = makeOwned<CAnimKnobEx>(CRect(0, 0, 10, 10), nullptr, 1, 1, 10., nullptr,
                                           CPoint(), true);
        knob->setSwitchSteps(3.f);
        knob->setValue(value);
        // The value is read after a render, so snapping done either in setValue or while drawing
        // satisfies the check.
        renderViewToImage(knob);
        EXPECT_FLOAT_EQ(knob->getValue(), snapped) << value;
    }
}

TEST(CAnimKnobExTest, ControlClickResetsToTheDefaultWithOneReport)
{
    RecordingListener listener;
    auto knob =
        makeOwned<CAnimKnobEx>(CRect(0, 0, 96, 96), &listener, 1, 1, 96., nullptr, CPoint(), false);
    knob->setDefaultValue(0.5f);
    knob->setValue(0.9f);
    CPoint where(48, 48);
    // A left click with Control held, at the centre, must jump to the default 0.5, report it
    // exactly once and not leave the knob editing.
    knob->onMouseDown(where, kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(listener.values, (std::vector<float>{0.5f}));
    EXPECT_FALSE(knob->isEditing());
}

TEST(CKickButtonExTest, ReportsTheEdgesItsNameAsksFor)
{
    struct Case {
        ButtonEventMode mode;
        std::vector<float> reported;
    };
    // Each mode gets one press and one release inside the button; 1 is what the press reports and
    // 0 what the release reports.
    const Case cases[] = {
        {ButtonEventMode::ReleaseOnly, {0.f}},
        {ButtonEventMode::PressOnly, {1.f}},
        {ButtonEventMode::BothEdges, {1.f, 0.f}},
    };
    for (const Case& c : cases) {
        RecordingListener listener;
        auto button = makeOwned<CKickButtonEx>(CRect(0, 0, 20, 20), &listener, 5);
        button->setEventMode(c.mode);
        CPoint inside(10, 10);
        button->onMouseDown(inside, kLButton);
        button->onMouseUp(inside, kLButton);
        EXPECT_EQ(listener.values, c.reported) << static_cast<int>(c.mode);
    }
}

TEST(LevelDetectorTest, LogScaleMapsMinus60To0DecibelsOntoTheUnitRange)
{
    // Inputs are amplitudes: 0.001 is -60 dB and maps to 0, 0.0316228 is -30 dB and maps to the
    // middle 0.5, and 1 is 0 dB and maps to 1; silence also gives 0.
    const std::pair<float, float> cases[] = {
        {0.f, 0.f}, {0.001f, 0.f}, {0.0316228f, 0.5f}, {1.f, 1.f}};
    for (const auto& [input, level] : cases) {
        LevelDetector detector;
        // Instant attack and release: the level is the input's.
        detector.configureDetector(20.f, 0.0001f, 0.0001f, false, LevelDetector::Peak, true);
        EXPECT_NEAR(detector.detectLevel(input), level, 1e-4) << input;
    }
    LevelDetector analog;
    analog.configureDetector(20.f, 10.f, 500.f, true, LevelDetector::Peak, false);
    // The analog detector's attack coefficient is pinned to a fixed exponential, so any change in
    // how an attack time becomes a coefficient shows here.
    EXPECT_NEAR(analog.getAttackCoeff(), std::exp(-1002.3934f / 200.f), 1e-6);
}

TEST(CVuMeterExTest, InvertedAnalogNeedleRestsOnFrame51)
{
    auto meter = makeOwned<CVuMeterEx>(CRect(0, 0, 65, 65), nullptr, nullptr, 80, true, true);
    // Frames are 65 pixels high, like the view; inverted, level 0 sits on frame 51 (offset 51 × 65
    // = 3315) and level 1 on frame 0.
    EXPECT_EQ(meter->analogFrameOffset(0.0), 51 * 65.0);
    EXPECT_EQ(meter->analogFrameOffset(1.0), 0.0);
}

TEST(CXYPadExTest, JoystickModeKeepsTheHandleInsideTheDiamond)
{
    auto pad = makeOwned<CXYPadEx>(CRect(0, 0, 100, 100));
    pad->setJoystickMode(true);
    // The centre lies inside the diamond, while the corner (0, 0) and the point (0.95, 0.95) lie
    // outside it.
    EXPECT_TRUE(pad->insideJoystick(0.5f, 0.5f));
    EXPECT_FALSE(pad->insideJoystick(0.f, 0.f));
    EXPECT_FALSE(pad->insideJoystick(0.95f, 0.95f));
    pad->setValue(CXYPad::calculateValue(0.5f, 0.5f));
    const float centre = pad->getValue();
    pad->setValue(CXYPad::calculateValue(0.f, 0.f));
    // Setting a value outside the diamond must leave the pad's value where it was, at the centre.
    EXPECT_EQ(pad->getValue(), centre);
}

TEST(XYPadValueTest, EncodesBothAxesInOneValue)
{
    // The round trip through one value is expected to hold only within 1e-3 per axis.
    const XYPadValue decoded = XYPadValue::decode(XYPadValue::encode(0.25f, 0.75f));
    EXPECT_NEAR(decoded.x, 0.25f, 1e-3);
    EXPECT_NEAR(decoded.y, 0.75f, 1e-3);
}

TEST(LockFreeQueueTest, GrowsByDoublingAndDeliversInOrder)
{
    LockFreeQueue<double, 4096> queue(15);
    // Every one of the 100 enqueues must succeed; then all come out in order and the queue reads
    // empty.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(queue.enqueue(i));
    double value = -1;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(queue.dequeue(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(queue.dequeue(value));
    // Emptied blocks are reused before any new one is made.
    for (int round = 0; round < 3; ++round) {
        // Three rounds of 90 enqueues and dequeues; each dequeue must still find a value.
        for (int i = 0; i < 90; ++i) queue.enqueue(i);
        for (int i = 0; i < 90; ++i) ASSERT_TRUE(queue.dequeue(value));
    }
}

TEST(WaveViewTest, KeepsTheMagnitudeOfTheSignedMaximumPerRefresh)
{
    auto wave = makeOwned<WaveView>(CRect(0, 0, 200, 50), nullptr, -1);
    // The history length is expected to match the view's width of 200.
    EXPECT_EQ(wave->getHistoryLength(), 200);
    // Each refresh keeps the largest signed sample as a magnitude: of 0.2, -0.9 and 0.5 that is
    // 0.5, and of -0.9 and -0.3 it is -0.3, stored as 0.3. The newest entry is index 0, so the
    // older one moves to 1.
    for (double sample : {0.2, -0.9, 0.5}) wave->queueDataValue(sample);
    wave->refreshView();
    EXPECT_EQ(wave->historyEntry(0), 0.5);
    for (double sample : {-0.9, -0.3}) wave->queueDataValue(sample);
    wave->refreshView();
    EXPECT_EQ(wave->historyEntry(0), 0.3);
    EXPECT_EQ(wave->historyEntry(1), 0.5);
    wave->refreshView();  // nothing queued: no new entry
    EXPECT_EQ(wave->historyEntry(0), 0.3);
    EXPECT_FALSE(renderViewToImage(wave).empty());
}

TEST(CustomKnobViewTest, AnswersThePresenceQueryAndFadesOnRefresh)
{
    auto knob =
        makeOwned<CustomKnobView>(CRect(0, 0, 10, 10), nullptr, 1, 1, 10., nullptr, CPoint());
    ViewMessage hello;
    hello.kind = ViewMessage::PresenceQuery;
    hello.text = "Hello There!";
    // A presence query with this text is answered in place with a reply text and the knob's own
    // address; a message of the default kind gets no reply.
    knob->deliverMessage(&hello);
    EXPECT_EQ(hello.replyText, "I'm Here!!");
    EXPECT_EQ(hello.replyView, static_cast<void*>(knob.get()));
    ViewMessage other;
    other.text = "Hello There!";
    knob->deliverMessage(&other);
    EXPECT_TRUE(other.replyText.empty());
    ViewMessage fade;
    fade.kind = ViewMessage::SetTransparency;
    fade.value = 0.5;
    knob->deliverMessage(&fade);
    // Transparency is held until the next refreshView, so delivery alone leaves alpha at 1.
    EXPECT_EQ(knob->getAlphaValue(), 1.f);
    knob->refreshView();
    EXPECT_EQ(knob->getAlphaValue(), 0.5f);
}

// View creation by custom-view name, through a small description, with the
// library's names registered as a module that links them has them.
class ViewCreationTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerCustomViews(); }

    // Wraps the view in a description with two control tags, RevTime = 1 and Nothing = 77, and a
    // 200 × 200 template, then returns the template's first child or null. The members keep the
    // description and the container alive, so the returned pointer holds until the next build or
    // the end of the test.
    CView* build(const std::string& viewXml)
    {
        const std::string xml =
            "<vstgui-ui-description version=\"1\"><control-tags>"
            "<control-tag name=\"RevTime\" tag=\"1\"/><control-tag name=\"Nothing\" tag=\"77\"/>"
            "</control-tags><template name=\"T\" class=\"CViewContainer\" origin=\"0, 0\" "
            "size=\"200, 200\">" +
            viewXml + "</template></vstgui-ui-description>";
        description = owned(new UIDescription(MemoryContentProvider(xml.data(), xml.size())));
        EXPECT_TRUE(description->parse());
        container =
            owned(static_cast<CViewContainer*>(description->createView("T", editor.gui.get())));
        return container ? container->getView(0) : nullptr;
    }

    PedalEditor editor;
    SharedPointer<UIDescription> description;
    SharedPointer<CViewContainer> container;
};

TEST_F(ViewCreationTest, NamesSelectTheEditorsOwnClasses)
{
    // The editor must be open because build creates the views with editor.gui as their controller.
    ASSERT_TRUE(editor.open());
    const std::string knobAttributes =
        "origin=\"1, 2\" size=\"30, 30\" bitmap=\"none\" height-of-one-image=\"30\" "
        "sub-pixmaps=\"3\"";
    struct Case {
        std::string xml;
        std::function<bool(CView*)> isExpected;
    };
    // Knob and button names on the RevTime tag must give the editor's classes, with three
    // sub-pixmaps expected to give two switch steps. Names on the Nothing tag and a pad name with
    // its axes reversed must not give them.
    const Case cases[] = {
        {"<view class=\"CView\" custom-view-name=\"KnobSwitchView\" control-tag=\"RevTime\" " +
             knobAttributes + "/>",
         [](CView* v) {
             auto* k = dynamic_cast<CAnimKnobEx*>(v);
             return k && k->isSwitchMode() && k->getSwitchSteps() == 2.f;
         }},
        {"<view class=\"CView\" custom-view-name=\"UniversalAPIKnob\" control-tag=\"Nothing\" " +
             knobAttributes + "/>",
         [](CView* v) { return dynamic_cast<CAnimKnobEx*>(v) == nullptr; }},
        {"<view class=\"CXYPad\" custom-view-name=\"TrackPad_X2_Y3\" origin=\"0, 0\" size=\"50, "
         "50\"/>",
         [](CView* v) {
             auto* p = dynamic_cast<CXYPadEx*>(v);
             return p && p->getXTag() == 2 && p->getYTag() == 3;
         }},
        {"<view class=\"CXYPad\" custom-view-name=\"TrackPad_Y3_X2\" origin=\"0, 0\" size=\"50, "
         "50\"/>",
         [](CView* v) { return dynamic_cast<CXYPadEx*>(v) == nullptr; }},
        {"<view class=\"CView\" custom-view-name=\"CustomWaveView\" origin=\"0, 0\" size=\"50, "
         "20\"/>",
         [](CView* v) { return dynamic_cast<WaveView*>(v) != nullptr; }},
        {"<view class=\"CView\" custom-view-name=\"CustomKnobView\" control-tag=\"Nothing\" " +
             knobAttributes + "/>",
         [](CView* v) { return dynamic_cast<CustomKnobView*>(v) == nullptr; }},
        {"<view class=\"CView\" custom-view-name=\"CustomKickButtonD\" control-tag=\"RevTime\" "
         "bitmap=\"none\" origin=\"0, 0\" size=\"20, 20\"/>",
         [](CView* v) {
             auto* b = dynamic_cast<CKickButtonEx*>(v);
             return b && b->getEventMode() == ButtonEventMode::PressOnly;
         }},
        {"<view class=\"CView\" custom-view-name=\"MeterView\" control-tag=\"Nothing\" "
         "bitmap=\"a\" off-bitmap=\"b\" num-led=\"8\" origin=\"0, 0\" size=\"20, 80\"/>",
         [](CView* v) { return dynamic_cast<CVuMeterEx*>(v) == nullptr; }},
        {"<view class=\"CTextEdit\" custom-view-name=\"UnitsEdit\" origin=\"0, 0\" size=\"50, "
         "20\"/>",
         [](CView* v) { return dynamic_cast<CTextEdit*>(v) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        CView* view = build(c.xml);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(c.isExpected(view));
    }
    // Of all these views, only the wave view is expected to be attached to the connector, under
    // its custom-view name.
    EXPECT_EQ(editor.connector->attachedNames, (std::vector<std::string>{"CustomWaveView"}));
}

// The editor knows an XY pad only as a control of two parameters: its one
// edit reaches the host as one edit of each axis, never of the pad's own tag.
TEST_F(ViewCreationTest, AnXYPadEditIsAnEditOfEachAxis)
{
    ASSERT_TRUE(editor.open());
    auto* pad =
        dynamic_cast<CXYPadEx*>(build("<view class=\"CXYPad\" custom-view-name=\"TrackPad_X2_Y3\" "
                                      "origin=\"0, 0\" size=\"50, 50\"/>"));
    ASSERT_NE(pad, nullptr);
    editor.connector->reports.clear();
    // Exactly two reports are expected and none for the pad's own tag: x = 0.25 on parameter 2,
    // then y inverted, so 0.6 arrives as 1 - 0.6 = 0.4 on parameter 3.
    pad->setValue(XYPadValue::encode(0.25f, 0.6f));
    editor.gui->valueChanged(pad);
    ASSERT_EQ(editor.connector->reports.size(), 2u);
    EXPECT_EQ(editor.connector->reports[0].id, 2u);
    EXPECT_NEAR(editor.connector->reports[0].normalized, 0.25, 1e-3);
    EXPECT_EQ(editor.connector->reports[1].id, 3u);
    EXPECT_NEAR(editor.connector->reports[1].normalized, 0.4, 1e-3);
}

// Records which controls the link controller passes up to its parent, in order.
struct RecordingController : IController {
    void valueChanged(CControl* control) override { changed.push_back(control); }
    std::vector<CControl*> changed;
};

TEST(KnobLinkControllerTest, ALinkedKnobTurnsTheWholeGroup)
{
    RecordingController parent;
    KnobLinkController link(&parent);
    UIAttributes none;
    auto toggle = makeOwned<CTextButton>(CRect(), &link, 9, "Link", CTextButton::kOnOffStyle);
    toggle->setValue(1.f);
    // The toggle and each knob reach the controller through verifyView, and a toggle that is on
    // makes the group linked.
    link.verifyView(toggle, none, nullptr);
    std::vector<SharedPointer<CAnimKnob>> knobs;
    for (int i = 0; i < 3; ++i) {
        knobs.push_back(makeOwned<CAnimKnob>(CRect(), &link, i, nullptr));
        link.verifyView(knobs.back(), none, nullptr);
    }
    EXPECT_TRUE(link.isLinked());
    knobs[0]->setValueNormalized(0.3f);
    link.valueChanged(knobs[0]);
    for (auto& knob : knobs) EXPECT_FLOAT_EQ(knob->getValueNormalized(), 0.3f);
    // A linked turn copies the value to the other knobs and reports them first, in order, with the
    // turned knob last.
    EXPECT_EQ(parent.changed, (std::vector<CControl*>{knobs[1], knobs[2], knobs[0]}));

    toggle->setValue(0.f);
    link.valueChanged(toggle);
    parent.changed.clear();
    knobs[1]->setValueNormalized(0.9f);
    link.valueChanged(knobs[1]);
    EXPECT_FLOAT_EQ(knobs[0]->getValueNormalized(), 0.3f);
    // With the toggle off, a turn moves only its own knob and reports only that knob.
    EXPECT_EQ(parent.changed.size(), 1u);
}

}  // namespace
}  // namespace editor_test
