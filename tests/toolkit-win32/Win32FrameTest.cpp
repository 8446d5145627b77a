// The Windows window of a frame under Wine (in the test's own Xvfb): input
// messages sent to the child window reach the views translated as on X11,
// drawing touches only what was invalidated and survives a lost device, the
// keyboard focus is taken only on request and given back, timers fire on
// the GUI thread, and closing frames leaves no window, timer or class.

#include "lib/platform/win32/Win32Frame.h"
#include "lib/platform/win32/Win32Keyboard.h"
#include "lib/platform/win32/Win32Platform.h"
#include "lib/platform/win32/Win32RunLoop.h"
#include "lib/platform/win32/Win32WindowClass.h"
#include "vstgui.h"

#include <d2d1.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "../support/Win32TestWindow.h"

#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

std::string describe(const CPoint& where, const CButtonState& buttons)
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

// Writes down every mouse and key event it receives, in its own coordinates.
class RecordingView : public CView {
public:
    explicit RecordingView(const CRect& size) : CView(size) { setWantsFocus(true); }

    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("down " + describe(where, buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("up " + describe(where, buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override
    {
        events.push_back("moved " + describe(where, buttons));
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseEntered(CPoint&, const CButtonState&) override
    {
        events.push_back("entered");
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseExited(CPoint&, const CButtonState&) override
    {
        events.push_back("exited");
        return kMouseEventHandled;
    }
    bool onWheel(const CPoint& where, const CMouseWheelAxis& axis, const float& distance,
                 const CButtonState&) override
    {
        events.push_back(std::string("wheel ") + (axis == kMouseWheelAxisY ? "y " : "x ") +
                         (distance > 0 ? "+" : "-") + " at " + describe(where, 0));
        return true;
    }
    int32_t onKeyDown(VstKeyCode& code) override
    {
        keys.push_back(code);
        return 1;
    }
    int32_t onKeyUp(VstKeyCode& code) override
    {
        keyUps.push_back(code);
        return 1;
    }
    void draw(CDrawContext* context) override
    {
        ++draws;
        context->setFillColor(CColor(200, 40, 40));
        context->drawRect(getViewSize(), kDrawFilled);
    }

    std::vector<std::string> events;
    std::vector<VstKeyCode> keys;
    std::vector<VstKeyCode> keyUps;
    int draws = 0;
};

HWND createHostWindow() { return createTestHostWindow(600, 500); }

void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int childWindowCount(HWND parent)
{
    int count = 0;
    EnumChildWindows(
        parent,
        [](HWND, LPARAM counter) -> BOOL {
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

LPARAM atScreen(HWND window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(window, &point);
    return MAKELPARAM(point.x, point.y);
}

class Win32FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        installWin32Platform();
        host = createHostWindow();
        ASSERT_NE(host, nullptr);
        frame = new CFrame(CRect(0, 0, 300, 200), nullptr);
        view = new RecordingView(CRect(0, 0, 300, 200));
        frame->addView(view);
        ASSERT_TRUE(frame->open(host, PlatformType::kHWND));
        window = getWin32Frame(frame);
        ASSERT_NE(window, nullptr);
        child = window->getWindow();
        pumpMessages();
    }
    void TearDown() override
    {
        if (frame) frame->close();
        if (host) DestroyWindow(host);
        pumpMessages();
    }

    HWND host = nullptr;
    CFrame* frame = nullptr;
    RecordingView* view = nullptr;
    Win32PlatformFrame* window = nullptr;
    HWND child = nullptr;
};

TEST_F(Win32FrameTest, OpensAsAVisibleChildOfTheHostWindowAtTheFrameSize)
{
    EXPECT_EQ(GetParent(child), host);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(child));
    RECT client;
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);

    frame->setSize(420, 250);
    GetClientRect(child, &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 250);
}

TEST_F(Win32FrameTest, RefusesAParentThatIsNoWindow)
{
    auto* orphan = new CFrame(CRect(0, 0, 10, 10), nullptr);
    EXPECT_FALSE(orphan->open(reinterpret_cast<void*>(0x1234), PlatformType::kHWND));
    orphan->forget();
}

TEST_F(Win32FrameTest, ButtonsAndDoubleClicksReachTheViewAndADragKeepsTheMouse)
{
    SendMessageW(child, WM_MOUSEMOVE, 0, at(10, 20));
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, at(10, 20));
    EXPECT_EQ(GetCapture(), child);
    // Captured: a move outside the window still goes to the view.
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, at(-15, 260));
    SendMessageW(child, WM_LBUTTONUP, 0, at(-15, 260));
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageW(child, WM_MOUSEMOVE, 0, at(30, 40));
    SendMessageW(child, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, at(30, 40));
    SendMessageW(child, WM_RBUTTONUP, 0, at(30, 40));
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(30, 40));
    SendMessageW(child, WM_LBUTTONUP, 0, at(30, 40));
    SendMessageW(child, WM_LBUTTONDBLCLK, MK_LBUTTON, at(30, 40));
    SendMessageW(child, WM_LBUTTONUP, 0, at(30, 40));

    // The move that enters the view reaches it as the entering.
    const std::vector<std::string> expected = {
        "entered",
        "down 10,20 L shift",
        "moved -15,260 L",
        "up -15,260 L",
        "exited",
        "entered",
        "down 30,40 R ctrl",
        "up 30,40 R",
        "down 30,40 L",
        "up 30,40 L",
        "down 30,40 L double",
        "up 30,40 L",
    };
    EXPECT_EQ(view->events, expected);
}

TEST_F(Win32FrameTest, LosingTheMouseMidDragEndsTheDrag)
{
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 60));
    ASSERT_EQ(GetCapture(), child);
    SetCapture(host);
    ASSERT_FALSE(view->events.empty());
    EXPECT_EQ(view->events.back(), "up 50,60 L");
}

