/*
 * Drives the pedal editor's controls in a headless frame. Each test builds the "Editor" view from
 * the pedal description into a 300 × 220 frame, then sends mouse, wheel and key events or sets
 * values directly. It checks the resulting values, the changes the controller records and the
 * rendered pixels. The fixture's Controller is both the listener that records edits and the
 * frame's view observer, so tests can also see which views a page switch removes and which classes
 * the description builds. findView picks controls out of the view tree by type and tag, and tests
 * that click or drag first assign a Mouse bound to the frame, because the fixture's Mouse starts
 * with none.
 */
#include "PedalDescription.h"

#include "vstgui.h"

#include <gtest/gtest.h>

using namespace VSTGUI;
using namespace toolkit_test;

namespace {

// Stands in for the frame's editor; tests set knobMode before pressing the mouse, and the
// circular-mode tests show the mode chosen governs how a drag maps to a value.
struct Editor : VSTGUIEditorInterface {
    int32_t getKnobMode() const override { return knobMode; }
    int32_t knobMode = kLinearMode;
};

// Records user changes as (tag, value) and the removed views.
class Controller : public IController, public IViewAddedRemovedObserver {
public:
    // Called for each reported edit; it also notes whether the control was still mid-edit at that
    // moment, which the drag test reads after its first move.
    void valueChanged(CControl* control) override
    {
        changes.emplace_back(control->getTag(), control->getValue());
        editingDuringChange = control->isEditing();
    }
    void onViewAdded(CFrame*, CView* view) override { added.push_back(view); }
    void onViewRemoved(CFrame*, CView* view) override { removed.push_back(view); }
    // Returns nullptr so the description builds every view itself; only the class attribute is
    // recorded, which lets the page-switch test see that the new page was built through this
    // controller.
    CView* createView(const UIAttributes& attributes, const IUIDescription*) override
    {
        const std::string* cls = attributes.getAttributeValue("class");
        if (cls) createdClasses.push_back(*cls);
        return nullptr;
    }
    // Kept in call order; tests compare whole sequences or read back().
    std::vector<std::pair<int32_t, float>> changes;
    std::vector<CView*> added, removed;
    std::vector<std::string> createdClasses;
    bool editingDuringChange = false;
};

// Depth-first search, parent before children, that returns the first view of type T after passing
// over `skip` matches. A view that is not a CControl matches on type alone; a control must also
// carry `tag`. Once a view is found, the walk stops descending. For example,
// findView<CTextLabel>(frame, -1, 1) passes over the first match and returns the second.
template <class T>
T* findView(CView* root, int32_t tag, size_t skip = 0)
{
    T* found = nullptr;
    // A std::function rather than a plain lambda, because the lambda must hand itself to
    // forEachChild to recurse.
    std::function<void(CView*)> search = [&](CView* view) {
        if (found) return;
        if (auto* typed = dynamic_cast<T*>(view)) {
            if (auto* control = dynamic_cast<CControl*>(view);
                !control || control->getTag() == tag) {
                if (skip == 0) {
                    found = typed;
                    return;
                }
                // A skipped match still has its children searched.
                --skip;
            }
        }
        if (auto* container = dynamic_cast<CViewContainer*>(view)) container->forEachChild(search);
    };
    search(root);
    return found;
}

class PedalFixture : public ::testing::Test {
protected:
    // Parses the XML from memory and opens a frame with no parent window. The observer is
    // registered before the editor view is added, so the additions are recorded too, and the
    // "Editor" template is built with this controller passed in.
    void SetUp() override
    {
        std::string xml = pedalDescription();
        description = makeOwned<UIDescription>(MemoryContentProvider(xml.data(), xml.size()));
        ASSERT_TRUE(description->parse());
        frame = new CFrame(CRect(0, 0, 300, 220), &editor);
        ASSERT_TRUE(frame->open(nullptr));
        frame->registerViewAddedRemovedObserver(&controller);
        CView* view = description->createView("Editor", &controller);
        ASSERT_NE(view, nullptr);
        frame->addView(view);
    }
    void TearDown() override
    {
        frame->unregisterViewAddedRemovedObserver(&controller);
        frame->close();
    }
    // Each call renders afresh, so tests render again after every change they check.
    PixelBuffer render() { return renderFrameToImage(frame); }
    // A knob's centre in window pixels.
    CPoint centreOf(CView* view) { return view->getGlobalViewSize().getCenter(); }

