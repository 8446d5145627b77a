// The GUI object over the real description: opening, pages, bindings in
// both directions, text entry, scaling and the refresh timer.

#include "EditorTestSupport.h"

#include "ControlIds.h"

#include "../support/ProcessLocale.h"

#include "lib/controls/CKnob.h"
#include "lib/controls/COnOffButton.h"
#include "lib/controls/COptionMenu.h"
#include "lib/controls/CSegmentButton.h"
#include "lib/controls/CTextEdit.h"
#include "uidescription/UIViewSwitchContainer.h"

#include <gtest/gtest.h>

#include <set>

namespace editor_test {
namespace {

// Sends events straight to the frame in frame coordinates, with no window in between. A drag is
// down, then move with the left button still reported as held, then up. A click is down and up at
// the same point with nothing in between.
struct Mouse {
    CFrame* frame;
    void down(CCoord x, CCoord y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseDown(p, buttons);
    }
    void move(CCoord x, CCoord y, int32_t buttons = kLButton)
    {
        CPoint p(x, y);
        frame->onMouseMoved(p, buttons);
    }
    void up(CCoord x, CCoord y)
    {
        CPoint p(x, y);
        frame->onMouseUp(p, kLButton);
    }
    void click(CCoord x, CCoord y)
    {
        down(x, y);
        up(x, y);
    }
};

// Every test starts with the editor already open. If opening fails, the ASSERT in SetUp stops the
// test before its body runs.
class PluginGUITest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(editor.open()); }

    // Searches two levels deep, the frame's top views and then their children, for a
    // UIViewSwitchContainer and returns its current index. It returns -1 when none is found, and
    // the last one visited when there are several.
    int32_t currentPage() const
    {
        int32_t page = -1;
        editor.frame()->forEachChild([&](CView* top) {
            if (auto* editorView = dynamic_cast<CViewContainer*>(top))
                editorView->forEachChild([&](CView* child) {
                    if (auto* switcher = dynamic_cast<UIViewSwitchContainer*>(child))
                        page = switcher->getCurrentViewIndex();
                });
        });
        return page;
    }
    // Probes only this fixed list of ids. An id counts only when its binding exists and has at
    // least one control attached, so a parameter whose controls sit on a page not shown is left
    // out even if its binding object exists.
    std::set<int32_t> boundIds() const
    {
        std::set<int32_t> ids;
        for (int32_t id : {0, 1, 2, 3, 6, 8, 29, 39, SCALE_GUI_SIZE})
            if (auto* binding = editor.gui->findBinding(id);
                binding && !binding->getControls().empty())
                ids.insert(id);
        return ids;
    }
    void selectPage(int index)
    {
        // Clicks the centre of one of three equal segments spread over x 220 to 470 at y 690. For
        // index 1 that is 220 + 250 * 1.5 / 3 = 345.
        Mouse{editor.frame()}.click(220 + 250.0 * (index + 0.5) / 3.0, 690);
    }

    PedalEditor editor;
};

TEST_F(PluginGUITest, OpensTheEditorTemplateAt741By700OnTheStoredPage)
{
    CRect size;
    editor.frame()->getSize(size);
    EXPECT_EQ(size.getWidth(), 741);
    EXPECT_EQ(size.getHeight(), 700);
    EXPECT_EQ(currentPage(), 0);
    // Page 0 binds ids 0 to 3. Ids 29 and 39 are bound on every page in these tests.
    EXPECT_EQ(boundIds(), (std::set<int32_t>{0, 1, 2, 3, 29, 39}));
    // The connector counts open notifications, so one open must give exactly one.
    EXPECT_EQ(editor.connector->opened, 1);
    EXPECT_EQ(editor.gui->getKnobMode(), kLinearMode);
    // The copies end with the GUI's own preset pseudo-parameter.
    ASSERT_EQ(editor.gui->getParameterCopies().size(), editor.parameters.size() + 1);
    EXPECT_EQ(editor.gui->getParameterCopies().back()->controlId(), WRITE_PRESET_FILE);
}