TEST_F(Win32FrameTest, LeavingTheWindowReachesTheViewUnlessAButtonIsHeld)
{
    SendMessageW(child, WM_MOUSEMOVE, 0, at(5, 5));
    SendMessageW(child, WM_MOUSELEAVE, 0, 0);
    SendMessageW(child, WM_MOUSEMOVE, 0, at(5, 5));
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
    SendMessageW(child, WM_MOUSELEAVE, 0, 0);
    const std::vector<std::string> expected = {"entered", "exited", "entered", "down 5,5 L"};
    EXPECT_EQ(view->events, expected);
}

TEST_F(Win32FrameTest, WheelsTurnOnBothAxesAtTheClientPoint)
{
    struct Case {
        UINT message;
        short delta;
        const char* expected;
    };
    const Case cases[] = {
        {WM_MOUSEWHEEL, WHEEL_DELTA, "wheel y + at 40,50"},
        {WM_MOUSEWHEEL, -WHEEL_DELTA, "wheel y - at 40,50"},
        // Windows counts right as positive, the toolkit (like X11) left.
        {WM_MOUSEHWHEEL, WHEEL_DELTA, "wheel x - at 40,50"},
        {WM_MOUSEHWHEEL, -WHEEL_DELTA, "wheel x + at 40,50"},
    };
    for (const Case& c : cases) {
        view->events.clear();
        SendMessageW(child, c.message, MAKEWPARAM(0, static_cast<WORD>(c.delta)),
                     atScreen(child, 40, 50));
        ASSERT_FALSE(view->events.empty());
        EXPECT_EQ(view->events.back(), c.expected) << c.message << " " << c.delta;
    }
}