    Editor editor;
    Controller controller;
    SharedPointer<UIDescription> description;
    CFrame* frame = nullptr;
    // Bound to no frame, since the frame exists only after SetUp; tests replace it with
    // Mouse{frame} before sending events.
    Mouse mouse{nullptr};
};

constexpr int32_t kRevTimeTag = 1;
constexpr int32_t kOffOnTag = 39;
constexpr int32_t kViewTag = 29;
constexpr int32_t kInputTag = 8;

}  // namespace

TEST_F(PedalFixture, KnobDrawsTheFrameItsValueSelects)
{
    auto* knob = findView<CAnimKnob>(frame, kRevTimeTag);
    ASSERT_NE(knob, nullptr);
    CPoint centre = centreOf(knob);
    struct Case {
        float value;
        int frame;
    };
    // offset = floor(20 * 4 * v), rounded down to a whole frame of 20 pixels.
    const Case cases[] = {{0.f, 0},   {0.24f, 0}, {0.25f, 1}, {0.5f, 2},
                          {0.74f, 2}, {0.99f, 3}, {1.f, 4}};
    // Traced: 0.74 gives floor(59.2) = 59, inside the third 20-pixel frame (index 2); 0.99 gives
    // 79, index 3; 1 gives 80, index 4. The pixel at the knob's centre must be that frame's
    // colour.
    for (const auto& c : cases) {
        knob->setValueNormalized(c.value);
        EXPECT_EQ(pixelAt(render(), centre.x, centre.y),
                  argb(knobFrameColors()[static_cast<size_t>(c.frame)]))
            << "value " << c.value;
    }
}

TEST_F(PedalFixture, KnobFollowsALinearDragAndShiftSlowsIt)
{
    auto* knob = findView<CAnimKnob>(frame, kRevTimeTag);
    knob->setValue(0.2f);
    CPoint c = centreOf(knob);
    mouse = Mouse{frame};
    // In linear mode each pixel is worth 1 / 200, and moving up or to the right both raise the
    // value.
    mouse.down(c.x, c.y);
    mouse.move(c.x, c.y - 40);  // up 40 px: +40 / 200
    EXPECT_NEAR(knob->getValue(), 0.4f, 1e-6);
    EXPECT_TRUE(controller.editingDuringChange);
    // The modifier changes with this move: the value continues from where the
    // old speed puts it, and the new speed (1 / 2000 per pixel) applies from here on.
    mouse.move(c.x + 20, c.y - 40, kLButton | kShift);
    // 20 px to the right at the old speed: 0.4 + 20 / 200 = 0.5.
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-6);
    mouse.move(c.x + 120, c.y - 40, kLButton | kShift);
    // 100 px further right at 1 / 2000 per pixel: 0.5 + 0.05 = 0.55.
    EXPECT_NEAR(knob->getValue(), 0.55f, 1e-6);
    // With Shift released, 360 px up at 1 / 200 would reach 2.35; the value stops at 1, and the
    // next move keeps it there.
    mouse.move(c.x + 120, c.y - 400, kLButton);
    mouse.move(c.x + 120, c.y - 500, kLButton);
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f) << "clamped at the maximum";
    mouse.up(c.x, c.y);
    EXPECT_FALSE(knob->isEditing());
    EXPECT_EQ(controller.changes.size(), 5u);

    knob->setValue(0.9f);
    // The second drag starts at 0.9 with Shift held: 100 px up at 1 / 2000 gives 0.95, not the 1
    // that normal speed would clamp to.
    mouse.down(c.x, c.y, kLButton | kShift);
    mouse.move(c.x, c.y - 100, kLButton | kShift);
    EXPECT_NEAR(knob->getValue(), 0.95f, 1e-6)
        << "a drag started with Shift is slow from the start";
    mouse.up(c.x, c.y - 100);
}

