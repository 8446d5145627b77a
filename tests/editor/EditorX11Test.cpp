// The editor of the real bundle in a real X server (the test's own Xvfb),
// as a Linux host opens it: a parent window, an IPlugFrame with a run loop,
// input from xdotool. Screenshots of the three pages are kept as artefacts.

#include "XvfbEnvironment.h"

#include "../support/BundleEditor.h"
#include "../support/PedalPages.h"
#include "MemoryStreams.h"
#include "PlugFrame.h"

#include "lib/platform/cairo/CairoPng.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using x11_test::xdotool;

constexpr ParamID kRevTime = 1;
constexpr ParamID kOffOn = 39;
constexpr ParamID kView = 29;
constexpr ParamID kScaleGui = 131077;
constexpr ParamID kInputChannel = 8;
constexpr ParamID kProgram = 0x70727374;

// Places on the editor in template coordinates (the window shows them
// multiplied by the GUI scale).
constexpr double kLampX = 366, kLampY = 78;
constexpr double kFootSwitchX = 221 + 145, kFootSwitchY = 380 + 150;
// The "Scale GUI" menu on the Options page, and the list it opens below
// itself: one 18-high row per entry (Tiny .. Giant), 80 wide.
constexpr double kScaleMenuX = 340 + 30, kScaleMenuY = 170 + 10;
constexpr double kListLeft = 340, kListTop = 190, kListRight = 420, kListRowHeight = 18;
constexpr uint32_t kHighlightedRow = 0x3c3c3c, kPlainRow = 0xffffff;
constexpr int kScaleEntries = 6;

double listRowCentre(int entry) { return kListTop + kListRowHeight * (entry + 0.5); }

std::string str(double value) { return std::to_string(static_cast<int>(value)); }

class EditorX11Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(bundle.load(TARROW_BUNDLE_PATH, error)) << error;
        hostWindow = display.createTopLevel(741, 700);
        ASSERT_TRUE(view.create(*bundle.controller(), &frame));
        attach();
    }
    void attach()
    {
        ASSERT_EQ(view.attach(reinterpret_cast<void*>(uintptr_t{hostWindow}),
                              kPlatformTypeX11EmbedWindowID),
                  kResultOk);
        settle();
        // A loaded machine (or a sanitizer build) can take longer than one
        // settle to map and draw the editor; input sent before that is lost.
        for (int wait = 0; wait < 50 && !(editorWindow() && display.isViewable(editorWindow()));
             ++wait) {
            settle(100);
        }
    }
    void remove() { ASSERT_EQ(view.remove(), kResultOk); }
    // Lets the editor handle what the server sent and redraw (its 50 ms timer).
    void settle(uint64_t milliseconds = 200)
    {
        display.sync();
        frame.runFor(milliseconds);
        display.sync();
    }
    uint32_t editorWindow()
    {
        auto children = display.children(hostWindow);
        return children.empty() ? 0 : children[0];
    }
    bool act(const std::vector<std::string>& actions)
    {
        std::vector<std::string> arguments = {"mousemove", "--window", std::to_string(hostWindow)};
        arguments.insert(arguments.end(), actions.begin(), actions.end());
        const bool ok = xdotool(arguments);
        settle();
        return ok;
    }
    bool click(double x, double y) { return act({str(x), str(y), "click", "1"}); }
    // A click on template point (x, y) of an editor drawn at `scale`.
    bool clickScaled(double scale, double x, double y) { return click(x * scale, y * scale); }
    std::vector<TarrowHost::RecordingComponentHandler::Edit> performedEdits(ParamID id) const
    {
        std::vector<TarrowHost::RecordingComponentHandler::Edit> found;
        for (const auto& edit : bundle.handler.edits())
            if (edit.call == TarrowHost::RecordingComponentHandler::Call::PerformEdit &&
                edit.id == id)
                found.push_back(edit);
        return found;
    }
    VSTGUI::PixelBuffer screenshot()
    {
        VSTGUI::PixelBuffer image = display.pixels(editorWindow());
        EXPECT_FALSE(image.empty());
        if (image.empty()) image = {741, 700, std::vector<uint32_t>(741 * 700)};
        return image;
    }
    void saveScreenshot(const std::string& name)
    {
        std::filesystem::create_directories(TARROW_TEST_ARTEFACTS);
        VSTGUI::PixelBuffer image = screenshot();
        for (uint32_t& pixel : image.pixels) pixel |= 0xff000000u;  // the window is opaque
        ASSERT_TRUE(VSTGUI::encodePngFile(image, std::string(TARROW_TEST_ARTEFACTS) + "/" + name));
    }

    x11_test::XDisplay display;
    uint32_t hostWindow = 0;
    TarrowTest::BundleInstance bundle;
    TarrowHost::PlugFrame frame;
    TarrowTest::EditorView view;
};