TEST(Win32KeyboardTest, KeysMapAsOnX11)
{
    struct Case {
        uint32_t virtualKey;
        bool extended;
        uint8_t modifiers;
        int32_t character;
        uint8_t virt;
    };
    const Case named[] = {
        {VK_RETURN, false, 0, 0, VKEY_RETURN},
        {VK_RETURN, true, 0, 0, VKEY_ENTER},
        {VK_SPACE, false, MODIFIER_SHIFT, ' ', VKEY_SPACE},
        {VK_BACK, false, 0, 0, VKEY_BACK},
        {VK_ESCAPE, false, 0, 0, VKEY_ESCAPE},
        {VK_PRIOR, false, 0, 0, VKEY_PAGEUP},
        {VK_NEXT, false, 0, 0, VKEY_PAGEDOWN},
        {VK_DELETE, true, MODIFIER_CONTROL, 0, VKEY_DELETE},
        {'A', false, 0, 0, 0},
        {VK_SHIFT, false, MODIFIER_SHIFT, 0, 0},
    };
    for (const Case& c : named) {
        const VstKeyCode code = keyCodeForVirtualKey(c.virtualKey, c.extended, c.modifiers);
        EXPECT_EQ(code.character, c.character) << c.virtualKey;
        EXPECT_EQ(code.virt, c.virt) << c.virtualKey;
        EXPECT_EQ(code.modifier, c.virt ? c.modifiers : 0) << c.virtualKey;
    }
    const Case chords[] = {
        {'C', false, MODIFIER_CONTROL, 'c', 0},
        {'C', false, MODIFIER_CONTROL | MODIFIER_SHIFT, 'C', 0},
        {'7', false, MODIFIER_CONTROL, '7', 0},
        // AltGr (Ctrl+Alt) types characters: those come from WM_CHAR.
        {'Q', false, MODIFIER_CONTROL | MODIFIER_ALTERNATE, 0, 0},
        {'Q', false, 0, 0, 0},
        {VK_OEM_PLUS, false, MODIFIER_CONTROL, 0, 0},
    };
    for (const Case& c : chords) {
        const VstKeyCode code = keyCodeForControlChord(c.virtualKey, c.modifiers);
        EXPECT_EQ(code.character, c.character) << c.virtualKey;
        EXPECT_EQ(code.virt, 0);
    }
    EXPECT_EQ(keyCodeForCharacter(0xe9, 0).character, 0xe9);
    EXPECT_EQ(keyCodeForCharacter(0x1f600, 0).character, 0x1f600);
    for (uint32_t ignored : {0x03u, 0x0du, 0x1bu, 0x20u, 0x7fu, 0xd800u})
        EXPECT_EQ(keyCodeForCharacter(ignored, 0).character, 0) << ignored;
}

TEST_F(Win32FrameTest, TheKeyboardFocusIsTakenOnlyWhileAViewHoldsItAndGivenBack)
{
    SetFocus(host);
    ASSERT_EQ(GetFocus(), host);
    frame->setFocusView(view);
    EXPECT_EQ(GetFocus(), child);
    EXPECT_TRUE(window->hasKeyboardFocus());

    const LPARAM returnKey = 1 | (0x1c << 16);
    SendMessageW(child, WM_KEYDOWN, VK_LEFT, 1 | (0x4b << 16) | (1 << 24));
    SendMessageW(child, WM_KEYDOWN, VK_RETURN, returnKey);
    SendMessageW(child, WM_CHAR, 0x0d, returnKey);
    SendMessageW(child, WM_KEYUP, VK_RETURN, returnKey | (3u << 30));
    const LPARAM eKey = 1 | (0x12 << 16);
    SendMessageW(child, WM_KEYDOWN, 'E', eKey);
    SendMessageW(child, WM_CHAR, 0xe9, eKey);
    SendMessageW(child, WM_KEYUP, 'E', eKey | (3u << 30));
    // A character outside the BMP arrives as two UTF-16 units.
    SendMessageW(child, WM_CHAR, 0xd83d, 1);
    SendMessageW(child, WM_CHAR, 0xde00, 1);

    ASSERT_EQ(view->keys.size(), 4u);
    EXPECT_EQ(view->keys[0].virt, VKEY_LEFT);
    EXPECT_EQ(view->keys[1].virt, VKEY_RETURN);
    EXPECT_EQ(view->keys[2].character, 0xe9);
    EXPECT_EQ(view->keys[3].character, 0x1f600);
    ASSERT_EQ(view->keyUps.size(), 2u);
    EXPECT_EQ(view->keyUps[0].virt, VKEY_RETURN);
    EXPECT_EQ(view->keyUps[1].character, 0xe9);

    frame->setFocusView(nullptr);
    EXPECT_EQ(GetFocus(), host);
    EXPECT_FALSE(window->hasKeyboardFocus());
}

