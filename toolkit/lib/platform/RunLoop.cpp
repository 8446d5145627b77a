/*
 * Holds the one process-wide run loop that timers register with, and implements ManualRunLoop,
 * whose clock moves only through advance(). Each registered timer keeps its interval and next due
 * time; advance() repeatedly picks the earliest due timer, moves the clock to it, reschedules it
 * and calls its handler.
 */
#include "IRunLoop.h"

#include <algorithm>

namespace VSTGUI {

namespace {

std::shared_ptr<IRunLoop>& currentRunLoop()
{
    // A function-local static is built on first use, so setRunLoop and getRunLoop work even when
    // called during other files' static initialisation.
    static std::shared_ptr<IRunLoop> runLoop;
    return runLoop;
}

}  // namespace

void setRunLoop(std::shared_ptr<IRunLoop> runLoop) { currentRunLoop() = std::move(runLoop); }

IRunLoop* getRunLoop() { return currentRunLoop().get(); }

bool ManualRunLoop::registerEventHandler(int fileDescriptor, IEventHandler* handler)
{
    eventHandlers.emplace_back(fileDescriptor, handler);
    return true;
}

bool ManualRunLoop::unregisterEventHandler(IEventHandler* handler)
{
    return std::erase_if(eventHandlers, [&](const auto& e) { return e.second == handler; }) > 0;
}

bool ManualRunLoop::registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler)
{
    // A zero interval is refused because its due time would never grow and advance() would fire it
    // forever at the same instant.
    if (!handler || intervalMilliseconds == 0) return false;
    // The first firing is one full interval away: a 10 ms timer registered at time 5 first fires
    // at 15.
    timers.push_back({handler, intervalMilliseconds, currentTime + intervalMilliseconds});
    return true;
}

bool ManualRunLoop::unregisterTimer(ITimerHandler* handler)
{
    return std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; }) > 0;
}

void ManualRunLoop::advance(uint64_t milliseconds)
{
    const uint64_t end = currentTime + milliseconds;
    for (;;) {
        // A handler may register or unregister timers, so look the next one up afresh.
        auto next = std::min_element(timers.begin(), timers.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (next == timers.end() || next->due > end) break;
        currentTime = next->due;
        next->due += next->interval;
        // The handler is copied out because onTimer may register or unregister timers, which can
        // reallocate or erase the vector and leave next dangling.
        ITimerHandler* handler = next->handler;
        handler->onTimer();
    }
    // The clock ends exactly at the requested time even when no timer fell due there.
    currentTime = end;
}

}  // namespace VSTGUI