TEST_F(EditorX11Test, EmbedsAt741By700AndRegistersWithTheRunLoop)
{
    ASSERT_NE(editorWindow(), 0u);
    EXPECT_EQ(display.geometry(editorWindow()), VSTGUI::CRect(0, 0, 741, 700));
    EXPECT_EQ(frame.timerCount(), 1u);
    EXPECT_EQ(frame.eventHandlerCount(), 1u);
    ASSERT_EQ(frame.resizes().size(), 1u);
    EXPECT_EQ(frame.resizes()[0].right, 741);
    saveScreenshot("editor-main.png");
}

TEST_F(EditorX11Test, ADraggedKnobReachesTheHostAsAnEdit)
{
    const double start = bundle.controller()->getParamNormalized(kRevTime);
    // The Rev Time knob's centre; the description's knob mode is linear.
    ASSERT_TRUE(act({"278", "145", "mousedown", "1"}));
    ASSERT_TRUE(act({"278", "95"}));
    ASSERT_TRUE(act({"278", "45", "mouseup", "1"}));
    const auto edits = performedEdits(kRevTime);
    ASSERT_FALSE(edits.empty());
    EXPECT_NEAR(edits.back().value, start + 0.5, 0.01);
    EXPECT_NEAR(bundle.controller()->getParamNormalized(kRevTime), edits.back().value, 1e-9);
}

TEST_F(EditorX11Test, HostChangesRedrawTheKnob)
{
    const auto before = screenshot();
    bundle.controller()->setParamNormalized(kRevTime, 1.0);
    settle();
    const auto after = screenshot();
    int changed = 0;
    for (int y = 97; y < 193; ++y)
        for (int x = 230; x < 326; ++x) changed += before.at(x, y) != after.at(x, y);
    EXPECT_GT(changed, 100);
    EXPECT_TRUE(performedEdits(kRevTime).empty()) << "a host change is not an edit";
}

TEST_F(EditorX11Test, TheFootSwitchTogglesOffOnAndTheLampFollows)
{
    const int dark = x11_test::redness(screenshot(), 366, 78);
    ASSERT_TRUE(click(221 + 145, 380 + 150));
    ASSERT_EQ(performedEdits(kOffOn).size(), 1u);
    EXPECT_EQ(performedEdits(kOffOn)[0].value, 1.0);
    const int lit = x11_test::redness(screenshot(), 366, 78);
    EXPECT_GT(lit, dark + 2000);
    ASSERT_TRUE(click(221 + 145, 380 + 150));
    ASSERT_EQ(performedEdits(kOffOn).size(), 2u);
    EXPECT_EQ(performedEdits(kOffOn)[1].value, 0.0);
    EXPECT_EQ(x11_test::redness(screenshot(), 366, 78), dark);
}

// Each player switch on the Options page: a click is one gesture editing its
// own parameter to on and lights its lamp; the host's value (automation, a
// loaded project) shows on the lamp and is not sent back as an edit.
TEST_F(EditorX11Test, TheOptionSwitchesEditTheirParameterAndShowTheHostsValue)
{
    using Call = TarrowHost::RecordingComponentHandler::Call;
    ASSERT_TRUE(click(220 + 250 * 1.5 / 3, 690));  // the Options page
    for (const TarrowTest::OptionSwitch& option : TarrowTest::kOptionSwitches) {
        SCOPED_TRACE(option.name);
        const auto id = static_cast<ParamID>(option.controlId);
        ASSERT_EQ(bundle.controller()->getParamNormalized(id), 0.0) << "off by default";
        const int dark = x11_test::redness(screenshot(), option.x, option.y);
        bundle.handler.clear();
        ASSERT_TRUE(click(option.x, option.y));
        std::vector<std::pair<Call, double>> calls;
        for (const auto& edit : bundle.handler.edits())
            if (edit.call != Call::RestartComponent) {
                EXPECT_EQ(edit.id, id);
                calls.emplace_back(edit.call, edit.call == Call::PerformEdit ? edit.value : 0.0);
            }
        const std::vector<std::pair<Call, double>> gesture{
            {Call::BeginEdit, 0.0}, {Call::PerformEdit, 1.0}, {Call::EndEdit, 0.0}};
        EXPECT_EQ(calls, gesture);
        const int lit = x11_test::redness(screenshot(), option.x, option.y);
        EXPECT_GT(lit, dark + 2000) << "the lamp did not light";

        bundle.handler.clear();
        bundle.controller()->setParamNormalized(id, 0.0);
        settle();
        EXPECT_EQ(x11_test::redness(screenshot(), option.x, option.y), dark);
        bundle.controller()->setParamNormalized(id, 1.0);
        settle();
        EXPECT_EQ(x11_test::redness(screenshot(), option.x, option.y), lit);
        EXPECT_TRUE(performedEdits(id).empty()) << "a host change is not an edit";
    }
}