TEST_F(Win32FrameTest, ATextFieldHoldsTheKeyboardWhileEditingAndTakesTheTypedText)
{
    auto* field = new CTextEdit(CRect(10, 150, 110, 170), nullptr, 7, "0");
    frame->addView(field);
    SetFocus(host);
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 160));
    SendMessageW(child, WM_LBUTTONUP, 0, at(20, 160));
    ASSERT_TRUE(field->isEditingText());
    EXPECT_EQ(GetFocus(), child);
    const LPARAM backspace = 1 | (0x0e << 16);
    SendMessageW(child, WM_KEYDOWN, VK_BACK, backspace);
    for (wchar_t typed : {L'1', L'2', L'\u00e9'}) SendMessageW(child, WM_CHAR, typed, 1);
    const LPARAM returnKey = 1 | (0x1c << 16);
    SendMessageW(child, WM_KEYDOWN, VK_RETURN, returnKey);
    EXPECT_FALSE(field->isEditingText());
    EXPECT_EQ(field->getText(), "12\xC3\xA9");
    EXPECT_EQ(GetFocus(), host);
}

TEST_F(Win32FrameTest, AFocusTakenByAnotherWindowIsNotTakenBack)
{
    HWND other = CreateWindowExW(0, L"TarrowTestHost", L"other", WS_CHILD | WS_VISIBLE, 0, 300, 50,
                                 50, host, nullptr, GetModuleHandleW(nullptr), nullptr);
    frame->setFocusView(view);
    ASSERT_EQ(GetFocus(), child);
    SetFocus(other);
    frame->setFocusView(nullptr);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
}

TEST_F(Win32FrameTest, AFlushDrawsOnlyWhatWasInvalidated)
{
    frame->idle();
    pumpMessages();
    ASSERT_GT(window->drawCount(), 0u);
    const int drawsBefore = view->draws;
    frame->idle();
    EXPECT_EQ(view->draws, drawsBefore) << "nothing changed, nothing drawn";

    frame->invalidRect(CRect(10, 10, 30, 40));
    frame->invalidRect(CRect(100, 100, 120, 110));
    frame->idle();
    const std::vector<CRect> expected = {CRect(10, 10, 30, 40), CRect(100, 100, 120, 110)};
    EXPECT_EQ(window->lastDrawnRects(), expected);
    EXPECT_EQ(window->deviceLossCount(), 0u);
}

// Draws a picture: opaque blue, 20 x 10 pixels.
class PictureView : public CView {
public:
    explicit PictureView(const CRect& size) : CView(size)
    {
        PixelBuffer pixels;
        pixels.width = 20;
        pixels.height = 10;
        pixels.pixels.assign(200, 0xff0000ffu);
        picture = makeOwned<CBitmap>(pixels);
    }
    void draw(CDrawContext* context) override { context->drawBitmap(picture, getViewSize()); }
    SharedPointer<CBitmap> picture;
};

COLORREF windowPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF color = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return color;
}

