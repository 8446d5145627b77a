// The editor as a host sees it: created, attached, sized and removed through
// the real bundle's IPlugView, with the test host's frame and run loop, in
// real X windows of the test's own X server (Xvfb).

#include "LoadedPlugin.h"

#include "../support/BundleEditor.h"

#include "PlugFrame.h"
#include "XvfbEnvironment.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>

namespace TarrowTest {
namespace {

class EditorBundleTest : public PluginTest {
protected:
    void SetUp() override
    {
        PluginTest::SetUp();
        hostWindow = display.createTopLevel(741, 700);
    }
    void TearDown() override
    {
        view.close();
        PluginTest::TearDown();
    }
    void createEditor() { ASSERT_TRUE(view.create(*plugin->controller(), &frame)); }
    void attach()
    {
        ASSERT_EQ(view.attach(parentWindow(), kPlatformTypeX11EmbedWindowID), kResultOk);
    }
    void remove() { ASSERT_EQ(view.remove(), kResultOk); }
    void* parentWindow() const { return reinterpret_cast<void*>(uintptr_t{hostWindow}); }
    // The editor's window maps itself after two ticks of a short timer when
    // no embedder does it (none here); after that only its refresh timer
    // stays registered, beside its X connection.
    static void letTheWindowMap(TarrowHost::PlugFrame& hostFrame) { hostFrame.advance(100); }