TEST_F(PedalFixture, KnobControlClickResetsToTheDefaultOnce)
{
    auto* knob = findView<CAnimKnob>(frame, kRevTimeTag);
    knob->setValue(0.9f);
    CPoint c = centreOf(knob);
    mouse = Mouse{frame};
    // Control-click sets the default of 0.5 at once; the move and release that follow, with
    // Control still held, leave it there and add no further report.
    mouse.down(c.x, c.y, kLButton | kControl);
    mouse.move(c.x, c.y - 50, kLButton | kControl);
    mouse.up(c.x, c.y - 50, kLButton | kControl);
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    ASSERT_EQ(controller.changes.size(), 1u);
    EXPECT_EQ(controller.changes[0], std::make_pair(kRevTimeTag, 0.5f));
    EXPECT_FALSE(knob->isEditing());

    mouse.down(c.x, c.y, kLButton | kControl);
    EXPECT_EQ(controller.changes.size(), 1u) << "already at the default: nothing to report";
}

TEST_F(PedalFixture, KnobInCircularModeFollowsTheAngleAndHoldsAtTheEnds)
{
    // Set before the press, so this drag uses circular mode.
    editor.knobMode = kCircularMode;
    auto* knob = findView<CAnimKnob>(frame, kRevTimeTag);
    CRect r = knob->getGlobalViewSize();
    mouse = Mouse{frame};
    mouse.down(r.getCenter().x, r.top);  // twelve o'clock
    EXPECT_NEAR(knob->getValue(), 0.5f, 1e-6);
    mouse.move(r.right, r.getCenter().y);  // three o'clock: 45 of 270 degrees past the middle
    EXPECT_NEAR(knob->getValue(), 0.5f + 90.f / 270.f, 1e-5);
    mouse.move(r.getCenter().x - 1, r.bottom);  // past the end of the arc: held at the maximum
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    mouse.move(r.getCenter().x + 1, r.bottom);  // jumping across to the minimum is refused
    EXPECT_FLOAT_EQ(knob->getValue(), 1.f);
    mouse.up(r.right, r.bottom);
}

TEST_F(PedalFixture, KnobInRelativeCircularModeMovesFromItsValue)
{
    editor.knobMode = kRelativCircularMode;
    auto* knob = findView<CAnimKnob>(frame, kRevTimeTag);
    knob->setValue(0.2f);
    CRect r = knob->getGlobalViewSize();
    mouse = Mouse{frame};
    mouse.down(r.getCenter().x, r.top);  // twelve o'clock: no jump to 0.5
    EXPECT_FLOAT_EQ(knob->getValue(), 0.2f);
    mouse.move(r.right, r.getCenter().y);  // a quarter turn clockwise: +90 of 270 degrees
    // 0.2 + 1/3 ≈ 0.533: the turn adds to the starting value instead of setting an absolute angle.
    EXPECT_NEAR(knob->getValue(), 0.2f + 90.f / 270.f, 1e-5);
    mouse.up(r.right, r.getCenter().y);
}

