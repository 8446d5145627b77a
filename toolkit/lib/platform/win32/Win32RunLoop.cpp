/*
 * Implements the Windows run loop's timers on one message-only window. registerTimer creates the
 * window on demand through ensureWindow, starts a SetTimer timer under a fresh id and records its
 * handler in `timers`. Each WM_TIMER reaches windowProcedure, which finds the loop through the
 * window's user data and hands the id to fire, which calls the handler mapped to it.
 * unregisterTimer kills every timer of a handler, and once none is left destroyWindow tears the
 * window down, so the window and the map exist together. File-descriptor handlers are refused on
 * this platform.
 */
#include "Win32RunLoop.h"

#include "Win32WindowClass.h"

#include <algorithm>

namespace VSTGUI {

namespace {

// Base name only: registerModuleWindowClass appends this module's handle, so each module's run
// loop window runs its own procedure.
constexpr const wchar_t* kRunLoopClass = L"TarrowRunLoop";

}  // namespace

// Kills every remaining timer and clears the window's user data before destroying it, so a message
// arriving later finds no loop.
Win32RunLoop::~Win32RunLoop() { destroyWindow(); }

bool Win32RunLoop::registerEventHandler(int /*fileDescriptor*/, IEventHandler* /*handler*/)
{
    return false;
}

bool Win32RunLoop::unregisterEventHandler(IEventHandler* /*handler*/) { return false; }

bool Win32RunLoop::registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler)
{
    // A zero interval is refused rather than clamped; the window is created here on first use.
    if (!handler || intervalMilliseconds == 0 || !ensureWindow()) return false;
    // Clamped to the range SetTimer accepts: e.g. 1 ms becomes USER_TIMER_MINIMUM, and any 64-bit
    // value above USER_TIMER_MAXIMUM is cut down before the narrowing to UINT.
    const auto interval = static_cast<UINT>(
        std::clamp<uint64_t>(intervalMilliseconds, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    // Pre-increment, so the first id is 1, and ids keep growing for the loop's lifetime.
    const UINT_PTR id = ++lastTimerId;
    if (SetTimer(window, id, interval, nullptr) == 0) {
        // No other timer exists, so a window made just for this one is removed again and a failure
        // leaves nothing behind.
        if (timers.empty()) destroyWindow();
        return false;
    }
    timers[id] = handler;
    return true;
}

bool Win32RunLoop::unregisterTimer(ITimerHandler* handler)
{
    bool found = false;
    // A handler registered more than once has each of its timers removed.
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second != handler) {
            ++it;
            continue;
        }
        // Also removes a WM_TIMER of this timer that is already queued.
        KillTimer(window, it->first);
        it = timers.erase(it);
        found = true;
    }
    // Also reached when nothing matched; destroyWindow returns at once when there is no window.
    if (timers.empty()) destroyWindow();
    return found;
}

bool Win32RunLoop::ensureWindow()
{
    if (window) return true;
    const std::wstring className = registerModuleWindowClass(kRunLoopClass, windowProcedure, 0);
    if (className.empty()) return false;
    // HWND_MESSAGE makes a message-only window: it is never shown but still receives its own
    // WM_TIMER messages.
    window = CreateWindowExW(0, className.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             toolkitModule(), nullptr);
    if (!window) return false;
    // Set after creation, so messages sent during CreateWindowExW see zero user data and go to
    // DefWindowProcW.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void Win32RunLoop::destroyWindow()
{
    if (!window) return;
    for (const auto& timer : timers) KillTimer(window, timer.first);
    timers.clear();
    // `window` and the user data are cleared before DestroyWindow, so messages during destruction
    // find no loop and a later registerTimer builds a fresh window.
    HWND closing = window;
    window = nullptr;
    SetWindowLongPtrW(closing, GWLP_USERDATA, 0);
    DestroyWindow(closing);
}

void Win32RunLoop::fire(UINT_PTR timerId)
{
    // An id missing from the map, because its timer was already removed, is ignored.
    auto found = timers.find(timerId);
    // A handler may unregister itself or others, or destroy this window.
    if (found != timers.end()) found->second->onTimer();
}

LRESULT CALLBACK Win32RunLoop::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam)
{
    if (message == WM_TIMER) {
        // Null user data means the window is being torn down, and the message is swallowed.
        if (auto* loop = reinterpret_cast<Win32RunLoop*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            loop->fire(static_cast<UINT_PTR>(wParam));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace VSTGUI