TEST_F(EditorX11Test, TheSegmentSwitchPagesAndSetsTheView)
{
    const std::pair<int, const char*> pages[] = {
        {1, "editor-options.png"}, {2, "editor-about.png"}, {0, nullptr}};
    for (const auto& [page, screenshotName] : pages) {
        ASSERT_TRUE(click(220 + 250.0 * (page + 0.5) / 3.0, 690));
        ASSERT_FALSE(performedEdits(kView).empty());
        EXPECT_DOUBLE_EQ(performedEdits(kView).back().value, page / 2.0);
        if (screenshotName) saveScreenshot(screenshotName);
    }
}

// The page set from outside while the editor is open (automation, the
// factory program, a loaded project) is the page drawn, not only the
// segment lit, and none of it comes back to the host as an edit.
TEST_F(EditorX11Test, ThePageTheHostSetsIsThePageDrawn)
{
    ASSERT_EQ(TarrowTest::pedalPageShown(screenshot()), 0);
    // A project saved on the About page.
    bundle.controller()->setParamNormalized(kView, 1.0);
    auto saved = TarrowHost::emptyStream();
    ASSERT_EQ(bundle.instance().component()->getState(saved), kResultOk);
    const TarrowHost::ByteVector aboutProject = TarrowHost::bytesOf(*saved);
    auto loadProject = [&] {
        auto forComponent = TarrowHost::streamWithBytes(aboutProject);
        EXPECT_EQ(bundle.instance().component()->setState(forComponent), kResultOk);
        auto forController = TarrowHost::streamWithBytes(aboutProject);
        EXPECT_EQ(bundle.controller()->setComponentState(forController), kResultOk);
    };
    const struct {
        const char* how;
        std::function<void()> act;
        int page;
    } cases[] = {
        {"automation to Options", [&] { bundle.controller()->setParamNormalized(kView, 0.5); }, 1},
        {"the factory program", [&] { bundle.controller()->setParamNormalized(kProgram, 0.0); }, 0},
        {"a project loaded", loadProject, 2},
        {"automation to Main", [&] { bundle.controller()->setParamNormalized(kView, 0.0); }, 0},
        {"automation to About", [&] { bundle.controller()->setParamNormalized(kView, 1.0); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        c.act();
        settle();
        EXPECT_EQ(TarrowTest::pedalPageShown(screenshot()), c.page);
    }
    for (const auto& edit : bundle.handler.edits())
        EXPECT_EQ(edit.call, TarrowHost::RecordingComponentHandler::Call::RestartComponent)
            << "an edit of parameter " << edit.id << " went to the host";
}

// Each pick is made with the mouse in the list as it is drawn at the scale
// the previous pick left, so a list placed or hit-tested without the scale
// shows up from the second pick on.
TEST_F(EditorX11Test, TheScaleMenuResizesTheWindowAndRedrawsAtTheNewScale)
{
    struct Pick {
        const char* entry;
        int index;
        double scale;
        int width, height;  // 741 x 700 times the scale, truncated
        const char* screenshotName;
    };
    const Pick picks[] = {{"Large", 4, 1.25, 926, 875, "editor-scale-large.png"},
                          {"Small", 1, 0.75, 555, 525, "editor-scale-small.png"},
                          {"Giant", 5, 1.5, 1111, 1050, "editor-options-150.png"},
                          {"Normal", 3, 1.0, 741, 700, nullptr}};
    ASSERT_TRUE(click(220 + 250 * 1.5 / 3, 690));  // the Options page
    double scale = 1.0;
    int current = static_cast<int>(
        std::lround(bundle.controller()->getParamNormalized(kScaleGui) * (kScaleEntries - 1)));
    for (const Pick& pick : picks) {
        SCOPED_TRACE(pick.entry);
        ASSERT_TRUE(clickScaled(scale, kScaleMenuX, kScaleMenuY));
        const auto listed = screenshot();
        const auto rowColour = [&](int entry) {
            return listed.at(static_cast<int>((kListRight - 5) * scale),
                             static_cast<int>(listRowCentre(entry) * scale));
        };
        ASSERT_EQ(rowColour(current), kHighlightedRow) << "the list is not open where expected";
        EXPECT_EQ(rowColour(pick.index), kPlainRow);

        ASSERT_TRUE(clickScaled(scale, (kListLeft + kListRight) / 2, listRowCentre(pick.index)));
        ASSERT_FALSE(frame.resizes().empty());
        const ViewRect& requested = frame.resizes().back();
        EXPECT_EQ(requested.left, 0);
        EXPECT_EQ(requested.top, 0);
        EXPECT_EQ(requested.right, pick.width);
        EXPECT_EQ(requested.bottom, pick.height);
        EXPECT_EQ(display.geometry(editorWindow()), VSTGUI::CRect(0, 0, pick.width, pick.height));
        ASSERT_FALSE(performedEdits(kScaleGui).empty());
        EXPECT_NEAR(performedEdits(kScaleGui).back().value, pick.index / 5.0, 1e-6);
        scale = pick.scale;
        current = pick.index;

        // The host follows the request, so that the whole window shows.
        display.resize(hostWindow, static_cast<uint16_t>(pick.width),
                       static_cast<uint16_t>(pick.height));
        settle();
        const auto dark = screenshot();
        EXPECT_EQ(dark.width, pick.width);
        EXPECT_EQ(dark.height, pick.height);
        if (pick.screenshotName) saveScreenshot(pick.screenshotName);
        // The foot switch and its lamp answer where the scale puts them.
        const size_t offOnEdits = performedEdits(kOffOn).size();
        ASSERT_TRUE(clickScaled(scale, kFootSwitchX, kFootSwitchY));
        ASSERT_EQ(performedEdits(kOffOn).size(), offOnEdits + 1);
        const int lampX = static_cast<int>(kLampX * scale),
                  lampY = static_cast<int>(kLampY * scale);
        EXPECT_GT(x11_test::redness(screenshot(), lampX, lampY),
                  x11_test::redness(dark, lampX, lampY) + 2000);
        ASSERT_TRUE(clickScaled(scale, kFootSwitchX, kFootSwitchY));
    }
}

// A HiDPI host's content scale: the window takes the new size and the
// editor is drawn anew at it (vectors and text re-drawn, pictures scaled
// smoothly), with everything where the scale puts it.
TEST_F(EditorX11Test, TheContentScaleRedrawsTheEditorAtEachFactor)
{
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(view.get());
    ASSERT_TRUE(scaling);
    struct Case {
        float factor;
        int width, height;
        const char* screenshotName;
    };
    const Case cases[] = {{1.5f, 1111, 1050, "editor-content-scale-150.png"},
                          {2.f, 1482, 1400, "editor-content-scale-200.png"},
                          {1.f, 741, 700, "editor-content-scale-100.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        ASSERT_EQ(scaling->setContentScaleFactor(c.factor), kResultTrue);
        ASSERT_FALSE(frame.resizes().empty());
        EXPECT_EQ(frame.resizes().back().right, c.width);
        EXPECT_EQ(frame.resizes().back().bottom, c.height);
        display.resize(hostWindow, static_cast<uint16_t>(c.width), static_cast<uint16_t>(c.height));
        settle();
        EXPECT_EQ(display.geometry(editorWindow()), VSTGUI::CRect(0, 0, c.width, c.height));
        const auto dark = screenshot();
        EXPECT_EQ(dark.width, c.width);
        saveScreenshot(c.screenshotName);
        const double scale = c.factor;
        const size_t offOnEdits = performedEdits(kOffOn).size();
        ASSERT_TRUE(clickScaled(scale, kFootSwitchX, kFootSwitchY));
        ASSERT_EQ(performedEdits(kOffOn).size(), offOnEdits + 1);
        const int lampX = static_cast<int>(kLampX * scale),
                  lampY = static_cast<int>(kLampY * scale);
        EXPECT_GT(x11_test::redness(screenshot(), lampX, lampY),
                  x11_test::redness(dark, lampX, lampY) + 2000);
        ASSERT_TRUE(clickScaled(scale, kFootSwitchX, kFootSwitchY));
    }
}

TEST_F(EditorX11Test, ATextFieldTakesATypedValue)
{
    ASSERT_TRUE(click(277, 192));
    ASSERT_TRUE(xdotool({"key", "ctrl+a"}));
    for (int i = 0; i < 12; ++i) xdotool({"key", "BackSpace"});
    ASSERT_TRUE(xdotool({"type", "1.5"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    settle();
    const auto edits = performedEdits(kRevTime);
    ASSERT_FALSE(edits.empty());
    EXPECT_NEAR(edits.back().value, (1.5 - 0.25) / 1.75, 1e-6);
}

// Hosts record automation in touch and latch modes from edit gestures: every
// performEdit lies between a beginEdit and an endEdit of its id, and one user
// action is one gesture.
TEST_F(EditorX11Test, EveryEditLiesInsideOneGestureOfItsParameter)
{
    using Call = TarrowHost::RecordingComponentHandler::Call;
    struct Action {
        const char* name;
        ParamID id;
        size_t minimumPerforms;
        std::function<void()> perform;
    };
    const Action actions[] = {
        {"knob drag", kRevTime, 2,
         [&] {
             // Down on the Rev Time knob, two moves, up: one gesture.
             act({"278", "145", "mousedown", "1"});
             act({"278", "95"});
             act({"278", "45", "mouseup", "1"});
         }},
        {"foot switch", kOffOn, 1, [&] { click(kFootSwitchX, kFootSwitchY); }},
        {"typed value", kRevTime, 1,
         [&] {
             click(277, 192);
             xdotool({"key", "ctrl+a"});
             for (int i = 0; i < 12; ++i) xdotool({"key", "BackSpace"});
             xdotool({"type", "0.75"});
             xdotool({"key", "Return"});
             settle();
         }},
        {"menu choice", kInputChannel, 1,
         [&] {
             click(220 + 250 * 1.5 / 3, 690);  // the Options page
             bundle.handler.clear();
             click(370, 220);             // the input-channel menu
             click(370, 230 + 18 * 2.5);  // "Right", the third entry
         }},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        bundle.handler.clear();
        action.perform();
        std::map<ParamID, bool> open;
        size_t begins = 0, ends = 0, performs = 0;
        for (const auto& edit : bundle.handler.edits()) {
            switch (edit.call) {
                case Call::BeginEdit:
                    EXPECT_FALSE(open[edit.id]) << "a gesture begun twice, id " << edit.id;
                    open[edit.id] = true;
                    begins += edit.id == action.id;
                    break;
                case Call::PerformEdit:
                    EXPECT_TRUE(open[edit.id]) << "an edit outside a gesture, id " << edit.id;
                    performs += edit.id == action.id;
                    break;
                case Call::EndEdit:
                    EXPECT_TRUE(open[edit.id]) << "an end without a begin, id " << edit.id;
                    open[edit.id] = false;
                    ends += edit.id == action.id;
                    break;
                case Call::RestartComponent:
                    break;
            }
        }
        for (const auto& [id, stillOpen] : open) EXPECT_FALSE(stillOpen) << "left open, id " << id;
        EXPECT_EQ(begins, 1u);
        EXPECT_EQ(ends, 1u);
        EXPECT_GE(performs, action.minimumPerforms);
    }
    EXPECT_NEAR(bundle.controller()->getParamNormalized(kInputChannel), 2.0 / 3.0, 1e-6);
}

TEST_F(EditorX11Test, AttachAndRemoveFiftyTimesLeavesNothingBehind)
{
    for (int round = 0; round < 50; ++round) {
        remove();
        settle(20);
        EXPECT_TRUE(display.children(hostWindow).empty());
        attach();
        ASSERT_EQ(display.children(hostWindow).size(), 1u);
    }
    remove();
    settle(50);
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_TRUE(display.children(hostWindow).empty());
    EXPECT_EQ(frame.referenceCount(), 1u);
}

}  // namespace
