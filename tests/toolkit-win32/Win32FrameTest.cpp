// The Windows window of a frame under Wine (in the test's own Xvfb): the
// frame contract (FrameContract.h) with input sent as the window's own
// messages, and what only Windows has: mouse capture, UTF-16 characters, a
// lost Direct2D device, DPI messages, the run loop's message window and the
// module's window classes.

#include "FrameContract.h"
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

// The contract's recording view, drawn in red.
using frame_contract::RecordingView;
// The colour every RecordingView in this file is given.
const CColor kRecordingRed(200, 40, 40);

// Larger than the frames opened in it, which take only part of its client area.
HWND createHostWindow() { return createTestHostWindow(600, 500); }

// Drains the thread's queue without waiting: it returns as soon as no message is pending, so
// messages posted by creation, painting or closing are handled before the next step.
void pumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// EnumChildWindows also walks grandchildren, so this counts every descendant, not just direct
// children.
int childWindowCount(HWND parent)
{
    int count = 0;
    EnumChildWindows(
        parent,
        [](HWND, LPARAM counter) -> BOOL {
            // The lambda captures nothing so it converts to a plain callback; the counter travels
            // through LPARAM instead.
            ++*reinterpret_cast<int*>(counter);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Client coordinates for mouse messages. MAKELPARAM keeps the low 16 bits of each, so -15 goes as
// 0xFFF1 and is read back as -15 by signed extraction.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

// Wheel messages carry screen coordinates, unlike button and move messages, hence the conversion.
LPARAM atScreen(HWND window, int x, int y)
{
    POINT point{x, y};
    ClientToScreen(window, &point);
    return MAKELPARAM(point.x, point.y);
}

class Win32FrameTest : public ::testing::Test {
protected:
    // The platform is installed before any CFrame exists; the frame's own HWND (child) is taken
    // after open, and the final pump lets creation and first paint messages run before the test
    // body.
    void SetUp() override
    {
        installWin32Platform();
        host = createHostWindow();
        ASSERT_NE(host, nullptr);
        frame = new CFrame(CRect(0, 0, 300, 200), nullptr);
        view = new RecordingView(CRect(0, 0, 300, 200), kRecordingRed);
        frame->addView(view);
        ASSERT_TRUE(frame->open(host, PlatformType::kHWND));
        window = getWin32Frame(frame);
        ASSERT_NE(window, nullptr);
        child = window->getWindow();
        pumpMessages();
    }
    void TearDown() override
    {
        // The frame is closed while its parent still exists, then the host is destroyed and the
        // pump handles the resulting messages.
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

TEST_F(Win32FrameTest, OpensAsAVisibleChildOfTheHostWindow)
{
    EXPECT_EQ(GetParent(child), host);
    EXPECT_TRUE(GetWindowLongPtrW(child, GWL_STYLE) & WS_CHILD);
    EXPECT_TRUE(IsWindowVisible(child));
}

// 10,20 is inside the 300x200 client and -15,260 outside it; the press must take the capture so
// moves outside still reach the child, and the release must free it.
TEST_F(Win32FrameTest, ADragHoldsTheMouseCaptureUntilTheButtonIsReleased)
{
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 20));
    EXPECT_EQ(GetCapture(), child);
    SendMessageW(child, WM_MOUSEMOVE, MK_LBUTTON, at(-15, 260));
    SendMessageW(child, WM_LBUTTONUP, 0, at(-15, 260));
    EXPECT_EQ(GetCapture(), nullptr);
}

// Giving the capture to the host sends the child WM_CAPTURECHANGED; the frame must end the drag
// with a release at the last known point, 50,60, with the left button.
TEST_F(Win32FrameTest, LosingTheMouseMidDragEndsTheDrag)
{
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(50, 60));
    ASSERT_EQ(GetCapture(), child);
    SetCapture(host);
    ASSERT_FALSE(view->events.empty());
    EXPECT_EQ(view->events.back(), "up 50,60 L");
}

// A leave reaches the view as "exited" and the next move as "entered"; the second leave, sent
// while the left button is down, must produce no event.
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

// keyCodeForVirtualKey: the extended bit alone tells keypad Enter from Return. A key with no named
// mapping, such as 'A' or Shift alone, gives character 0 and virt 0, and then the modifiers are
// dropped too (the check below expects 0 when virt is 0). Space gives both ' ' and VKEY_SPACE.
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
    // keyCodeForControlChord: Ctrl with a letter gives the lower-case letter, Ctrl+Shift the
    // capital, Ctrl with a digit the digit. Ctrl+Alt, no Ctrl, and a punctuation key all give 0,
    // and virt is always 0.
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
    // keyCodeForCharacter keeps printable code points, including ones outside the BMP. Control
    // codes, space, DEL and a lone surrogate give 0; space is covered by the virtual-key path
    // above.
    EXPECT_EQ(keyCodeForCharacter(0xe9, 0).character, 0xe9);
    EXPECT_EQ(keyCodeForCharacter(0x1f600, 0).character, 0x1f600);
    for (uint32_t ignored : {0x03u, 0x0du, 0x1bu, 0x20u, 0x7fu, 0xd800u})
        EXPECT_EQ(keyCodeForCharacter(ignored, 0).character, 0) << ignored;
}

// A composed character arrives from WM_CHAR (its key-up names it too), and
// one outside the BMP arrives as two UTF-16 units that make one key.
TEST_F(Win32FrameTest, TypedCharactersArriveWholeFromTheirUtf16Units)
{
    frame->setFocusView(view);
    // Repeat count 1 in the low word, scan code 0x12 in bits 16 to 23.
    const LPARAM eKey = 1 | (0x12 << 16);
    SendMessageW(child, WM_KEYDOWN, 'E', eKey);
    SendMessageW(child, WM_CHAR, 0xe9, eKey);
    // Bits 30 (key was down) and 31 (key is being released) mark a key-up.
    SendMessageW(child, WM_KEYUP, 'E', eKey | (3u << 30));
    // A surrogate pair with lParam 1 (repeat count only); the frame must hold the high unit until
    // the low one arrives and then deliver one key.
    SendMessageW(child, WM_CHAR, 0xd83d, 1);
    SendMessageW(child, WM_CHAR, 0xde00, 1);

    // Two keys, not three: the key-down of 'E' yields no key of its own, only its WM_CHAR does.
    // The key-up still names é, taken from the character that came before it.
    ASSERT_EQ(view->keys.size(), 2u);
    EXPECT_EQ(view->keys[0].character, 0xe9);
    EXPECT_EQ(view->keys[1].character, 0x1f600);
    ASSERT_EQ(view->keyUps.size(), 1u);
    EXPECT_EQ(view->keyUps[0].character, 0xe9);
}

TEST_F(Win32FrameTest, ATextFieldHoldsTheKeyboardWhileEditingAndTakesTheTypedText)
{
    // The text field's rect (10,150 to 110,170) lies inside the frame, apart from nothing else
    // added here; its text starts as "0".
    auto* field = new CTextEdit(CRect(10, 150, 110, 170), nullptr, 7, "0");
    frame->addView(field);
    // Focus starts on the host so the test shows that the field takes it.
    SetFocus(host);
    SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 160));
    SendMessageW(child, WM_LBUTTONUP, 0, at(20, 160));
    ASSERT_TRUE(field->isEditingText());
    EXPECT_EQ(GetFocus(), child);
    // Backspace first removes the "0", so the typed text replaces it.
    const LPARAM backspace = 1 | (0x0e << 16);
    SendMessageW(child, WM_KEYDOWN, VK_BACK, backspace);
    for (wchar_t typed : {L'1', L'2', L'\u00e9'}) SendMessageW(child, WM_CHAR, typed, 1);
    // Return ends editing, which must hand the Windows focus back to the host.
    const LPARAM returnKey = 1 | (0x1c << 16);
    SendMessageW(child, WM_KEYDOWN, VK_RETURN, returnKey);
    EXPECT_FALSE(field->isEditingText());
    // The field's text is UTF-8; C3 A9 is é as written in the test.
    EXPECT_EQ(field->getText(), "12\xC3\xA9");
    EXPECT_EQ(GetFocus(), host);
}