TEST_F(PedalFixture, KnobTurnsWithTheWheel)
{
    auto* knob = findView<CAnimKnob>(frame, kRevTimeTag);
    knob->setValue(0.5f);
    CPoint c = centreOf(knob);
    // One notch up adds 0.1 (0.5 → 0.6); with Shift, a notch down takes 0.01 (0.6 → 0.59). Each
    // wheel step is reported, two in all.
    frame->onWheel(c, kMouseWheelAxisY, 1.f, 0);
    EXPECT_NEAR(knob->getValue(), 0.6f, 1e-6);
    frame->onWheel(c, kMouseWheelAxisY, -1.f, kShift);
    EXPECT_NEAR(knob->getValue(), 0.59f, 1e-6);
    EXPECT_EQ(controller.changes.size(), 2u);
}

TEST_F(PedalFixture, LampTogglesAndShowsItsState)
{
    auto* lamp = findView<COnOffButton>(frame, kOffOnTag);
    ASSERT_NE(lamp, nullptr);
    CPoint c = centreOf(lamp);
    EXPECT_EQ(pixelAt(render(), c.x, c.y), argb(kLampOff));
    mouse = Mouse{frame};
    mouse.click(c.x, c.y);
    EXPECT_FLOAT_EQ(lamp->getValue(), 1.f);
    EXPECT_EQ(pixelAt(render(), c.x, c.y), argb(kLampOn));
    mouse.click(c.x, c.y);
    EXPECT_FLOAT_EQ(lamp->getValue(), 0.f);
    // Both toggles reach the controller, in order.
    EXPECT_EQ(controller.changes,
              (std::vector<std::pair<int32_t, float>>{{kOffOnTag, 1.f}, {kOffOnTag, 0.f}}));
    mouse.click(c.x, c.y, kRButton);
    EXPECT_FLOAT_EQ(lamp->getValue(), 0.f) << "only the left button toggles";
}

TEST_F(PedalFixture, LabelDrawsItsText)
{
    auto* label = findView<CTextLabel>(frame, -1, 1);  // the second label: "Rev Time" on white
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->getText(), "Rev Time");
    PixelBuffer image = render();
    CRect area = label->getGlobalViewSize();
    // More than 20 dark pixels inside the label's area show the text was drawn.
    EXPECT_GT(darkPixels(image, area), 20);
    label->setText("");
    // Lets the frame handle the pending update before the label is rendered again.
    frame->idle();
    // The background's outline sits on half pixels; its anti-aliased edge
    // comes out a shade either side of mid-grey depending on the platform.
    EXPECT_EQ(darkPixels(render(), CRect(area).inset(1, 1)), 0);
}

TEST_F(PedalFixture, SegmentButtonHighlightsAndSwitchesPages)
{
    auto* segments = findView<CSegmentButton>(frame, kViewTag);
    auto* switcher = findView<UIViewSwitchContainer>(frame, -1);
    ASSERT_NE(segments, nullptr);
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->getCurrentViewIndex(), 0);
    CRect bar = segments->getGlobalViewSize();
    // With three segments, 5/6 of the width is the middle of the third (index 2, the about page)
    // and 1/6 is the middle of the first (main).
    const CPoint about(bar.left + bar.getWidth() * 5 / 6, bar.getCenter().y);
    const CPoint main(bar.left + bar.getWidth() / 6, bar.getCenter().y);
    // A point inside the page area whose colour tells which page is shown.
    const CPoint pageProbe(150, 100);
    const uint32_t dark = argb(CColor(100, 100, 100));
    const uint32_t light = argb(CColor(200, 200, 200));

    PixelBuffer before = render();
    // Three pixels below the bar's top, the selected segment is dark and the others are light.
    EXPECT_EQ(pixelAt(before, main.x, bar.top + 3), dark);
    EXPECT_EQ(pixelAt(before, about.x, bar.top + 3), light);
    EXPECT_EQ(pixelAt(before, pageProbe.x, pageProbe.y), argb(kPageMain));

    CView* oldPage = switcher->getView(0);
    auto* oldKnob = findView<CAnimKnob>(oldPage, kRevTimeTag);
    // Cleared so the checks below see only what the page switch removes and builds.
    controller.removed.clear();
    controller.createdClasses.clear();
    mouse = Mouse{frame};
    mouse.click(about.x, about.y);

    EXPECT_EQ(segments->getSelectedSegment(), 2u);
    EXPECT_EQ(controller.changes.back(), std::make_pair(kViewTag, 2.f));
    EXPECT_EQ(switcher->getCurrentViewIndex(), 2);
    EXPECT_EQ(controller.removed.back(), oldPage)
        << "the page container is reported after its views";
    EXPECT_NE(std::find(controller.removed.begin(), controller.removed.end(), oldKnob),
              controller.removed.end());
    EXPECT_FALSE(controller.createdClasses.empty())
        << "the new page is built through the controller";

    PixelBuffer after = render();
    EXPECT_EQ(pixelAt(after, about.x, bar.top + 3), dark);
    EXPECT_EQ(pixelAt(after, main.x, bar.top + 3), light);
    EXPECT_EQ(pixelAt(after, pageProbe.x, pageProbe.y), argb(kPageAbout));
}

