// The Windows module's editor view, loaded through the bundle's VST 3
// interface, in a host window under Wine (in the test's own Xvfb): it takes
// only live "HWND" parents, opens as a child window at the editor's size, follows
// the window's DPI, leaves no window, timer or GDI/USER object behind after
// many openings, and at the module's exit unregisters its window classes.

#include "LoadedPlugin.h"

#include "../support/BundleEditor.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <windows.h>

#include "../support/Win32TestWindow.h"

#include <cwchar>
#include <vector>

namespace TarrowTest {
namespace {

// The host's side of the view: records what the view asks for.
class RecordingPlugFrame : public IPlugFrame {
public:
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* newSize) override
    {
        resizes.push_back(*newSize);
        return view->onSize(newSize);
    }
    tresult PLUGIN_API queryInterface(const TUID interfaceId, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(interfaceId, IPlugFrame::iid) ||
            FUnknownPrivate::iidEqual(interfaceId, FUnknown::iid)) {
            *obj = this;
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    std::vector<ViewRect> resizes;
};

HWND createHostWindow() { return createTestHostWindow(900, 800); }

void runMessages(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    } while (GetTickCount() - start < milliseconds);
}

std::vector<HWND> childWindows(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

// A window class of the plug-in module: its base name and the module handle.
std::wstring moduleClassName(void* module, const wchar_t* baseName)
{
    wchar_t suffix[32];
    std::swprintf(suffix, 32, L".%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(module)));
    return std::wstring(baseName) + suffix;
}

bool classRegistered(void* module, const wchar_t* baseName)
{
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    return GetClassInfoExW(static_cast<HMODULE>(module), moduleClassName(module, baseName).c_str(),
                           &info) != FALSE;
}

class EditorWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(bundle.load(bundlePath(), error)) << error;
        host = createHostWindow();
        ASSERT_NE(host, nullptr);
        ASSERT_TRUE(view.create(*bundle.controller(), &plugFrame));
    }
    void TearDown() override
    {
        view.close();
        if (host) DestroyWindow(host);
        runMessages(0);
        bundle.unload();
    }

    HWND runLoopWindow() const
    {
        return FindWindowExW(HWND_MESSAGE, nullptr,
                             moduleClassName(bundle.module().handle(), L"TarrowRunLoop").c_str(),
                             nullptr);
    }

    BundleInstance bundle;
    RecordingPlugFrame plugFrame;
    HWND host = nullptr;
    EditorView view;
};

TEST_F(EditorWindowsTest, TakesOnlyAnHwndParentType)
{
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    for (const char* other : {kPlatformTypeX11EmbedWindowID, kPlatformTypeNSView, "hwnd", ""})
        EXPECT_EQ(view->isPlatformTypeSupported(other), kInvalidArgument) << other;
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kInvalidArgument);
}

// Anything but a live HWND is refused before anything is opened: no child
// window, no timer window, no size asked of the host. The same view then
// opens in a usable window.
TEST_F(EditorWindowsTest, RefusesAParentItCannotEmbedIn)
{
    HWND gone = createHostWindow();
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    struct Case {
        const char* what;
        void* parent;
        FIDString type;
    };
    const Case cases[] = {
        {"no parent", nullptr, kPlatformTypeHWND},
        {"a destroyed window", gone, kPlatformTypeHWND},
        {"an X11 window type", host, kPlatformTypeX11EmbedWindowID},
        {"an NSView type", host, kPlatformTypeNSView},
        {"the type in other case", host, "hwnd"},
        {"no type", host, nullptr},
    };
    const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (const Case& c : cases) {
        EXPECT_EQ(view.attach(c.parent, c.type), kResultFalse) << c.what;
        EXPECT_TRUE(childWindows(host).empty()) << c.what;
        EXPECT_EQ(runLoopWindow(), nullptr) << c.what;
        EXPECT_TRUE(plugFrame.resizes.empty()) << c.what;
        EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects) << c.what;
    }
    ASSERT_EQ(view.attach(host, kPlatformTypeHWND), kResultOk);
    EXPECT_EQ(childWindows(host).size(), 1u);
    EXPECT_EQ(view.remove(), kResultOk);
}