TEST_F(PluginGUITest, SegmentSwitchPagesThroughTheThreePagesAndReportsTheView)
{
    struct Case {
        int segment;
        std::set<int32_t> bound;
    };
    // The cases run 2, 1, 0 so that each click moves away from the page left by the one before,
    // starting from page 0.
    const Case cases[] = {
        {2, {29, 39}},
        {1, {6, 8, 29, 39, SCALE_GUI_SIZE}},
        {0, {0, 1, 2, 3, 29, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        editor.connector->reports.clear();
        selectPage(c.segment);
        EXPECT_EQ(currentPage(), c.segment);
        EXPECT_EQ(boundIds(), c.bound);
        // A page switch made by the user sends exactly one report, for id 29 and nothing else.
        ASSERT_EQ(editor.connector->reports.size(), 1u);
        EXPECT_EQ(editor.connector->reports[0].id, 29u);
        EXPECT_DOUBLE_EQ(editor.connector->reports[0].actual, c.segment);
        // The segment index is the actual value and the normalized value spreads three segments
        // over 0 to 1, so segment 1 reports 0.5 and segment 2 reports 1.0.
        EXPECT_DOUBLE_EQ(editor.connector->reports[0].normalized, c.segment / 2.0);
    }
}

TEST_F(PluginGUITest, OpensOnTheAboutPageWhenTheHostSaysSo)
{
    editor.gui->closeEditor();
    // With three pages, a stored normalized 1.0 maps to index 2 once the editor is rebuilt.
    editor.connector->normalized[29] = 1.0;
    ASSERT_TRUE(editor.open());
    EXPECT_EQ(currentPage(), 2);
}

// The host's value of the page (automation, a loaded project, a port event)
// reaches the page container as well as the segment switch, and is not
// reported back: the page shown is always the one the switch shows.
TEST_F(PluginGUITest, AHostSideViewValueShowsThatPageWithoutReportingIt)
{
    ParameterBinding* view = editor.gui->findBinding(29);
    ASSERT_NE(view, nullptr);
    const struct {
        int page;
        std::set<int32_t> bound;
    } cases[] = {{1, {6, 8, 29, 39, SCALE_GUI_SIZE}}, {2, {29, 39}}, {0, {0, 1, 2, 3, 29, 39}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The value given is the page index itself, not a normalized value.
        view->pushValueToControls(static_cast<float>(c.page), nullptr);
        EXPECT_EQ(editor.controls<CSegmentButton>(29).at(0)->getSelectedSegment(),
                  static_cast<uint32_t>(c.page));
        EXPECT_EQ(currentPage(), c.page);
        // Switching the page must also bind the newly shown controls, not only show them.
        EXPECT_EQ(boundIds(), c.bound) << "the new page's controls are bound";
    }
    EXPECT_TRUE(editor.connector->reports.empty()) << "a host's value is not an edit";
}

TEST_F(PluginGUITest, KnobDragReportsRevTimeAndUpdatesItsTextField)
{
    // Both the knob and the text field for RevTime are looked up by the same control id. Each must
    // occur once.
    auto knobs = editor.controls<CAnimKnob>(controlID::m_dRevTime);
    auto fields = editor.controls<CTextEdit>(controlID::m_dRevTime);
    ASSERT_EQ(knobs.size(), 1u);
    ASSERT_EQ(fields.size(), 1u);
    const float start = knobs[0]->getValueNormalized();
    Mouse mouse{editor.frame()};
    // Linear knob mode: 200 pixels up cover the whole range.
    mouse.down(278, 145);
    // Dragging 100 pixels up is half of the 200-pixel span, which is where the + 0.5 expected
    // below comes from.
    mouse.move(278, 45);
    mouse.up(278, 45);
    ASSERT_FALSE(editor.connector->reports.empty());
    const Report& last = editor.connector->reports.back();
    EXPECT_EQ(last.id, 1u);
    EXPECT_NEAR(last.normalized, static_cast<double>(start) + 0.5, 1e-5);
    // RevTime spans 0.25 to 2.0 seconds: actual = 0.25 + 1.75 * normalized.
    EXPECT_NEAR(last.actual, 0.25 + 1.75 * last.normalized, 1e-5);
    // The field must show the binding's own display text, and that text carries the "Sec" unit.
    EXPECT_EQ(fields[0]->getText(), editor.gui->findBinding(1)->displayText());
    EXPECT_NE(fields[0]->getText().find("Sec"), std::string::npos);
}

TEST_F(PluginGUITest, HostChangeMovesBoundControlsUnlessTheUserHoldsOne)
{
    auto knob = editor.controls<CAnimKnob>(controlID::m_dRevTime).at(0);
    auto field = editor.controls<CTextEdit>(controlID::m_dRevTime).at(0);
    // Normalized 0.5 gives 0.25 + 1.75 * 0.5 = 1.125 seconds.
    editor.connector->normalized[1] = 0.5;
    editor.gui->syncBindingFromHost(1);
    EXPECT_FLOAT_EQ(knob->getValueNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(editor.gui->findBinding(1)->value(), 1.125f);
    EXPECT_EQ(field->getText(), editor.gui->findBinding(1)->displayText());

    // While the knob is held in an edit, a host value changes neither the knob nor the binding's
    // value. The edit is ended at the end so the knob is not left held.
    knob->beginEdit();
    editor.connector->normalized[1] = 1.0;
    editor.gui->syncBindingFromHost(1);
    EXPECT_FLOAT_EQ(knob->getValueNormalized(), 0.5f);
    EXPECT_FLOAT_EQ(editor.gui->findBinding(1)->value(), 1.125f);
    knob->endEdit();
}

TEST_F(PluginGUITest, TypedValuesAreClampedAndNonNumbersRejected)
{
    auto field = editor.controls<CTextEdit>(controlID::m_dRevTime).at(0);
    struct Case {
        const char* typed;
        bool reported;
        double actual;
        double normalized;
    };
    // The cases cover a unit suffix, leading spaces and clamping. "5" becomes 2.0 and normalized
    // 1.0, and "-3 Sec" becomes 0.25 and 0.0. Text with no number, empty text and an out-of-range
    // exponent are all refused.
    const Case cases[] = {
        {"1.5 Sec", true, 1.5, (1.5 - 0.25) / 1.75},
        {"  0.75", true, 0.75, 0.5 / 1.75},
        {"5", true, 2.0, 1.0},
        {"-3 Sec", true, 0.25, 0.0},
        {"abc", false, 0, 0},
        {"", false, 0, 0},
        {"1e99", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        editor.connector->reports.clear();
        const float before = editor.gui->findBinding(1)->value();
        field->setText(c.typed);
        // valueChanged is called with the field directly, standing in for the notification that
        // follows typing.
        editor.gui->valueChanged(field);
        ASSERT_EQ(editor.connector->reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_EQ(editor.connector->reports[0].id, 1u);
            EXPECT_NEAR(editor.connector->reports[0].actual, c.actual, 1e-6);
            EXPECT_NEAR(editor.connector->reports[0].normalized, c.normalized, 1e-6);
        } else {
            // A refused entry leaves the binding's value exactly as it was.
            EXPECT_EQ(editor.gui->findBinding(1)->value(), before);
        }
        // Whether the entry is taken or refused, the field is rewritten with the binding's
        // formatted text.
        EXPECT_EQ(field->getText(), editor.gui->findBinding(1)->displayText());
    }
}

// A host may set a German process locale (decimal comma in the C library)
// before it opens the editor: the description's numbers, typed values and
// the text fields still use a point, and the locale is left as it was.
TEST(PluginGUIInAGermanLocale, ReadsTheDescriptionAndTypedValuesWithAPoint)
{
    using TarrowTestSupport::GermanLocale;
    GermanLocale german;
    // The test is skipped, not failed, where no German locale is installed.
    if (german.name().empty()) GTEST_SKIP() << GermanLocale::kMissing;
    // The locale name is saved so that each entry below can check it was left unchanged.
    const std::string locale = GermanLocale::current();

    PedalEditor editor;
    ASSERT_TRUE(editor.open());
    // wheel-inc-value="0.1" zoom-factor="10.0" in the description.
    auto* knob = editor.controls<CAnimKnob>(controlID::m_dRevTime).at(0);
    // Exact equality is used because both numbers must come out of the description whole. A parser
    // following the comma locale would stop at the point.
    EXPECT_EQ(knob->getWheelInc(), 0.1f);
    EXPECT_EQ(knob->getZoomFactor(), 10.0f);

    auto* field = editor.controls<CTextEdit>(controlID::m_dRevTime).at(0);
    struct Case {
        const char* typed;
        bool reported;
        double actual;
        const char* shown;
    };
    // "1,25" is refused, so the field keeps showing the previous entry as "0.75 Sec". Shown values
    // have two decimals.
    const Case cases[] = {
        {"1.5 Sec", true, 1.5, "1.50 Sec"},
        {"0.75", true, 0.75, "0.75 Sec"},
        {"1,25", false, 0.0, "0.75 Sec"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        editor.connector->reports.clear();
        field->setText(c.typed);
        editor.gui->valueChanged(field);
        ASSERT_EQ(editor.connector->reports.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_NEAR(editor.connector->reports[0].actual, c.actual, 1e-6);
        }
        EXPECT_EQ(field->getText(), c.shown);
        EXPECT_EQ(GermanLocale::current(), locale);
    }
}

TEST_F(PluginGUITest, FootSwitchToggleLightsTheLamp)
{
    Mouse mouse{editor.frame()};
    const std::vector<COnOffButton*> buttons = editor.controls<COnOffButton>(controlID::m_uOffOn);
    ASSERT_EQ(buttons.size(), 2u);  // the lamp and the invisible foot switch
    for (int press = 1; press <= 2; ++press) {
        // The click lands at (366, 487) in the frame, the same spot on every press.
        mouse.click(221 + 145, 380 + 107);
        // The switch toggles: odd presses give 1 and even presses give 0.
        const double expected = press % 2;
        ASSERT_EQ(editor.connector->reports.size(), static_cast<size_t>(press));
        EXPECT_EQ(editor.connector->reports.back().id, 39u);
        EXPECT_DOUBLE_EQ(editor.connector->reports.back().normalized, expected);
        // The lamp and the foot switch share the id, so both must follow each press.
        for (COnOffButton* button : buttons)
            EXPECT_FLOAT_EQ(button->getValue(), static_cast<float>(expected));
    }
}

TEST_F(PluginGUITest, SizeMenuRescalesFrameAndHostWindow)
{
    // The size menu is on page 1, so that page must be shown before the menu can be found.
    selectPage(1);
    auto menus = editor.controls<COptionMenu>(SCALE_GUI_SIZE);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0]->getNbEntries(), 6);
    struct Case {
        float index;
        double scale;
    };
    // Each case changes the scale from the one left by the case before. The 65 % entry is computed
    // in float so that it matches float rounding exactly.
    const Case cases[] = {{4, 1.25}, {5, 1.5}, {0, static_cast<double>(65.f * 0.01f)}, {3, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        editor.connector->reports.clear();
        editor.window.sizes.clear();
        menus[0]->setValue(c.index);
        editor.gui->valueChanged(menus[0]);
        // Exact comparison: the scale factor must be exactly the listed value.
        EXPECT_EQ(editor.gui->getScaleFactor(), c.scale);
        CRect size;
        editor.frame()->getSize(size);
        EXPECT_DOUBLE_EQ(size.getWidth(), 741.0 * c.scale);
        EXPECT_DOUBLE_EQ(size.getHeight(), 700.0 * c.scale);
        // Each change resizes the host window exactly once.
        ASSERT_EQ(editor.window.sizes.size(), 1u);
        EXPECT_DOUBLE_EQ(editor.window.sizes[0].first, 741.0 * c.scale);
        ASSERT_EQ(editor.connector->reports.size(), 1u);
        EXPECT_EQ(editor.connector->reports[0].id, static_cast<uint32_t>(SCALE_GUI_SIZE));
        EXPECT_NEAR(editor.connector->reports[0].actual, static_cast<double>(c.index), 1e-6);
        // The six entries spread over 0 to 1, so index 4 reports 0.8.
        EXPECT_NEAR(editor.connector->reports[0].normalized, static_cast<double>(c.index) / 5.0,
                    1e-6);
    }
}

TEST_F(PluginGUITest, ScaleIndexesOutsideTheListMeanNormalSize)
{
    for (int64_t index : {-1, 3, 7}) {
        // The scale is first set to index 0, so that an out-of-list index has to move it back to
        // 1.0 rather than simply leave it there. Index 3 is in the list and is itself normal size.
        editor.gui->applyScaleSetting(0);
        editor.gui->applyScaleSetting(index);
        EXPECT_EQ(editor.gui->getScaleFactor(), 1.0) << index;
    }
}

TEST_F(PluginGUITest, TheStoredScaleTakesEffectWhenTheSizeMenuIsBound)
{
    // Normalized 0.8 over six entries is index 4.
    editor.connector->normalized[SCALE_GUI_SIZE] = 0.8;  // "Large"
    selectPage(1);
    EXPECT_EQ(editor.gui->getScaleFactor(), 1.25);
    ASSERT_FALSE(editor.window.sizes.empty());
    // The stored scale takes effect only once page 1 binds the menu. The window height becomes 700
    // * 1.25 = 875.
    EXPECT_DOUBLE_EQ(editor.window.sizes.back().second, 875.0);
}

TEST_F(PluginGUITest, InputChannelMenuIsFilledFromTheParameterList)
{
    selectPage(1);
    auto menus = editor.controls<COptionMenu>(controlID::m_uInputChannel);
    ASSERT_EQ(menus.size(), 1u);
    // Normalized 1.0 selects the last of the four entries, index 3.
    editor.connector->normalized[8] = 1.0;
    editor.gui->syncBindingFromHost(8);
    ASSERT_EQ(menus[0]->getNbEntries(), 4);
    EXPECT_EQ(menus[0]->getEntry(3)->getTitle(), "Swap");
    EXPECT_FLOAT_EQ(menus[0]->getValue(), 3.f);
}

TEST_F(PluginGUITest, TimerTicksEvery50MillisecondsWhileOpen)
{
    // 200 ms at one tick per 50 ms gives 4 ticks.
    editor.runLoop->advance(200);
    EXPECT_EQ(editor.connector->ticks, 4);
    editor.gui->closeEditor();
    // After closing, the timer no longer ticks.
    editor.runLoop->advance(200);
    EXPECT_EQ(editor.connector->ticks, 4);
}

TEST_F(PluginGUITest, CloseAndReopenRebuildsEverythingOnce)
{
    editor.gui->closeEditor();
    EXPECT_EQ(editor.gui->getFrame(), nullptr);
    EXPECT_EQ(editor.gui->findBinding(1), nullptr);
    // A second close on an already closed editor is still counted, which makes two closing
    // notifications.
    editor.gui->closeEditor();
    EXPECT_EQ(editor.connector->closing, 2);
    ASSERT_TRUE(editor.open());
    // Reopening builds the copies once, not on top of the old ones.
    EXPECT_EQ(editor.gui->getParameterCopies().size(), editor.parameters.size() + 1);
    EXPECT_EQ(boundIds(), (std::set<int32_t>{0, 1, 2, 3, 29, 39}));
}

TEST(PluginGUIFailures, MissingDescriptionOrParametersMeansNoEditor)
{
    // The resource folder is set before either PluginGUI is built.
    setResourceFolder(TARROW_RESOURCES_DIR);
    PluginCore kernel;
    auto parameters = kernel.makeParameterCopies(true);
    PluginGUI withoutDescription("NoSuch.uidesc");
    EXPECT_FALSE(withoutDescription.hasDescription());
    // A description file that cannot be found means no description, and opening fails even with
    // parameters given.
    EXPECT_FALSE(withoutDescription.openEditor("Editor", nullptr, &parameters,
                                               PlatformType::kOffscreen, nullptr));
    PluginGUI real("PluginGUI.uidesc");
    // Without a parameter list, or with an unknown template name, opening fails and no frame is
    // left behind.
    EXPECT_FALSE(real.openEditor("Editor", nullptr, nullptr, PlatformType::kOffscreen, nullptr));
    EXPECT_FALSE(
        real.openEditor("NoSuchTemplate", nullptr, &parameters, PlatformType::kOffscreen, nullptr));
    EXPECT_EQ(real.getFrame(), nullptr);
}

}  // namespace
}  // namespace editor_test