TEST_F(Win32FrameTest, AFocusTakenByAnotherWindowIsNotTakenBack)
{
    // A second child of the host, made from the class that createTestHostWindow registered.
    HWND other = CreateWindowExW(0, L"TarrowTestHost", L"other", WS_CHILD | WS_VISIBLE, 0, 300, 50,
                                 50, host, nullptr, GetModuleHandleW(nullptr), nullptr);
    frame->setFocusView(view);
    ASSERT_EQ(GetFocus(), child);
    SetFocus(other);
    // Clearing the frame's focus view after another window took the focus must leave that window
    // focused, not move the focus to the host.
    frame->setFocusView(nullptr);
    EXPECT_EQ(GetFocus(), other);
    DestroyWindow(other);
}

TEST_F(Win32FrameTest, ALostDeviceIsMadeAgainAndEverythingRedrawn)
{
    // A first idle and pump make a normal paint before the loss is simulated.
    frame->idle();
    pumpMessages();
    // The next EndDraw reports D2DERR_RECREATE_TARGET. The frame counts one loss and makes its
    // targets again; the repaint then covers the whole 300x200 client, not just the 10 by 10
    // invalid rect.
    window->overrideNextEndDrawResult(static_cast<HRESULT>(D2DERR_RECREATE_TARGET));
    frame->invalidRect(CRect(10, 10, 20, 20));
    frame->idle();
    EXPECT_EQ(window->deviceLossCount(), 1u);
    // The window is repainted whole, from new targets.
    pumpMessages();
    const std::vector<CRect> whole = {CRect(0, 0, 300, 200)};
    EXPECT_EQ(window->lastDrawnRects(), whole);
    // After recovery, partial redraws resume and no second loss is counted.
    frame->invalidRect(CRect(1, 2, 3, 4));
    frame->idle();
    EXPECT_EQ(window->lastDrawnRects(), std::vector<CRect>{CRect(1, 2, 3, 4)});
    EXPECT_EQ(window->deviceLossCount(), 1u);
}

