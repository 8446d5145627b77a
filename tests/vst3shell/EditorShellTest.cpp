// The editor inside the shell, in process, so that its controls can be
// inspected: host-side changes reach bound controls through the update
// handlers, user edits reach the host, and the connector's custom-view
// wrappers behave. It opens in a window of the test's own X server (Xvfb).

#include "GUIPluginConnector.h"
#include "PluginEditor.h"
#include "PluginRunner.h"
#include "VST3Plugin.h"

#include "HostContext.h"
#include "PlugFrame.h"
#include "RecordingComponentHandler.h"
#include "XvfbEnvironment.h"

#include "../support/BundleEditor.h"

#include "lib/Resources.h"
#include "lib/controls/CKnob.h"
#include "lib/controls/COptionMenu.h"
#include "lib/controls/CSegmentButton.h"
#include "lib/controls/CTextEdit.h"

#include <gtest/gtest.h>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::PluginShell;

template <class T>
std::vector<T*> controlsWithTag(VSTGUI::CViewContainer* container, int32_t tag)
{
    std::vector<T*> found;
    container->forEachChild([&](VSTGUI::CView* view) {
        if (auto* control = dynamic_cast<T*>(view); control && control->getTag() == tag)
            found.push_back(control);
        if (auto* child = dynamic_cast<VSTGUI::CViewContainer*>(view)) {
            auto deeper = controlsWithTag<T>(child, tag);
            found.insert(found.end(), deeper.begin(), deeper.end());
        }
    });
    return found;
}

class EditorShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VSTGUI::setResourceFolder(TARROW_RESOURCES_DIR);
        plugin = new VST3Plugin();
        ASSERT_EQ(plugin->initialize(&hostContext), kResultOk);
        plugin->setComponentHandler(&handler);
        ASSERT_TRUE(view.create(*plugin, &frame));
        // The attached IPlugView is cast down through CPluginView to the shell's PluginEditor, so
        // every test relies on create() having built a PluginEditor; the casts check nothing at
        // run time.
        editor = static_cast<PluginEditor*>(static_cast<CPluginView*>(view.get()));
        const uint32_t parent = display.createTopLevel(741, 700);
        ASSERT_EQ(
            view.attach(reinterpret_cast<void*>(uintptr_t{parent}), kPlatformTypeX11EmbedWindowID),
            kResultOk);
        // A non-null frame shows that attach built the VSTGUI frame; controls() searches under it,
        // so every lookup in the tests depends on this check.
        ASSERT_NE(editor->getFrame(), nullptr);
    }
    void TearDown() override
    {
        // Closing the view comes first, while the plugin and its component handler are still
        // alive; only then is the handler cleared, the plugin terminated and its reference
        // released.
        view.close();
        plugin->setComponentHandler(nullptr);
        plugin->terminate();
        plugin->release();
    }
    template <class T>
    std::vector<T*> controls(int32_t tag) const
    {
        return controlsWithTag<T>(editor->getFrame(), tag);
    }
    // Switches pages as a user pick would: the single segment button with tag 29 gets the value,
    // the editor hears it through valueChanged, and the button then tells its own listeners.
    void showPage(float page)
    {
        auto segments = controls<VSTGUI::CSegmentButton>(29);
        ASSERT_EQ(segments.size(), 1u);
        segments[0]->setValue(page);
        editor->valueChanged(segments[0]);
        segments[0]->valueChanged();
    }

    x11_test::XDisplay display;
    TarrowHost::HostContext hostContext;
    TarrowHost::RecordingComponentHandler handler;
    TarrowHost::PlugFrame frame;
    VST3Plugin* plugin = nullptr;
    TarrowTest::EditorView view;
    // The view as the shell's class, for its controls and bindings.
    PluginEditor* editor = nullptr;
};

TEST_F(EditorShellTest, HostChangesMoveTheBoundKnobAndTextField)
{
    // at(0) throws if no control carries the tag, which fails the test instead of dereferencing an
    // empty result.
    auto knob = controls<VSTGUI::CAnimKnob>(1).at(0);
    auto field = controls<VSTGUI::CTextEdit>(1).at(0);
    ASSERT_EQ(plugin->setParamNormalized(1, 0.5), kResultOk);
    EXPECT_FLOAT_EQ(knob->getValueNormalized(), 0.5f);
    // The knob holds the normalized 0.5, while the binding holds the parameter's actual value,
    // 1.125 here; the text field shows the binding's display text, not the normalized number.
    EXPECT_FLOAT_EQ(editor->findBinding(1)->value(), 1.125f);
    EXPECT_EQ(field->getText(), editor->findBinding(1)->displayText());
}