    x11_test::XDisplay display;
    uint32_t hostWindow = 0;
    TarrowHost::PlugFrame frame;
    EditorView view;
};

TEST_F(EditorBundleTest, CreateViewGivesTheEditorOnlyForItsExactName)
{
    const std::pair<const char*, bool> cases[] = {
        {"editor", true}, {"Editor", false}, {"", false}, {"editor ", false}, {nullptr, false}};
    for (const auto& [name, expected] : cases) {
        IPlugView* created = plugin->controller()->createView(name);
        EXPECT_EQ(created != nullptr, expected) << (name ? name : "(null)");
        if (created) created->release();
    }
}

TEST_F(EditorBundleTest, AcceptsOnlyTheX11EmbeddingWindowType)
{
    createEditor();
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    for (const char* type : {kPlatformTypeHWND, "", "x11embedwindowid"})
        EXPECT_EQ(view->isPlatformTypeSupported(type), kInvalidArgument) << type;
}

// Hosts that create their window first ask getSize before attached, and a
// 0 x 0 window is refused by the X server: the size told beforehand is the
// one the editor opens at, for every stored "Scale GUI" entry.
TEST_F(EditorBundleTest, TellsItsSizeBeforeAttachingAndSizesTheHostWindowOnce)
{
    struct Case {
        const char* entry;
        double normalized;  // of the six-entry list
        int32 width, height;
    };
    const Case cases[] = {{"Normal", 0.6, 741, 700},
                          {"Tiny", 0.0, 481, 454},
                          {"Large", 0.8, 926, 875},
                          {"Giant", 1.0, 1111, 1050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        plugin->controller()->setParamNormalized(Ids::scaleGui, c.normalized);
        TarrowHost::PlugFrame hostFrame;
        EditorView fresh;
        ASSERT_TRUE(fresh.create(*plugin->controller(), &hostFrame));
        ViewRect before{1, 2, 3, 4};
        ASSERT_EQ(fresh->getSize(&before), kResultOk);
        EXPECT_EQ(before.left, 0);
        EXPECT_EQ(before.top, 0);
        EXPECT_EQ(before.right, c.width);
        EXPECT_EQ(before.bottom, c.height);
        ASSERT_EQ(fresh.attach(parentWindow(), kPlatformTypeX11EmbedWindowID), kResultOk);
        ViewRect after;
        fresh->getSize(&after);
        EXPECT_EQ(after.right, c.width);
        EXPECT_EQ(after.bottom, c.height);
        ASSERT_EQ(hostFrame.resizes().size(), 1u);
        EXPECT_EQ(hostFrame.resizes()[0].right, c.width);
        EXPECT_EQ(hostFrame.resizes()[0].bottom, c.height);
    }
}

TEST_F(EditorBundleTest, PinsEveryProposedSizeToItsOwn)
{
    createEditor();
    EXPECT_EQ(view->getSize(nullptr), kInvalidArgument);
    attach();
    EXPECT_EQ(view->canResize(), kResultTrue);
    ViewRect proposed{10, 20, 900, 900};
    EXPECT_EQ(view->checkSizeConstraint(&proposed), kResultFalse);
    EXPECT_EQ(proposed.left, 10);
    EXPECT_EQ(proposed.top, 20);
    EXPECT_EQ(proposed.right, 741);
    EXPECT_EQ(proposed.bottom, 700);
}

TEST_F(EditorBundleTest, TheStoredScaleHoldsWithTheSizeMenuShown)
{
    // "Large" (index 4 of 6) and the Options page, where the size menu lives.
    plugin->controller()->setParamNormalized(Ids::scaleGui, 0.8);
    plugin->controller()->setParamNormalized(Ids::view, 0.5);
    createEditor();
    attach();
    ViewRect size;
    view->getSize(&size);
    EXPECT_EQ(size.right, 926);
    EXPECT_EQ(size.bottom, 875);
    ASSERT_FALSE(frame.resizes().empty());
    EXPECT_EQ(frame.resizes().back().right, 926);
}

// Automation or a loaded state changing "Scale GUI" while the editor is open
// rescales it and asks the host for the new size, as a pick from its own
// menu does.
TEST_F(EditorBundleTest, AHostChangeOfTheScaleResizesTheOpenEditor)
{
    plugin->controller()->setParamNormalized(Ids::scaleGui, 1.0);  // Giant
    auto giantState = TarrowHost::emptyStream();
    ASSERT_EQ(plugin->component()->getState(giantState), kResultOk);
    plugin->controller()->setParamNormalized(Ids::scaleGui, 0.6);  // Normal
    createEditor();
    attach();
    struct Case {
        const char* change;
        std::function<void()> apply;
        int32 width, height;
    };
    const Case cases[] = {
        {"automation to Tiny",
         [&] { plugin->controller()->setParamNormalized(Ids::scaleGui, 0.0); }, 481, 454},
        {"a loaded state at Giant",
         [&] {
             giantState->seek(0, IBStream::kIBSeekSet, nullptr);
             ASSERT_EQ(plugin->controller()->setComponentState(giantState), kResultOk);
         },
         1111, 1050},
        {"automation to Normal",
         [&] { plugin->controller()->setParamNormalized(Ids::scaleGui, 0.6); }, 741, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const size_t resizesBefore = frame.resizes().size();
        c.apply();
        ASSERT_EQ(frame.resizes().size(), resizesBefore + 1);
        EXPECT_EQ(frame.resizes().back().right, c.width);
        EXPECT_EQ(frame.resizes().back().bottom, c.height);
        ViewRect size;
        view->getSize(&size);
        EXPECT_EQ(size.right, c.width);
        EXPECT_EQ(size.bottom, c.height);
    }
}

// HiDPI: the host's content scale multiplies the "Scale GUI" factor, before
// and after attaching; factors outside 1..4 are refused and change nothing.
TEST_F(EditorBundleTest, TheContentScaleMultipliesTheScaleSetting)
{
    createEditor();
    FUnknownPtr<IPlugViewContentScaleSupport> scaling(view.get());
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(2.f), kResultTrue);
    ViewRect size;
    view->getSize(&size);
    EXPECT_EQ(size.right, 1482);
    EXPECT_EQ(size.bottom, 1400);
    attach();
    ASSERT_EQ(frame.resizes().size(), 1u);
    EXPECT_EQ(frame.resizes()[0].right, 1482);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float factor;
        double scaleGui;  // normalized "Scale GUI"
        tresult result;
        int32 width, height;  // afterwards
    };
    const Case cases[] = {
        {1.f, 0.6, kResultTrue, 741, 700},          {1.5f, 0.6, kResultTrue, 1111, 1050},
        {0.5f, 0.6, kResultFalse, 1111, 1050},      {4.5f, 0.6, kResultFalse, 1111, 1050},
        {nan, 0.6, kResultFalse, 1111, 1050},       {infinity, 0.6, kResultFalse, 1111, 1050},
        {-infinity, 0.6, kResultFalse, 1111, 1050}, {4.f, 0.6, kResultTrue, 2964, 2800},
        {2.f, 0.0, kResultTrue, 963, 909},          {1.f, 0.6, kResultTrue, 741, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        plugin->controller()->setParamNormalized(Ids::scaleGui, c.scaleGui);
        const size_t resizesBefore = frame.resizes().size();
        EXPECT_EQ(scaling->setContentScaleFactor(c.factor), c.result);
        if (c.result != kResultTrue) {
            EXPECT_EQ(frame.resizes().size(), resizesBefore);
        }
        view->getSize(&size);
        EXPECT_EQ(size.right, c.width);
        EXPECT_EQ(size.bottom, c.height);
        ASSERT_FALSE(frame.resizes().empty());
        EXPECT_EQ(frame.resizes().back().right, c.width);
        EXPECT_EQ(frame.resizes().back().bottom, c.height);
    }
}

TEST_F(EditorBundleTest, RunsOnTheHostRunLoopOnlyWhileAttached)
{
    createEditor();
    attach();
    letTheWindowMap(frame);
    EXPECT_EQ(frame.timerCount(), 1u);
    EXPECT_EQ(frame.eventHandlerCount(), 1u);
    frame.advance(400);
    remove();
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_EQ(frame.referenceCount(), 1u);
}

TEST_F(EditorBundleTest, AttachAndRemoveFiftyTimes)
{
    createEditor();
    for (int round = 0; round < 50; ++round) {
        attach();
        frame.advance(60);
        plugin->controller()->setParamNormalized(Ids::revTime, (round % 10) / 10.0);
        remove();
    }
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_TRUE(display.children(hostWindow).empty());
    EXPECT_EQ(frame.resizes().size(), 50u);
    EXPECT_EQ(frame.referenceCount(), 1u);
}

// Two instances with their editors open in windows of their own, each frame
// offering its own run loop: closing one must leave the other's timer where
// it was, and the first frame with nothing registered.
TEST_F(EditorBundleTest, TwoOpenEditorsKeepToTheirOwnRunLoops)
{
    std::string error;
    // Declared first so that it outlives the instance, which terminates
    // against it when destroyed.
    TarrowHost::HostContext otherContext;
    auto other = TarrowHost::PluginInstance::create(*module->factory(), 0, error);
    ASSERT_NE(other, nullptr) << error;
    ASSERT_EQ(other->initialize(&otherContext), kResultOk);
    TarrowHost::PlugFrame otherFrame;
    EditorView otherView;
    ASSERT_TRUE(otherView.create(*other->controller(), &otherFrame));

    createEditor();
    attach();
    const uint32_t otherWindow = display.createTopLevel(741, 700);
    ASSERT_EQ(otherView.attach(reinterpret_cast<void*>(uintptr_t{otherWindow}),
                               kPlatformTypeX11EmbedWindowID),
              kResultOk);
    letTheWindowMap(frame);
    letTheWindowMap(otherFrame);
    EXPECT_EQ(frame.timerCount(), 1u);
    EXPECT_EQ(otherFrame.timerCount(), 1u);

    remove();
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_EQ(otherFrame.timerCount(), 1u);
    EXPECT_EQ(otherFrame.eventHandlerCount(), 1u);
    otherFrame.advance(200);  // the survivor still ticks
    other->controller()->setParamNormalized(Ids::revTime, 0.3);
    otherFrame.advance(100);

    attach();  // reopened while the other stays open
    letTheWindowMap(frame);
    EXPECT_EQ(frame.timerCount(), 1u);
    EXPECT_EQ(otherView.remove(), kResultOk);
    EXPECT_EQ(otherFrame.timerCount(), 0u);
    EXPECT_EQ(otherFrame.eventHandlerCount(), 0u);
    EXPECT_EQ(frame.timerCount(), 1u);
    otherView.close();
    EXPECT_EQ(otherFrame.referenceCount(), 1u);
}

TEST_F(EditorBundleTest, ReleasingAnAttachedEditorClosesIt)
{
    createEditor();
    attach();
    view.take()->release();
    EXPECT_EQ(frame.timerCount(), 0u);
    EXPECT_EQ(frame.eventHandlerCount(), 0u);
    EXPECT_TRUE(display.children(hostWindow).empty());
}

size_t openDescriptorCount()
{
    const std::filesystem::directory_iterator entries("/proc/self/fd");
    return static_cast<size_t>(std::distance(begin(entries), end(entries)));
}

// A parent the editor cannot live in is refused before anything is opened:
// no window (in the parent or on the root), no X connection, nothing
// registered with the host's run loop, no size asked of the host. The same
// view then opens in a usable window.
TEST_F(EditorBundleTest, RefusesAParentItCannotEmbedIn)
{
    createEditor();
    const uint32_t gone = display.createTopLevel(100, 100);
    xcb_destroy_window(display.connection(), gone);
    // Window attributes exist for windows only; a pixmap has a geometry too.
    const uint32_t pixmap = xcb_generate_id(display.connection());
    xcb_create_pixmap(display.connection(), 24, pixmap, hostWindow, 16, 16);
    display.sync();
    auto asParent = [](uint32_t window) { return reinterpret_cast<void*>(uintptr_t{window}); };
    struct Case {
        const char* what;
        void* parent;
        FIDString type;
    };
    const Case cases[] = {
        {"no parent", nullptr, kPlatformTypeX11EmbedWindowID},
        {"a destroyed window", asParent(gone), kPlatformTypeX11EmbedWindowID},
        {"a pixmap", asParent(pixmap), kPlatformTypeX11EmbedWindowID},
        {"an HWND type", parentWindow(), kPlatformTypeHWND},
        {"an NSView type", parentWindow(), kPlatformTypeNSView},
        {"the type in other case", parentWindow(), "x11embedwindowid"},
        {"no type", parentWindow(), nullptr},
    };
    const size_t descriptors = openDescriptorCount();
    const std::vector<uint32_t> topLevels = display.children(display.root());
    for (const Case& c : cases) {
        EXPECT_EQ(view->attached(c.parent, c.type), kResultFalse) << c.what;
        EXPECT_EQ(frame.timerCount(), 0u) << c.what;
        EXPECT_EQ(frame.eventHandlerCount(), 0u) << c.what;
        EXPECT_TRUE(frame.resizes().empty()) << c.what;
        EXPECT_EQ(openDescriptorCount(), descriptors) << c.what;
        EXPECT_TRUE(display.children(hostWindow).empty()) << c.what;
        EXPECT_EQ(display.children(display.root()), topLevels) << c.what;
    }
    xcb_free_pixmap(display.connection(), pixmap);
    attach();
    EXPECT_EQ(display.children(hostWindow).size(), 1u);
    EXPECT_EQ(frame.resizes().size(), 1u);
}

}  // namespace
}  // namespace TarrowTest
