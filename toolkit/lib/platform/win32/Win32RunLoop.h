#pragma once

#include "../IRunLoop.h"

#include <windows.h>

#include <map>

namespace VSTGUI {

// The toolkit's run loop on Windows: timers are SetTimer timers of a
// message-only window, so they fire on the thread that registered them
// (the host's GUI thread) while its message loop runs. Windows has no file
// descriptors to watch: registerEventHandler refuses.
//
// The window exists only while a timer does, so an editor that is closed
// leaves no window behind. GUI thread only.
class Win32RunLoop final : public IRunLoop {
public:
    Win32RunLoop() = default;
    ~Win32RunLoop() override;
    Win32RunLoop(const Win32RunLoop&) = delete;
    Win32RunLoop& operator=(const Win32RunLoop&) = delete;

    bool registerEventHandler(int fileDescriptor, IEventHandler* handler) override;
    bool unregisterEventHandler(IEventHandler* handler) override;
    // Intervals below the system's minimum (10 ms) are raised to it.
    bool registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler) override;
    bool unregisterTimer(ITimerHandler* handler) override;

    size_t timerCount() const { return timers.size(); }
    HWND messageWindow() const { return window; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    bool ensureWindow();
    void destroyWindow();
    void fire(UINT_PTR timerId);

    HWND window = nullptr;
    // Ids are never reused, so a WM_TIMER already queued for a removed
    // timer cannot reach a handler registered later.
    std::map<UINT_PTR, ITimerHandler*> timers;
    UINT_PTR lastTimerId = 0;
};

}  // namespace VSTGUI