TEST_F(EditorShellTest, OneHandlerPerBoundHostParameterAndNoneForBypass)
{
    // Main page: Volume, RevTime, WetLevel, Gain, VIEW and OffOn.
    EXPECT_EQ(editor->updateHandlerCount(), 6u);
    const float before = controls<VSTGUI::CAnimKnob>(1).at(0)->getValue();
    // Parameter 131072 has no update handler, so changing it in the host must leave the tag-1 knob
    // exactly where it was.
    plugin->setParamNormalized(131072, 1.0);
    EXPECT_EQ(controls<VSTGUI::CAnimKnob>(1).at(0)->getValue(), before);
}

TEST_F(EditorShellTest, ControlsOfALaterPageFollowTheHostToo)
{
    showPage(1);
    auto menus = controls<VSTGUI::COptionMenu>(8);
    ASSERT_EQ(menus.size(), 1u);
    plugin->setParamNormalized(8, 1.0);
    // The menu's value is an item index, so the normalized 1.0 arrives as 3, not as 1.
    EXPECT_FLOAT_EQ(menus[0]->getValue(), 3.f);
}

TEST_F(EditorShellTest, AKnobEditReachesControllerKernelAndHost)
{
    auto knob = controls<VSTGUI::CAnimKnob>(2).at(0);
    knob->setValueNormalized(0.25f);
    editor->valueChanged(knob);
    // One knob edit is checked in three places: the controller's normalized value, the kernel
    // parameter's value and the calls recorded by the host's handler.
    EXPECT_DOUBLE_EQ(plugin->getParamNormalized(2), 0.25);
    EXPECT_FLOAT_EQ(plugin->kernel()->findParameterById(2)->value(), 0.25f);
    // Not inside a drag: the edit is a gesture of its own.
    using Call = TarrowHost::RecordingComponentHandler::Call;
    const auto& edits = handler.edits();
    ASSERT_EQ(edits.size(), 3u);
    EXPECT_EQ(edits[0].call, Call::BeginEdit);
    EXPECT_EQ(edits[1].call, Call::PerformEdit);
    EXPECT_EQ(edits[2].call, Call::EndEdit);
    for (const auto& edit : edits) EXPECT_EQ(edit.id, 2u);
    EXPECT_DOUBLE_EQ(edits[1].value, 0.25);
}

TEST_F(EditorShellTest, ResizeWindowTruncatesToWholePixels)
{
    // 481.65 is cut to 481 rather than rounded to 482, and the 5, 5 offset does not reach the
    // reported rect, whose left and top stay 0; the host frame is asked for the same 481.
    EXPECT_TRUE(editor->resizeWindow(5, 5, 481.65, 455.0));
    ViewRect size;
    editor->getSize(&size);
    EXPECT_EQ(size.left, 0);
    EXPECT_EQ(size.top, 0);
    EXPECT_EQ(size.right, 481);
    EXPECT_EQ(size.bottom, 455);
    EXPECT_EQ(frame.resizes().back().right, 481);
}

// A kernel that records what the editor's connector tells it.
class RecordingKernel : public PluginBase {
public:
    // The audio and parameter callbacks do nothing; only the two editor-facing callbacks record
    // what they receive.
    bool processFrame(AudioFrameInfo&) override { return true; }
    bool setParameterValue(int32_t, double, ParameterChangeInfo&) override { return false; }
    bool setNormalizedParameterValue(int32_t, double, ParameterChangeInfo&) override
    {
        return false;
    }
    bool parameterUpdated(int32_t, double, ParameterChangeInfo&) override { return false; }
    bool beginBlock(AudioBlockInfo&) override { return true; }
    bool endBlock(AudioBlockInfo&) override { return true; }
    bool handleEditorMessage(KernelMessage& message) override
    {
        kinds.push_back(message.kind);
        lastData = message.inData;
        lastText = message.inText;
        return true;
    }
    bool editorParameterChanged(int32_t id, double actual) override
    {
        changes.emplace_back(id, actual);
        return false;
    }
    std::vector<uint32_t> kinds;
    void* lastData = nullptr;
    std::string lastText;
    std::vector<std::pair<int32_t, double>> changes;
};