// WM_DPICHANGED carries the DPI in both words of wParam and a suggested rect in lParam. Over 96:
// 144 gives 1.5 and 192 gives 2. The second 144 message changes nothing and must not be reported.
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

// Records each firing and the thread it ran on.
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
    // Unsigned subtraction of tick counts stays correct across a GetTickCount wrap.
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > milliseconds) return false;
        // Waits at most 10 ms for any input, so the timeout is checked at least that often;
        // returns false when the time runs out before done() is true.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        pumpMessages();
    }
    return true;
}

// Timers run on a message-only window that lives as long as a timer does.
TEST(Win32RunLoopTest, TheMessageWindowLivesWhileATimerIsRegistered)
{
    // A zero handler or zero interval is refused. The message window exists from the first timer
    // until the last is unregistered, and unregistering twice gives false.
    Win32RunLoop loop;
    CountingTimer fast, slow;
    EXPECT_FALSE(loop.registerEventHandler(0, nullptr));
    EXPECT_FALSE(loop.registerTimer(0, &fast));
    ASSERT_TRUE(loop.registerTimer(15, &fast));
    ASSERT_TRUE(loop.registerTimer(200, &slow));
    ASSERT_NE(loop.messageWindow(), nullptr);
    EXPECT_TRUE(loop.unregisterTimer(&fast));
    EXPECT_FALSE(loop.unregisterTimer(&fast));
    EXPECT_NE(loop.messageWindow(), nullptr) << "one timer is left";
    EXPECT_TRUE(loop.unregisterTimer(&slow));
    EXPECT_EQ(loop.messageWindow(), nullptr);
    EXPECT_EQ(loop.timerCount(), 0u);
}

// Unregistering from inside onTimer: the 60 ms run after the first firing checks that it fires no
// more, and the message window is gone with the last timer.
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

// A second install must reuse the same run loop, so a timer registered before it still fires.
TEST(Win32PlatformTest, InstallingTwiceKeepsTheRunLoopAndItsTimers)
{
    installWin32Platform();
    IRunLoop* first = getRunLoop();
    CountingTimer timer;
    ASSERT_TRUE(first->registerTimer(10, &timer));
    installWin32Platform();
    EXPECT_EQ(getRunLoop(), first);
    EXPECT_TRUE(runMessagesUntil([&] { return timer.fired > 0; }, 3000));
    // Unregistered so the shared run loop keeps no pointer to this stack object after the test.
    first->unregisterTimer(&timer);
}