TEST_F(Win32FrameTest, FillsAndPicturesReachTheWindow)
{
    frame->addView(new PictureView(CRect(200, 150, 220, 160)));
    frame->idle();
    pumpMessages();
    EXPECT_EQ(windowPixel(child, 5, 5), RGB(200, 40, 40));
    EXPECT_EQ(windowPixel(child, 210, 155), RGB(0, 0, 255));
    // Uncovered and repainted from the copy, without drawing a view.
    const int drawsBefore = view->draws;
    InvalidateRect(child, nullptr, FALSE);
    UpdateWindow(child);
    EXPECT_EQ(view->draws, drawsBefore);
    EXPECT_EQ(windowPixel(child, 210, 155), RGB(0, 0, 255));
}

TEST_F(Win32FrameTest, ALostDeviceIsMadeAgainAndEverythingRedrawn)
{
    frame->idle();
    pumpMessages();
    window->overrideNextEndDrawResult(static_cast<HRESULT>(D2DERR_RECREATE_TARGET));
    frame->invalidRect(CRect(10, 10, 20, 20));
    frame->idle();
    EXPECT_EQ(window->deviceLossCount(), 1u);
    // The window is repainted whole, from new targets.
    pumpMessages();
    const std::vector<CRect> whole = {CRect(0, 0, 300, 200)};
    EXPECT_EQ(window->lastDrawnRects(), whole);
    frame->invalidRect(CRect(1, 2, 3, 4));
    frame->idle();
    EXPECT_EQ(window->lastDrawnRects(), std::vector<CRect>{CRect(1, 2, 3, 4)});
    EXPECT_EQ(window->deviceLossCount(), 1u);
}