TEST_F(EditorWindowsTest, OpensAsAChildWindowAtTheEditorSizeAndClosesWithoutTrace)
{
    ASSERT_EQ(view.attach(host, kPlatformTypeHWND), kResultOk);
    const std::vector<HWND> children = childWindows(host);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(GetWindowLongPtrW(children[0], GWL_STYLE) & WS_CHILD);
    // Xvfb's screen is at 96 DPI: the editor opens at its own size.
    RECT client;
    GetClientRect(children[0], &client);
    EXPECT_EQ(client.right, 741);
    EXPECT_EQ(client.bottom, 700);
    ASSERT_EQ(plugFrame.resizes.size(), 1u);
    EXPECT_EQ(plugFrame.resizes[0].getWidth(), 741);
    EXPECT_EQ(plugFrame.resizes[0].getHeight(), 700);
    // The refresh timer runs on this thread's message loop, and draws.
    EXPECT_NE(runLoopWindow(), nullptr);
    runMessages(200);

    EXPECT_EQ(view.remove(), kResultOk);
    EXPECT_TRUE(childWindows(host).empty());
    EXPECT_EQ(runLoopWindow(), nullptr);
}

TEST_F(EditorWindowsTest, FollowsTheWindowsDpiUnlessTheHostGivesAScale)
{
    ASSERT_EQ(view.attach(host, kPlatformTypeHWND), kResultOk);
    ASSERT_EQ(childWindows(host).size(), 1u);
    HWND child = childWindows(host)[0];
    RECT suggested{0, 0, 900, 800};
    SendMessageW(child, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    ASSERT_FALSE(plugFrame.resizes.empty());
    EXPECT_EQ(plugFrame.resizes.back().getWidth(), 1111);
    EXPECT_EQ(plugFrame.resizes.back().getHeight(), 1050);
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 1111);

    // Once the host has said, its scale rules.
    IPlugViewContentScaleSupport* scaling = nullptr;
    ASSERT_EQ(
        view->queryInterface(IPlugViewContentScaleSupport::iid, reinterpret_cast<void**>(&scaling)),
        kResultOk);
    EXPECT_EQ(scaling->setContentScaleFactor(1.25f), kResultTrue);
    scaling->release();
    EXPECT_EQ(plugFrame.resizes.back().getWidth(), 926);
    SendMessageW(child, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(plugFrame.resizes.back().getWidth(), 926);
    view.remove();
}

TEST_F(EditorWindowsTest, AttachingAndRemovingManyTimesLeaksNothing)
{
    auto cycle = [&] {
        ASSERT_EQ(view.attach(host, kPlatformTypeHWND), kResultOk);
        runMessages(60);
        ASSERT_EQ(view.remove(), kResultOk);
        runMessages(0);
    };
    cycle();
    const DWORD gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int round = 0; round < 20; ++round) cycle();
    EXPECT_TRUE(childWindows(host).empty());
    EXPECT_EQ(runLoopWindow(), nullptr) << "a timer is left";
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiObjects);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userObjects);
}

TEST_F(EditorWindowsTest, TheModulesExitUnregistersItsWindowClasses)
{
    TarrowHost::PluginModule& module = bundle.module();
    auto initDll = reinterpret_cast<bool (*)()>(module.symbol("InitDll"));
    auto exitDll = reinterpret_cast<bool (*)()>(module.symbol("ExitDll"));
    ASSERT_NE(initDll, nullptr);
    ASSERT_NE(exitDll, nullptr);
    ASSERT_EQ(view.attach(host, kPlatformTypeHWND), kResultOk);
    runMessages(60);
    view.close();
    bundle.destroyInstance();
    EXPECT_TRUE(classRegistered(module.handle(), L"TarrowFrame"));

    // The loader entered once; an exit that does not balance it keeps them.
    ASSERT_TRUE(initDll());
    EXPECT_TRUE(exitDll());
    EXPECT_TRUE(classRegistered(module.handle(), L"TarrowFrame"));
    EXPECT_TRUE(exitDll());
    EXPECT_FALSE(classRegistered(module.handle(), L"TarrowFrame"));
    EXPECT_FALSE(classRegistered(module.handle(), L"TarrowRunLoop"));
    // Balanced again for the loader's own exit.
    ASSERT_TRUE(initDll());
}

}  // namespace
}  // namespace TarrowTest