// An open frame holds two drawing objects, and at the module's exit the
// window classes can be unregistered (no window is left) and are gone.
TEST(Win32PlatformTest, AClosedFrameLeavesItsWindowClassesFreeToUnregister)
{
    installWin32Platform();
    HWND host = createHostWindow();
    ASSERT_NE(host, nullptr);
    auto* frame = new CFrame(CRect(0, 0, 200, 100), nullptr);
    frame->addView(new RecordingView(CRect(0, 0, 200, 100), kRecordingRed));
    ASSERT_TRUE(frame->open(host, PlatformType::kHWND));
    frame->idle();
    pumpMessages();
    // Counted after the first paint, since the drawing objects exist by then; closing must release
    // both.
    EXPECT_EQ(Win32PlatformFrame::liveDrawingObjects(), 2) << "WIC bitmap, target";
    frame->close();
    pumpMessages();
    EXPECT_EQ(Win32PlatformFrame::liveDrawingObjects(), 0);
    DestroyWindow(host);

    // The class name is built the same way the toolkit builds it, so the lookup hits its class.
    const std::wstring frameClass = moduleWindowClassName(L"TarrowFrame");
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExW(toolkitModule(), frameClass.c_str(), &info));
    // Shutdown succeeds only with no window of these classes left, which is why the frame and host
    // are gone first; afterwards neither the frame class nor the run loop class exists.
    EXPECT_TRUE(shutdownWin32Platform());
    EXPECT_FALSE(GetClassInfoExW(toolkitModule(), frameClass.c_str(), &info));
    EXPECT_FALSE(
        GetClassInfoExW(toolkitModule(), moduleWindowClassName(L"TarrowRunLoop").c_str(), &info));
    // Opening again registers the class again.
    installWin32Platform();
    HWND again = createHostWindow();
    auto* reopened = new CFrame(CRect(0, 0, 20, 10), nullptr);
    EXPECT_TRUE(reopened->open(again, PlatformType::kHWND));
    reopened->close();
    DestroyWindow(again);
}

// The suffix is the module handle in lower-case hex after a dot, so two modules loading the
// toolkit in one process get different class names.
TEST(Win32WindowClassTest, NamesAreUniqueToTheModule)
{
    const std::wstring name = moduleWindowClassName(L"TarrowFrame");
    wchar_t expected[64];
    swprintf(
        expected, 64, L"TarrowFrame.%llx",
        static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(GetModuleHandleW(nullptr))));
    EXPECT_EQ(name, expected) << "the test program is the module here";
}

using frame_contract::FrameContract;
using frame_contract::FramePlatform;
using frame_contract::KeyboardOwner;
using frame_contract::KeyStroke;

// A key of the suite's table as Windows names it.
struct Win32Key {
    const char* keysym;
    UINT virtualKey;
    UINT scanCode;
    bool extended;
    wchar_t character;  // what WM_CHAR carries without modifiers; 0: none
};

// The keysyms the contract's table uses. KP_Enter differs from Return only in the extended bit;
// the navigation keys and Delete carry no character.
const Win32Key kKeys[] = {
    {"a", 'A', 0x1e, false, L'a'},
    {"x", 'X', 0x2d, false, L'x'},
    {"7", '7', 0x08, false, L'7'},
    {"Return", VK_RETURN, 0x1c, false, L'\r'},
    {"KP_Enter", VK_RETURN, 0x1c, true, L'\r'},
    {"BackSpace", VK_BACK, 0x0e, false, L'\b'},
    {"Escape", VK_ESCAPE, 0x01, false, 0x1b},
    {"space", VK_SPACE, 0x39, false, L' '},
    {"Left", VK_LEFT, 0x4b, true, 0},
    {"Delete", VK_DELETE, 0x53, true, 0},
    {"Home", VK_HOME, 0x47, true, 0},
};