// Counts refreshView calls, so a test can tell whether a wrapper still forwards to the view behind
// it.
struct CountingView : ICustomView {
    void refreshView() override { ++refreshes; }
    int refreshes = 0;
};

TEST(GUIPluginConnectorTest, WrapsCustomViewsByNameAndEmptiesThemOnClose)
{
    // The runner owns the kernel through its unique_ptr; the raw pointer and the reference are
    // kept only to read the records afterwards.
    auto* recording = new RecordingKernel;
    PluginRunner runner{std::unique_ptr<PluginBase>(recording)};
    RecordingKernel& kernel = *recording;
    GUIPluginConnector connector(&runner, nullptr);
    CountingView first, second;
    EXPECT_TRUE(connector.attachCustomView("Wave", &first));
    // A second attach under the same name puts the new view into the same wrapper; each attach
    // sends message kind 3 with the wrapper as data and the name as text.
    EXPECT_TRUE(connector.attachCustomView("Wave", &second));
    CustomViewController* wrapper = connector.findCustomView("Wave");
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->getView(), &second);
    EXPECT_EQ(kernel.kinds, (std::vector<uint32_t>{3, 3}));
    EXPECT_EQ(kernel.lastData, static_cast<ICustomView*>(wrapper));
    EXPECT_EQ(kernel.lastText, "Wave");

    // Detaching a view that is no longer wrapped returns false and sends the kernel nothing, so
    // the count stays at two.
    EXPECT_FALSE(connector.detachCustomView(&first));
    EXPECT_EQ(kernel.kinds.size(), 2u);

    // After the closing notice the wrapper is still found by name but forwards nothing, and the
    // kernel's last message is kind 1.
    EXPECT_TRUE(connector.notifyEditorClosing());
    wrapper->refreshView();
    EXPECT_EQ(second.refreshes, 0);
    EXPECT_EQ(connector.findCustomView("Wave"), wrapper);
    EXPECT_EQ(kernel.kinds.back(), 1u);
}

TEST(GUIPluginConnectorTest, WithoutKernelOrShellReportsFalseAndZero)
{
    // With no runner and no shell, attach reports false yet still leaves a wrapper under the name;
    // queries give 0.0, and reporting a change must simply return.
    GUIPluginConnector connector(nullptr, nullptr);
    CountingView view;
    EXPECT_FALSE(connector.attachCustomView("Knob", &view));
    EXPECT_NE(connector.findCustomView("Knob"), nullptr);
    EXPECT_FALSE(connector.notifyEditorOpened());
    EXPECT_FALSE(connector.notifyEditorTick());
    EXPECT_EQ(connector.queryNormalizedValue(1), 0.0);
    EXPECT_EQ(connector.queryActualValue(1), 0.0);
    connector.reportControlChange(1, 0.5, 0.5);
}

TEST(GUIPluginConnectorTest, KeepsEveryNormalizedValueSentToTheHostInRange)
{
    TarrowHost::HostContext hostContext;
    TarrowHost::RecordingComponentHandler handler;
    auto* plugin = new VST3Plugin();
    ASSERT_EQ(plugin->initialize(&hostContext), kResultOk);
    plugin->setComponentHandler(&handler);
    GUIPluginConnector* connector = plugin->editorConnector();
    ASSERT_NE(connector, nullptr);
    // Normalized values outside 0..1 are clamped, 2.714 to 1.0 and -0.3 to 0.0, and the NaN change
    // records nothing, so the handler sees exactly two edits.
    connector->reportControlChange(1, 5.0, 2.714);
    connector->reportControlChange(1, -1.0, -0.3);
    connector->reportControlChange(1, 0.0, std::nan(""));
    ASSERT_EQ(handler.edits().size(), 2u);
    EXPECT_EQ(handler.edits()[0].value, 1.0);
    EXPECT_EQ(handler.edits()[1].value, 0.0);
    // An id with no parameter gives 0.0 rather than failing.
    EXPECT_EQ(connector->queryNormalizedValue(0x12345), 0.0);
    // The actual value is read back from the plugin, not taken from the last reported actual value
    // of -0.3.
    EXPECT_DOUBLE_EQ(connector->queryActualValue(1), 0.25);
    plugin->setComponentHandler(nullptr);
    plugin->terminate();
    plugin->release();
}

}  // namespace