TEST_F(PedalFixture, SwitchShowsThePageTheControlHoldsWhenAttached)
{
    frame->removeAll();
    CView* editorView = description->createView("Editor", &controller);
    // The value is set before the view joins the frame, so attaching the switch container must
    // pick up page 1 from the control.
    findView<CSegmentButton>(editorView, kViewTag)->setValue(1.f);
    frame->addView(editorView);
    EXPECT_EQ(findView<UIViewSwitchContainer>(frame, -1)->getCurrentViewIndex(), 1);
    // The input menu lives on page 1, so finding it shows that page was built.
    EXPECT_NE(findView<COptionMenu>(frame, kInputTag), nullptr);
}

// A value set from outside (the host's) moves the page only when the setter
// passes it on to the control's followers, and the main listener, which
// would report an edit, never hears of it.
TEST_F(PedalFixture, AValueSetFromOutsideReachesThePageContainerNotTheListener)
{
    auto* segments = findView<CSegmentButton>(frame, kViewTag);
    auto* switcher = findView<UIViewSwitchContainer>(frame, -1);
    ASSERT_NE(segments, nullptr);
    ASSERT_NE(switcher, nullptr);
    segments->setValue(2.f);
    EXPECT_EQ(switcher->getCurrentViewIndex(), 0) << "setValue alone is code, told to no one";
    segments->notifySubListeners();
    EXPECT_EQ(switcher->getCurrentViewIndex(), 2);
    // Neither setValue nor notifySubListeners counts as a user edit.
    EXPECT_TRUE(controller.changes.empty());
}

TEST_F(PedalFixture, TextEditTakesTypedTextOnEnterAndRestoresOnEscape)
{
    auto* edit = findView<CTextEdit>(frame, kRevTimeTag);
    ASSERT_NE(edit, nullptr);
    edit->setText("1.00 Sec");
    CPoint c = centreOf(edit);
    mouse = Mouse{frame};
    mouse.click(c.x, c.y);
    ASSERT_TRUE(edit->isEditingText());
    EXPECT_TRUE(edit->isEditing());
    // Eight backspaces clear the eight characters of "1.00 Sec". Then "1.25" is typed; Left puts
    // the caret before the 5 and Backspace removes the 2, giving "1.5". End, a space and "Sec"
    // give "1.5 Sec"; Home and Delete remove the leading 1, and typing "2" at the start gives "2.5
    // Sec".
    for (int i = 0; i < 8; ++i) typeKey(frame, 0, VKEY_BACK);
    typeText(frame, "1.25");
    typeKey(frame, 0, VKEY_LEFT);
    typeKey(frame, 0, VKEY_BACK);  // "1.5" with the caret before the 5... remove the 2
    typeKey(frame, 0, VKEY_END);
    typeKey(frame, 0, VKEY_SPACE);
    typeText(frame, "Sec");
    typeKey(frame, 0, VKEY_HOME);
    typeKey(frame, 0, VKEY_DELETE);
    typeText(frame, "2");
    EXPECT_EQ(edit->getEditText(), "2.5 Sec");
    EXPECT_EQ(edit->getText(), "1.00 Sec") << "nothing taken before Enter";
    EXPECT_TRUE(controller.changes.empty());
    EXPECT_GT(darkPixels(render(), edit->getGlobalViewSize()), 5) << "the typed text is drawn";

    // Enter commits: the edit ends, the text is taken and exactly one change is reported.
    typeKey(frame, 0, VKEY_RETURN);
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(edit->getText(), "2.5 Sec");
    EXPECT_EQ(controller.changes.size(), 1u);

    // A second edit is abandoned with Escape: the text and change count stay as before, and no
    // view keeps the focus.
    mouse.click(c.x, c.y);
    typeText(frame, "99");
    typeKey(frame, 0, VKEY_ESCAPE);
    EXPECT_EQ(edit->getText(), "2.5 Sec");
    EXPECT_EQ(controller.changes.size(), 1u);
    EXPECT_EQ(frame->getFocusView(), nullptr);
}