// The character WM_CHAR brings for `key` with `modifiers` held (US layout):
// Shift makes a letter capital, Ctrl makes it its control code, Ctrl with a
// digit types nothing.
wchar_t typedCharacter(const Win32Key& key, uint8_t modifiers)
{
    // Examples: 'a' with Ctrl gives 1; 'x' with Shift gives 'x' - 32 = 'X'; Return's '\r' (below
    // space) with Ctrl stays '\r'; '7' or space with Ctrl gives 0; Shift leaves non-letters
    // unchanged.
    const bool letter = key.character >= L'a' && key.character <= L'z';
    if (modifiers & MODIFIER_CONTROL) {
        if (letter) return static_cast<wchar_t>(key.character - L'a' + 1);
        return key.character < L' ' ? key.character : 0;
    }
    if (letter && (modifiers & MODIFIER_SHIFT)) return static_cast<wchar_t>(key.character - 32);
    return key.character;
}

// The frame contract's Windows side: frames open as children of a visible
// top-level window that holds the keyboard focus; input is sent as the
// messages Windows posts, with the cursor moved along so that Wine's own
// pointer tracking agrees.
class Win32Platform : public FramePlatform {
public:
    // The host holds the keyboard focus from the start, and the cursor is parked far from the host
    // made at the screen origin so no frame sees the pointer before a test moves it.
    Win32Platform()
    {
        installWin32Platform();
        host = createHostWindow();
        SetFocus(host);
        SetCursorPos(1200, 1000);
        pumpMessages();
    }
    ~Win32Platform() override
    {
        if (host) DestroyWindow(host);
        pumpMessages();
    }

    // False when the host window could not be made.
    bool open(CFrame* frame) override { return host && frame->open(host, PlatformType::kHWND); }
    std::optional<void*> invalidParent() override { return reinterpret_cast<void*>(0x1234); }
    PlatformType platformType() const override { return PlatformType::kHWND; }
    // The predicate is never true, so this always runs for the whole duration.
    void run(std::chrono::milliseconds duration) override
    {
        pumpMessages();
        runMessagesUntil([] { return false; }, static_cast<DWORD>(duration.count()));
    }

    CRect windowSize(CFrame* frame) override
    {
        RECT client{};
        GetClientRect(window(frame), &client);
        return CRect(client.left, client.top, client.right, client.bottom);
    }
    // GetPixel gives red in the low byte; it is repacked as 0xRRGGBB. CLR_INVALID, e.g. for a
    // point outside the client, becomes ~0u.
    uint32_t pixel(CFrame* frame, int32_t x, int32_t y) override
    {
        HDC dc = GetDC(window(frame));
        const COLORREF colour = GetPixel(dc, x, y);
        ReleaseDC(window(frame), dc);
        if (colour == CLR_INVALID) return ~0u;
        return (uint32_t{GetRValue(colour)} << 16) | (uint32_t{GetGValue(colour)} << 8) |
               GetBValue(colour);
    }
    // Paints black over the client straight through GDI, then invalidates and calls UpdateWindow
    // so the frame must repaint synchronously over it.
    void coverAndUncover(CFrame* frame) override
    {
        HWND child = window(frame);
        RECT client{};
        GetClientRect(child, &client);
        HDC dc = GetDC(child);
        FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(child, dc);
        InvalidateRect(child, nullptr, FALSE);
        UpdateWindow(child);
    }
    uint64_t drawCount(CFrame* frame) override { return getWin32Frame(frame)->drawCount(); }
    std::vector<CRect> lastDrawnRects(CFrame* frame) override
    {
        return getWin32Frame(frame)->lastDrawnRects();
    }

