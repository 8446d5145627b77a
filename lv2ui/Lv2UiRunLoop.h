#pragma once

// The toolkit's run loop inside an LV2 UI: the editor's timers and the
// window's display connection, dispatched either from the host's idle call
// (when the host offers ui:idleInterface) or, for hosts that do not, from a
// thread of the module's own that runs while such a UI is open.
//
// One loop per module, shared by every open UI: the toolkit has one run
// loop. Every call into the toolkit (the host's UI calls and the own
// thread's dispatch alike) holds uiLock(), so the toolkit only ever runs on
// one thread at a time.

#include "lib/platform/IRunLoop.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Lv2Ui {

// Held by every entry point that touches the toolkit or an editor.
std::recursive_mutex& uiLock();

class Lv2UiRunLoop final : public VSTGUI::IRunLoop {
public:
    // The module's loop, installed as the toolkit's run loop.
    static Lv2UiRunLoop& install();

    bool registerEventHandler(int fileDescriptor, VSTGUI::IEventHandler* handler) override;
    bool unregisterEventHandler(VSTGUI::IEventHandler* handler) override;
    bool registerTimer(uint64_t intervalMilliseconds, VSTGUI::ITimerHandler* handler) override;
    bool unregisterTimer(VSTGUI::ITimerHandler* handler) override;

    // Handles the display events waiting now and fires the timers due, without
    // waiting. The caller holds uiLock().
    void dispatch();

    // A UI without the host's idle call opens (start) and closes (stop): the
    // own thread runs while at least one is open. Called without uiLock()
    // held: stopping joins the thread, which takes the lock to dispatch.
    void startOwnThread();
    void stopOwnThread();

    size_t timerCount() const { return timers.size(); }
    size_t eventHandlerCount() const { return eventHandlers.size(); }
    bool ownThreadRunning() const { return thread.joinable(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        VSTGUI::ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point due;
    };
    bool isTimerRegistered(VSTGUI::ITimerHandler* handler) const;
    bool isHandlerRegistered(VSTGUI::IEventHandler* handler) const;
    // The own thread: waits for display events or the next timer, then
    // dispatches under the lock, until told to stop.
    void runOwnThread();

    std::vector<std::pair<int, VSTGUI::IEventHandler*>> eventHandlers;
    std::vector<Timer> timers;

    std::mutex threadControl;  // guards threadUsers and thread
    size_t threadUsers = 0;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    int wakePipe[2] = {-1, -1};  // written to stop the thread's wait
};

}  // namespace Lv2Ui
