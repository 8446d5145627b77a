/*
 * Holds the toolkit's single run loop as a list of descriptor event handlers and a list of timers.
 * These are dispatched either when the host's idle call runs dispatch or from an own thread. The
 * own thread polls the handlers' descriptors plus a wake pipe, sleeping until the nearest timer is
 * due or for at most kLongestWait, then dispatches under uiLock(). startOwnThread and
 * stopOwnThread count users, so the thread runs from the first start to the last matching stop.
 * The own thread reads both lists only while it holds uiLock().
 */
#include "Lv2UiRunLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

namespace Lv2Ui {

namespace {

// The own thread looks at least this often whether it was told to stop.
constexpr std::chrono::milliseconds kLongestWait{100};

}  // namespace

std::recursive_mutex& uiLock()
{
    // Made on first use; recursive, so a thread that already holds it can take it again.
    static std::recursive_mutex lock;
    return lock;
}

Lv2UiRunLoop& Lv2UiRunLoop::install()
{
    // One loop for the module. It is reinstalled whenever the toolkit's current run loop is
    // another one, and the shared_ptr keeps it alive while the toolkit holds it.
    static std::shared_ptr<Lv2UiRunLoop> loop = std::make_shared<Lv2UiRunLoop>();
    if (VSTGUI::getRunLoop() != loop.get()) VSTGUI::setRunLoop(loop);
    return *loop;
}

bool Lv2UiRunLoop::isTimerRegistered(VSTGUI::ITimerHandler* handler) const
{
    return std::any_of(timers.begin(), timers.end(),
                       [handler](const Timer& timer) { return timer.handler == handler; });
}

bool Lv2UiRunLoop::isHandlerRegistered(VSTGUI::IEventHandler* handler) const
{
    return std::any_of(eventHandlers.begin(), eventHandlers.end(),
                       [handler](const auto& entry) { return entry.second == handler; });
}

bool Lv2UiRunLoop::registerEventHandler(int fileDescriptor, VSTGUI::IEventHandler* handler)
{
    // Each handler can be registered once; a second registration fails even with a different
    // descriptor.
    if (handler == nullptr || fileDescriptor < 0 || isHandlerRegistered(handler)) return false;
    eventHandlers.emplace_back(fileDescriptor, handler);
    return true;
}

bool Lv2UiRunLoop::unregisterEventHandler(VSTGUI::IEventHandler* handler)
{
    const auto found =
        std::find_if(eventHandlers.begin(), eventHandlers.end(),
                     [handler](const auto& entry) { return entry.second == handler; });
    if (found == eventHandlers.end()) return false;
    eventHandlers.erase(found);
    return true;
}

bool Lv2UiRunLoop::registerTimer(uint64_t intervalMilliseconds, VSTGUI::ITimerHandler* handler)
{
    if (handler == nullptr || isTimerRegistered(handler)) return false;
    // An interval of 0 becomes 1 ms. The first firing comes one interval after registration.
    const auto interval = std::chrono::milliseconds(std::max<uint64_t>(intervalMilliseconds, 1));
    timers.push_back({handler, interval, Clock::now() + interval});
    return true;
}

bool Lv2UiRunLoop::unregisterTimer(VSTGUI::ITimerHandler* handler)
{
    const auto found = std::find_if(timers.begin(), timers.end(), [handler](const Timer& timer) {
        return timer.handler == handler;
    });
    if (found == timers.end()) return false;
    timers.erase(found);
    return true;
}

void Lv2UiRunLoop::dispatch()
{
    // Handlers may register and unregister anything, themselves included:
    // work from copies and ask again before each call.
    std::vector<pollfd> waiting;
    const auto handlers = eventHandlers;
    for (const auto& [fileDescriptor, handler] : handlers)
        waiting.push_back({fileDescriptor, POLLIN, 0});
    // A timeout of 0 never waits. waiting[index] lines up with handlers[index] because both come
    // from the same copy.
    if (!waiting.empty() && poll(waiting.data(), waiting.size(), 0) > 0) {
        for (size_t index = 0; index < handlers.size(); ++index) {
            if (waiting[index].revents != 0 && isHandlerRegistered(handlers[index].second))
                handlers[index].second->onEvent();
        }
    }
    const Clock::time_point now = Clock::now();
    // Due handlers are collected first and fired only after every due time is updated, so a
    // callback that edits the timer list cannot disturb this loop.
    std::vector<VSTGUI::ITimerHandler*> due;
    for (Timer& timer : timers) {
        if (timer.due > now) continue;
        due.push_back(timer.handler);
        // A late loop fires a timer once, not once per missed interval.
        timer.due = std::max(timer.due + timer.interval, now + timer.interval / 2);
    }
    for (VSTGUI::ITimerHandler* handler : due) {
        if (isTimerRegistered(handler)) handler->onTimer();
    }
}

void Lv2UiRunLoop::startOwnThread()
{
    std::lock_guard<std::mutex> control(threadControl);
    // Only the first user starts the thread; later users only add to the count.
    if (threadUsers++ > 0) return;
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // Without a pipe the thread still runs, and a stop is noticed within kLongestWait.
        wakePipe[0] = wakePipe[1] = -1;
    }
    stopRequested = false;
    thread = std::thread([this] { runOwnThread(); });
}

void Lv2UiRunLoop::stopOwnThread()
{
    std::lock_guard<std::mutex> control(threadControl);
    // A stop with no user is ignored; only the last user stops the thread.
    if (threadUsers == 0 || --threadUsers > 0) return;
    stopRequested = true;
    if (wakePipe[1] >= 0) {
        const char wake = 1;
        [[maybe_unused]] const ssize_t written = write(wakePipe[1], &wake, 1);
    }
    thread.join();
    for (int& end : wakePipe) {
        if (end >= 0) close(end);
        end = -1;
    }
}

void Lv2UiRunLoop::runOwnThread()
{
    while (!stopRequested) {
        std::vector<pollfd> waiting;
        auto wait = kLongestWait;
        {
            std::lock_guard<std::recursive_mutex> lock(uiLock());
            for (const auto& entry : eventHandlers) waiting.push_back({entry.first, POLLIN, 0});
            const Clock::time_point now = Clock::now();
            for (const Timer& timer : timers) {
                const auto untilDue =
                    std::chrono::duration_cast<std::chrono::milliseconds>(timer.due - now);
                // The wait is the time until the nearest timer is due, capped at kLongestWait; an
                // overdue timer gives 0.
                wait = std::clamp(untilDue, std::chrono::milliseconds(0), wait);
            }
        }
        // Writing to the pipe ends the wait at once. The pipe is never drained, because the thread
        // then exits and stopOwnThread closes it.
        if (wakePipe[0] >= 0) waiting.push_back({wakePipe[0], POLLIN, 0});
        poll(waiting.data(), waiting.size(), static_cast<int>(wait.count()));
        // Checked again after the wait, so a stop requested during it does not dispatch once more.
        if (stopRequested) break;
        std::lock_guard<std::recursive_mutex> lock(uiLock());
        dispatch();
    }
}

}  // namespace Lv2Ui