    // No move is sent when the pointer is already there, so views see no repeated moves.
    void moveTo(CFrame* frame, CPoint where) override
    {
        if (where == pointer) return;
        moveWith(window(frame), where, 0);
    }
    // Several button bits: right wins over middle, middle over left. The press carries the held
    // button flag, the release only the modifiers.
    void click(CFrame* frame, CPoint where, int32_t buttons) override
    {
        // The frame may close on the press: its window is used, not the frame.
        HWND child = window(frame);
        moveTo(frame, where);
        const WPARAM modifiers = modifierKeys(buttons);
        const Button button = buttonOf(buttons);
        SendMessageW(child, button.down, button.held | modifiers, at(where));
        SendMessageW(child, button.up, modifiers, at(where));
    }
    // Windows sends the second press of a double click as WM_LBUTTONDBLCLK, not as a second
    // WM_LBUTTONDOWN.
    void doubleClick(CFrame* frame, CPoint where) override
    {
        HWND child = window(frame);
        moveTo(frame, where);
        SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(where));
        SendMessageW(child, WM_LBUTTONUP, 0, at(where));
        SendMessageW(child, WM_LBUTTONDBLCLK, MK_LBUTTON, at(where));
        SendMessageW(child, WM_LBUTTONUP, 0, at(where));
    }
    // One move with the left button held between press and release.
    void drag(CFrame* frame, CPoint from, CPoint to) override
    {
        HWND child = window(frame);
        moveTo(frame, from);
        SendMessageW(child, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
        moveWith(child, to, MK_LBUTTON);
        SendMessageW(child, WM_LBUTTONUP, 0, at(to));
    }
    void wheel(CFrame* frame, CPoint where, CMouseWheelAxis axis, int direction) override
    {
        moveTo(frame, where);
        // Windows counts up and right as positive.
        const int notch = axis == kMouseWheelAxisY ? direction : -direction;
        SendMessageW(window(frame), axis == kMouseWheelAxisY ? WM_MOUSEWHEEL : WM_MOUSEHWHEEL,
                     MAKEWPARAM(0, static_cast<WORD>(notch * WHEEL_DELTA)),
                     atScreen(window(frame), static_cast<int>(where.x), static_cast<int>(where.y)));
    }
    // Resetting pointer to -1,-1 makes the next moveTo send a move even to the last point.
    void leaveWindow(CFrame* frame) override
    {
        pointer = CPoint(-1, -1);
        SetCursorPos(1200, 1000);
        SendMessageW(window(frame), WM_MOUSELEAVE, 0, 0);
    }

    // The key goes down and up between its modifiers' keys, with the thread's
    // key state saying which are held (what Win32Frame reads them from);
    // with Alt the messages are the WM_SYS* ones, as Windows sends them.
    void pressKey(CFrame* frame, const KeyStroke& key) override
    {
        // Linear search of kKeys; an unknown keysym fails the test here and returns before any
        // message is sent.
        const Win32Key* found = nullptr;
        for (const Win32Key& candidate : kKeys)
            if (std::string(candidate.keysym) == key.keysym) found = &candidate;
        ASSERT_NE(found, nullptr) << key.keysym;
        HWND child = window(frame);
        const bool alt = key.modifiers & MODIFIER_ALTERNATE;
        const UINT keyDown = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        const UINT keyUp = alt ? WM_SYSKEYUP : WM_KEYUP;
        const UINT character = alt ? WM_SYSCHAR : WM_CHAR;
        // Repeat count 1, scan code in bits 16 to 23, extended flag in bit 24, Alt held in bit 29;
        // the release adds bits 30 and 31.
        const LPARAM flags = 1 | (static_cast<LPARAM>(found->scanCode) << 16) |
                             (found->extended ? (1 << 24) : 0) | (alt ? (1 << 29) : 0);
        const LPARAM released = flags | (static_cast<LPARAM>(3) << 30);

        const std::vector<UINT> modifiers = modifierVirtualKeys(key.modifiers);
        // The thread's key state is copied so each modifier shows as held (high bit) while its
        // messages go out, and it is put back at the end.
        BYTE before[256];
        GetKeyboardState(before);
        BYTE held[256];
        std::copy(std::begin(before), std::end(before), std::begin(held));
        for (UINT modifier : modifiers) {
            held[modifier] |= 0x80;
            SetKeyboardState(held);
            // Modifier key messages carry only a repeat count of 1, no scan code.
            SendMessageW(child, keyDown, modifier, 1);
        }
        SendMessageW(child, keyDown, found->virtualKey, flags);
        // No character message when typedCharacter gives 0, e.g. Ctrl+7 or Left.
        if (const wchar_t typed = typedCharacter(*found, key.modifiers))
            SendMessageW(child, character, typed, flags);
        SendMessageW(child, keyUp, found->virtualKey, released);
        // Modifiers are released in reverse of their press order, each one cleared from the key
        // state before its key-up.
        for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier) {
            held[*modifier] &= 0x7f;
            SetKeyboardState(held);
            SendMessageW(child, keyUp, *modifier, static_cast<LPARAM>(3) << 30);
        }
        SetKeyboardState(before);
    }
    // kFrame only when the child has the system focus and the frame also says it holds the
    // keyboard; any disagreement gives kOther; kHost only when the host is focused and the frame
    // claims nothing.
    std::optional<KeyboardOwner> keyboardOwner(CFrame* frame) override
    {
        // The frame's own account must agree with the system's.
        const HWND focus = GetFocus();
        const bool frameSaysHeld = getWin32Frame(frame)->hasKeyboardFocus();
        if (focus == window(frame))
            return frameSaysHeld ? KeyboardOwner::kFrame : KeyboardOwner::kOther;
        if (frameSaysHeld) return KeyboardOwner::kOther;
        return focus == host ? KeyboardOwner::kHost : KeyboardOwner::kOther;
    }

    size_t hostChildCount() override { return static_cast<size_t>(childWindowCount(host)); }
    // Relies on the installed run loop being a Win32RunLoop.
    size_t timerCount() override { return static_cast<Win32RunLoop*>(getRunLoop())->timerCount(); }
    // GDI and USER objects of the process, and the frames' Direct2D and WIC objects.
    int64_t resourceCount() override
    {
        return static_cast<int64_t>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) +
               static_cast<int64_t>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS)) +
               Win32PlatformFrame::liveDrawingObjects();
    }