TEST_F(Win32FrameTest, DpiChangesAreReported)
{
    std::vector<double> reported;
    window->setDpiChangedHandler([&](double scale) { reported.push_back(scale); });
    const double initial = window->getDpiScale();
    EXPECT_GE(initial, 1.);
    RECT suggested{0, 0, 600, 500};
    SendMessageW(child, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    SendMessageW(child, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    SendMessageW(child, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(reported, (std::vector<double>{1.5, 2.}));
    EXPECT_EQ(window->getDpiScale(), 2.);
}

class CountingTimer : public ITimerHandler {
public:
    virtual ~CountingTimer() = default;
    void onTimer() override
    {
        ++fired;
        threads.push_back(GetCurrentThreadId());
    }
    int fired = 0;
    std::vector<DWORD> threads;
};

// Runs the thread's message loop until `done` or `milliseconds` passed.
template <class Predicate>
bool runMessagesUntil(Predicate done, DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pumpMessages();
    }
    return true;
}

TEST(Win32RunLoopTest, TimersFireOnTheRegisteringThreadUntilUnregistered)
{
    Win32RunLoop loop;
    CountingTimer fast, slow;
    EXPECT_FALSE(loop.registerEventHandler(0, nullptr));
    EXPECT_FALSE(loop.registerTimer(0, &fast));
    ASSERT_TRUE(loop.registerTimer(15, &fast));
    ASSERT_TRUE(loop.registerTimer(200, &slow));
    ASSERT_NE(loop.messageWindow(), nullptr);
    ASSERT_TRUE(runMessagesUntil([&] { return fast.fired >= 3; }, 3000));
    for (DWORD thread : fast.threads) EXPECT_EQ(thread, GetCurrentThreadId());

    EXPECT_TRUE(loop.unregisterTimer(&fast));
    EXPECT_FALSE(loop.unregisterTimer(&fast));
    const int firedThen = fast.fired;
    runMessagesUntil([] { return false; }, 100);
    EXPECT_EQ(fast.fired, firedThen);
    EXPECT_NE(loop.messageWindow(), nullptr) << "one timer is left";

    // The window goes with the last timer.
    EXPECT_TRUE(loop.unregisterTimer(&slow));
    EXPECT_EQ(loop.messageWindow(), nullptr);
    EXPECT_EQ(loop.timerCount(), 0u);
}

TEST(Win32RunLoopTest, AHandlerMayUnregisterItselfWhileFiring)
{
    Win32RunLoop loop;
    struct SelfRemoving : ITimerHandler {
        virtual ~SelfRemoving() = default;
        Win32RunLoop* loop = nullptr;
        int fired = 0;
        void onTimer() override
        {
            ++fired;
            loop->unregisterTimer(this);
        }
    } handler;
    handler.loop = &loop;
    ASSERT_TRUE(loop.registerTimer(10, &handler));
    ASSERT_TRUE(runMessagesUntil([&] { return handler.fired > 0; }, 3000));
    runMessagesUntil([] { return false; }, 60);
    EXPECT_EQ(handler.fired, 1);
    EXPECT_EQ(loop.messageWindow(), nullptr);
}

TEST(Win32PlatformTest, InstallingTwiceKeepsTheRunLoopAndItsTimers)
{
    installWin32Platform();
    IRunLoop* first = getRunLoop();
    CountingTimer timer;
    ASSERT_TRUE(first->registerTimer(10, &timer));
    installWin32Platform();
    EXPECT_EQ(getRunLoop(), first);
    EXPECT_TRUE(runMessagesUntil([&] { return timer.fired > 0; }, 3000));
    first->unregisterTimer(&timer);
}

// Opening and closing a frame many times leaves nothing behind, and at the
// module's exit the window classes can be unregistered (none has a window
// left) and are gone.
TEST(Win32PlatformTest, ClosedFramesLeaveNoWindowTimerOrClassBehind)
{
    installWin32Platform();
    HWND host = createHostWindow();
    ASSERT_NE(host, nullptr);
    auto openAndClose = [&] {
        auto* frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
        frame->addView(new RecordingView(CRect(0, 0, 200, 100)));
        ASSERT_TRUE(frame->open(host, PlatformType::kHWND));
        auto* timer = new CVSTGUITimer([](CVSTGUITimer*) {}, 20, true);
        frame->idle();
        pumpMessages();
        EXPECT_EQ(childWindowCount(host), 1);
        EXPECT_EQ(Win32PlatformFrame::liveDrawingObjects(), 2) << "WIC bitmap, target";
        timer->forget();
        frame->close();
        pumpMessages();
    };
    openAndClose();
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int cycle = 0; cycle < 20; ++cycle) openAndClose();
    EXPECT_EQ(childWindowCount(host), 0);
    EXPECT_EQ(Win32PlatformFrame::liveDrawingObjects(), 0);
    EXPECT_EQ(static_cast<Win32RunLoop*>(getRunLoop())->timerCount(), 0u);
    EXPECT_EQ(static_cast<Win32RunLoop*>(getRunLoop())->messageWindow(), nullptr);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore);
    DestroyWindow(host);

    const std::wstring frameClass = moduleWindowClassName(L"TarrowFrame");
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(toolkitModule(), frameClass.c_str(), &info));
    EXPECT_TRUE(shutdownWin32Platform());
    EXPECT_FALSE(GetClassInfoExW(toolkitModule(), frameClass.c_str(), &info));
    EXPECT_FALSE(
        GetClassInfoExW(toolkitModule(), moduleWindowClassName(L"TarrowRunLoop").c_str(), &info));
    // Opening again registers the class again.
    installWin32Platform();
    HWND again = createHostWindow();
    auto* frame = new CFrame(CRect(0, 0, 20, 10), nullptr);
    EXPECT_TRUE(frame->open(again, PlatformType::kHWND));
    frame->close();
    DestroyWindow(again);
}

TEST(Win32WindowClassTest, NamesAreUniqueToTheModule)
{
    const std::wstring name = moduleWindowClassName(L"TarrowFrame");
    wchar_t expected[64];
    swprintf(
        expected, 64, L"TarrowFrame.%llx",
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))));
    EXPECT_EQ(name, expected) << "the test program is the module here";
}

}  // namespace
