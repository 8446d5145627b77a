#pragma once

#include "../IRunLoop.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace VSTGUI {

// A run loop of its own for standalone programs and tests (a plug-in uses
// its host's instead): waits in poll(2) on the registered descriptors until
// the next timer falls due, and sleeps otherwise. Handlers and timers may
// register or unregister anything, themselves included, while being called.
// Single-threaded: everything runs on the thread that calls run().
class PollRunLoop : public IRunLoop {
public:
    bool registerEventHandler(int fileDescriptor, IEventHandler* handler) override;
    bool unregisterEventHandler(IEventHandler* handler) override;
    bool registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler) override;
    bool unregisterTimer(ITimerHandler* handler) override;

    // Runs until quit() is called.
    void run();
    // Runs until `done` answers true (asked after every wake) or `timeout`
    // passes; true when `done` answered true.
    bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Handles what is due now and what arrives within `duration`.
    void runFor(std::chrono::milliseconds duration);
    void quit() { quitRequested = true; }

    size_t eventHandlerCount() const { return eventHandlers.size(); }
    size_t timerCount() const { return timers.size(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Timer {
        ITimerHandler* handler;
        Clock::duration interval;
        Clock::time_point due;
    };
    // Waits at most until `deadline` for one round of events and timers.
    void runOnce(Clock::time_point deadline);
    bool isRegistered(IEventHandler* handler) const;

    std::vector<std::pair<int, IEventHandler*>> eventHandlers;
    std::vector<Timer> timers;
    bool quitRequested = false;
};

}  // namespace VSTGUI