private:
    struct Button {
        UINT down, up;
        WPARAM held;
    };
    // Right, then middle, then left: the first bit found decides the button.
    static Button buttonOf(int32_t buttons)
    {
        if (buttons & kRButton) return {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON};
        if (buttons & kMButton) return {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON};
        return {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON};
    }
    // kShift and kControl become MK_SHIFT and MK_CONTROL; other bits are ignored.
    static WPARAM modifierKeys(int32_t buttons)
    {
        return ((buttons & kShift) ? MK_SHIFT : 0) | ((buttons & kControl) ? MK_CONTROL : 0);
    }
    // The order here, Shift, Ctrl, Alt, is the order pressKey presses them.
    static std::vector<UINT> modifierVirtualKeys(uint8_t modifiers)
    {
        std::vector<UINT> keys;
        if (modifiers & MODIFIER_SHIFT) keys.push_back(VK_SHIFT);
        if (modifiers & MODIFIER_CONTROL) keys.push_back(VK_CONTROL);
        if (modifiers & MODIFIER_ALTERNATE) keys.push_back(VK_MENU);
        return keys;
    }
    static HWND window(CFrame* frame) { return getWin32Frame(frame)->getWindow(); }
    static LPARAM at(CPoint where)
    {
        return MAKELPARAM(static_cast<int>(where.x), static_cast<int>(where.y));
    }
    // Records the point, moves the real cursor to its screen position so Wine's pointer tracking
    // matches, then sends the move with the given button flags.
    void moveWith(HWND child, CPoint where, WPARAM buttons)
    {
        pointer = where;
        POINT screen{static_cast<LONG>(where.x), static_cast<LONG>(where.y)};
        ClientToScreen(child, &screen);
        SetCursorPos(screen.x, screen.y);
        SendMessageW(child, WM_MOUSEMOVE, buttons, at(where));
    }

    HWND host = nullptr;
    CPoint pointer{-1, -1};
};

// Factory the contract suite calls to get a fresh Win32Platform.
std::unique_ptr<FramePlatform> makeWin32Platform() { return std::make_unique<Win32Platform>(); }

// Runs every FrameContract test against this Windows side.
INSTANTIATE_TEST_SUITE_P(Win32, FrameContract,
                         ::testing::Values(frame_contract::PlatformUnderTest{"Win32",
                                                                             &makeWin32Platform}));

}  // namespace
