/*
 * Keeps event handlers and timers in plain vectors and does all the work in runOnce. runOnce finds
 * the earliest timer or deadline, polls every registered descriptor for input until then, calls
 * the handlers whose descriptors became ready and then the timers that fell due. run, runUntil and
 * runFor differ only in when they stop calling runOnce. Each of them resets quitRequested first,
 * so a quit() made before it starts has no effect.
 */
#include "PollRunLoop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace VSTGUI {

bool PollRunLoop::registerEventHandler(int fileDescriptor, IEventHandler* handler)
{
    // A handler watches at most one descriptor; registering it a second time is refused.
    if (fileDescriptor < 0 || !handler || isRegistered(handler)) return false;
    eventHandlers.emplace_back(fileDescriptor, handler);
    return true;
}

bool PollRunLoop::unregisterEventHandler(IEventHandler* handler)
{
    return std::erase_if(eventHandlers, [&](const auto& e) { return e.second == handler; }) > 0;
}

bool PollRunLoop::registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler)
{
    if (!handler || intervalMilliseconds == 0) return false;
    auto interval = std::chrono::milliseconds(intervalMilliseconds);
    // The first tick is one interval from now, not immediately.
    timers.push_back({handler, interval, Clock::now() + interval});
    return true;
}

bool PollRunLoop::unregisterTimer(ITimerHandler* handler)
{
    return std::erase_if(timers, [&](const Timer& t) { return t.handler == handler; }) > 0;
}

bool PollRunLoop::isRegistered(IEventHandler* handler) const
{
    return std::any_of(eventHandlers.begin(), eventHandlers.end(),
                       [&](const auto& e) { return e.second == handler; });
}

void PollRunLoop::run()
{
    quitRequested = false;
    while (!quitRequested) runOnce(Clock::time_point::max());
}

bool PollRunLoop::runUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    quitRequested = false;
    while (!done()) {
        if (quitRequested || Clock::now() >= deadline) return false;
        runOnce(deadline);
    }
    return true;
}

void PollRunLoop::runFor(std::chrono::milliseconds duration)
{
    const auto deadline = Clock::now() + duration;
    quitRequested = false;
    // do-while: even a zero duration runs one round, so whatever is already due is handled.
    do runOnce(deadline);
    while (!quitRequested && Clock::now() < deadline);
}

void PollRunLoop::runOnce(Clock::time_point deadline)
{
    auto wakeAt = deadline;
    for (const Timer& timer : timers) wakeAt = std::min(wakeAt, timer.due);
    int timeoutMs = -1;
    if (wakeAt != Clock::time_point::max()) {
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - Clock::now()).count();
        // Rounded up so poll never wakes just before a timer is due, e.g. 2.3 ms away gives 3; an
        // overdue timer gives 0, and a long wait is capped at 60 s.
        timeoutMs = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60'000));
    }

    // Snapshot of descriptors and handlers, since the handlers called below may change
    // eventHandlers.
    std::vector<pollfd> fds;
    std::vector<IEventHandler*> handlers;
    for (const auto& [fd, handler] : eventHandlers) {
        fds.push_back({fd, POLLIN, 0});
        handlers.push_back(handler);
    }
    int ready = ::poll(fds.data(), fds.size(), timeoutMs);
    // An interrupted poll still goes on to the timers; any other error skips the round.
    if (ready < 0 && errno != EINTR) return;
    for (size_t i = 0; ready > 0 && i < fds.size(); ++i) {
        // An earlier handler may have unregistered this one.
        if (fds[i].revents != 0 && isRegistered(handlers[i])) handlers[i]->onEvent();
    }

    const auto now = Clock::now();
    std::vector<ITimerHandler*> due;
    for (Timer& timer : timers) {
        if (timer.due > now) continue;
        due.push_back(timer.handler);
        // A late wake skips the missed periods rather than firing in a burst.
        while (timer.due <= now) timer.due += timer.interval;
    }
    // Handlers are gathered first and looked up again here, so a timer handler that unregisters
    // another prevents that one's call this round.
    for (ITimerHandler* handler : due) {
        bool stillRegistered = std::any_of(timers.begin(), timers.end(),
                                           [&](const Timer& t) { return t.handler == handler; });
        if (stillRegistered) handler->onTimer();
    }
}

}  // namespace VSTGUI