TEST_F(PedalFixture, TextEditTakesTheTextWhenTheFocusMovesAway)
{
    auto* edit = findView<CTextEdit>(frame, kRevTimeTag);
    CPoint c = centreOf(edit);
    mouse = Mouse{frame};
    mouse.click(c.x, c.y);
    typeText(frame, "7");
    // Clicking away from the field takes the focus from it, and that commits the typed "7".
    mouse.click(5, 215);  // elsewhere
    EXPECT_FALSE(edit->isEditingText());
    EXPECT_EQ(edit->getText(), "7");
    EXPECT_EQ(controller.changes.size(), 1u);
    EXPECT_EQ(typeKey(frame, 'x'), -1) << "keys go nowhere without a focus view";
}

TEST_F(PedalFixture, TextEditAbandonsAnEditWhenItsPageGoes)
{
    auto* edit = findView<CTextEdit>(frame, kRevTimeTag);
    CPoint c = centreOf(edit);
    mouse = Mouse{frame};
    mouse.click(c.x, c.y);
    typeText(frame, "3");
    // Switching to page 2 removes the page that holds the field while it is still being edited.
    findView<UIViewSwitchContainer>(frame, -1)->setCurrentViewIndex(2);
    EXPECT_EQ(frame->getFocusView(), nullptr);
    EXPECT_EQ(typeKey(frame, '4'), -1);
}

TEST_F(PedalFixture, OptionMenuOpensAListAndTakesTheChoice)
{
    findView<UIViewSwitchContainer>(frame, -1)->setCurrentViewIndex(1);
    auto* menu = findView<COptionMenu>(frame, kInputTag);
    ASSERT_NE(menu, nullptr);
    for (const char* entry : {"Stereo", "Left", "Right", "Swap"}) menu->addEntry(entry);
    // Four entries: the maximum value is the last index, 3.
    EXPECT_FLOAT_EQ(menu->getMax(), 3.f);
    menu->setValue(0);
    CRect r = menu->getGlobalViewSize();
    mouse = Mouse{frame};

    mouse.click(r.getCenter().x, r.getCenter().y);
    ASSERT_TRUE(menu->isPopupOpen());
    // Four rows of 18 pixels make the 72-pixel-high area checked below the menu.
    EXPECT_GT(darkPixels(render(), CRect(r.left, r.bottom, r.left + 60, r.bottom + 72)), 20)
        << "the entries are drawn below the menu";
    // Row index 2 spans 36 to 54 pixels below the menu; 45 is its middle.
    mouse.click(r.left + 10, r.bottom + 18 * 2 + 9);  // third row: "Right"
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_FLOAT_EQ(menu->getValue(), 2.f);
    EXPECT_EQ(menu->getCurrent()->getTitle(), "Right");
    EXPECT_EQ(controller.changes.back(), std::make_pair(kInputTag, 2.f));

    size_t reported = controller.changes.size();
    mouse.click(r.getCenter().x, r.getCenter().y);
    ASSERT_TRUE(menu->isPopupOpen());
    auto* lamp = findView<COnOffButton>(frame, kOffOnTag);
    CPoint lampCentre = centreOf(lamp);
    mouse.click(lampCentre.x, lampCentre.y);  // outside the list: closes, the lamp does not toggle
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_FLOAT_EQ(lamp->getValue(), 0.f);
    EXPECT_EQ(controller.changes.size(), reported);

    menu->removeAllEntry();
    EXPECT_FALSE(menu->popup()) << "nothing to choose";
}

