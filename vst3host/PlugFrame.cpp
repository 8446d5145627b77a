/*
 * Implements the view's frame and a simulated run loop. Timers and event handlers are held with an
 * added reference until they are unregistered. The frame keeps its own millisecond clock `now`:
 * advance moves it in jumps, while runFor moves it with real time and polls the handlers'
 * descriptors. Both fire timers through fireDueTimers, which picks the earliest timer afresh each
 * round.
 */
#include "PlugFrame.h"
#include "missing/iidequal.h"

#include <poll.h>

#include <algorithm>
#include <chrono>

using namespace Steinberg;

namespace TarrowHost {

tresult PLUGIN_API PlugFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (view == nullptr || newSize == nullptr) return kInvalidArgument;
    // Every request is recorded, even one that is then refused.
    resizeRequests.push_back(*newSize);
    // Any resizeResult other than kResultTrue refuses the request, so neither the window nor the
    // view is resized.
    if (resizeResult != kResultTrue) return resizeResult;
    if (onResize) onResize(*newSize);
    view->onSize(newSize);
    return resizeResult;
}

tresult PLUGIN_API PlugFrame::registerEventHandler(Linux::IEventHandler* handler,
                                                   Linux::FileDescriptor fd)
{
    if (handler == nullptr) return kInvalidArgument;
    handler->addRef();
    eventHandlers.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterEventHandler(Linux::IEventHandler* handler)
{
    auto found = std::find_if(eventHandlers.begin(), eventHandlers.end(),
                              [&](const EventHandler& e) { return e.handler == handler; });
    if (found == eventHandlers.end()) return kResultFalse;
    eventHandlers.erase(found);
    handler->release();
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::registerTimer(Linux::ITimerHandler* handler,
                                            Linux::TimerInterval milliseconds)
{
    if (handler == nullptr || milliseconds == 0) return kInvalidArgument;
    handler->addRef();
    // The first firing is one interval after the current time: a 30 ms timer registered at now 100
    // is due at 130.
    timers.push_back({handler, milliseconds, now + milliseconds});
    return kResultOk;
}

tresult PLUGIN_API PlugFrame::unregisterTimer(Linux::ITimerHandler* handler)
{
    auto found = std::find_if(timers.begin(), timers.end(),
                              [&](const Timer& t) { return t.handler == handler; });
    if (found == timers.end()) return kResultFalse;
    timers.erase(found);
    handler->release();
    return kResultOk;
}

std::vector<PlugFrame::Timer>::iterator PlugFrame::nextTimer()
{
    return std::min_element(timers.begin(), timers.end(),
                            [](const Timer& a, const Timer& b) { return a.due < b.due; });
}

void PlugFrame::fireDueTimers()
{
    // A handler may unregister itself or others while it runs.
    for (;;) {
        auto next = nextTimer();
        if (next == timers.end() || next->due > now) return;
        // The due time moves before the handler runs, and it moves from the previous due time
        // rather than from now. So at now 130, a 30 ms timer that was due at 100 fires twice.
        next->due += next->interval;
        Linux::ITimerHandler* handler = next->handler;
        // The extra reference keeps the handler alive if it unregisters itself inside onTimer.
        handler->addRef();
        handler->onTimer();
        handler->release();
    }
}

void PlugFrame::advance(uint64_t milliseconds)
{
    const uint64_t end = now + milliseconds;
    for (;;) {
        auto next = nextTimer();
        if (next == timers.end() || next->due > end) break;
        // Time jumps to each due time in turn, so handlers see the clock at their own moment:
        // advance(50) from 0 with a 20 ms timer fires at 20 and 40 and ends at 50.
        now = next->due;
        fireDueTimers();
    }
    now = end;
}

void PlugFrame::runFor(uint64_t milliseconds)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    uint64_t base = now;
    if (followWallClock) {
        if (!wallClockAnchored) {
            // The anchor is set once, so that the frame's current time equals the wall-clock
            // reading at the first runFor.
            wallClockZero = start - std::chrono::milliseconds(now);
            wallClockAnchored = true;
        }
        const auto wall = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(start - wallClockZero).count());
        // The frame's clock never moves backwards.
        base = std::max(now, wall);
    }
    const uint64_t end = base + milliseconds;
    const auto currentTime = [&] {
        return base + static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                Clock::now() - start)
                                                .count());
    };
    std::vector<pollfd> fds;
    for (;;) {
        // Sleep until a descriptor is readable, the next timer falls due or
        // the time is up, like a host's loop: waking more often would be
        // idle work charged to the plug-in in measurements.
        const uint64_t current = std::max(now, currentTime());
        uint64_t wakeAt = end;
        if (auto next = nextTimer(); next != timers.end()) wakeAt = std::min(wakeAt, next->due);
        fds.clear();
        for (const EventHandler& e : eventHandlers) fds.push_back({e.fd, POLLIN, 0});
        // A timeout of 0 polls without waiting once the wake time has passed.
        poll(fds.data(), fds.size(), wakeAt > current ? static_cast<int>(wakeAt - current) : 0);
        // Descriptors before timers: what arrived while the loop was busy
        // (or the process was not scheduled) came before a timer that fell
        // due meanwhile.
        for (size_t i = 0; i < fds.size() && i < eventHandlers.size(); ++i)
            if (fds[i].revents & POLLIN) eventHandlers[i].handler->onFDIsSet(fds[i].fd);
        // The clock is capped at end, so a late wakeup does not fire timers beyond the requested
        // span.
        now = std::max(now, std::min(currentTime(), end));
        fireDueTimers();
        if (now >= end) return;
    }
}

tresult PLUGIN_API PlugFrame::queryInterface(const TUID interfaceId, void** obj)
{
    if (queryHostInterface<IPlugFrame>(this, interfaceId, obj)) return kResultOk;
    // IRunLoop is answered separately because queryHostInterface knows only one interface; the
    // cast yields the IRunLoop base pointer.
    if (obj && iidEquals(interfaceId, Linux::IRunLoop::iid)) {
        addRef();
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    return kNoInterface;
}

}  // namespace TarrowHost