TEST_F(PedalFixture, RedrawsOnlyWhatChangedAndNothingWhenIdle)
{
    HeadlessPlatformFrame* window = getHeadlessFrame(frame);
    // Two idle passes let pending drawing finish, so the following check sees a quiet frame.
    frame->idle();
    frame->idle();
    EXPECT_TRUE(window->lastDrawnRects().empty());
    auto* lamp = findView<COnOffButton>(frame, kOffOnTag);
    lamp->setValue(1.f);
    frame->idle();
    // Changing the lamp invalidates only the lamp: one drawn rectangle, equal to its bounds in
    // window coordinates.
    ASSERT_EQ(window->lastDrawnRects().size(), 1u);
    EXPECT_EQ(window->lastDrawnRects()[0], lamp->getGlobalViewSize());
    CPoint c = centreOf(lamp);
    EXPECT_EQ(window->snapshot().at(static_cast<int32_t>(c.x), static_cast<int32_t>(c.y)),
              argb(kLampOn));
}

TEST_F(PedalFixture, ScaledFrameMapsClicksAndPixels)
{
    frame->setSize(150, 110);
    // The frame is halved and its contents drawn at half scale; the lamp's window bounds shrink to
    // match, and a click at their centre must still reach it.
    frame->setTransform(CGraphicsTransform().scale(0.5, 0.5));
    auto* lamp = findView<COnOffButton>(frame, kOffOnTag);
    CRect r = lamp->getGlobalViewSize();
    EXPECT_EQ(r.getWidth(), 5);
    mouse = Mouse{frame};
    mouse.click(r.getCenter().x, r.getCenter().y);
    EXPECT_FLOAT_EQ(lamp->getValue(), 1.f);
    EXPECT_EQ(pixelAt(render(), r.getCenter().x, r.getCenter().y), argb(kLampOn));
}

TEST_F(PedalFixture, OptionMenuListFollowsTheKeyboard)
{
    findView<UIViewSwitchContainer>(frame, -1)->setCurrentViewIndex(1);
    auto* menu = findView<COptionMenu>(frame, kInputTag);
    menu->addEntry("Stereo");
    // Indexes count the separator: Stereo 0, separator 1, Left 2, Right 3.
    menu->addSeparator();
    menu->addEntry("Left");
    menu->addEntry("Right", -1, CMenuItem::kDisabled);
    menu->setValue(0);
    ASSERT_TRUE(menu->popup());
    typeKey(frame, 0, VKEY_DOWN);  // over the separator to "Left"
    typeKey(frame, 0, VKEY_DOWN);  // "Right" is disabled: stays on "Left"
    typeKey(frame, 0, VKEY_RETURN);
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_FLOAT_EQ(menu->getValue(), 2.f);
    EXPECT_EQ(controller.changes.back(), std::make_pair(kInputTag, 2.f));

    ASSERT_TRUE(menu->popup());
    // Up moves the highlight and Escape closes without taking it, so the value stays 2.
    typeKey(frame, 0, VKEY_UP);
    typeKey(frame, 0, VKEY_ESCAPE);
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_FLOAT_EQ(menu->getValue(), 2.f);
}
