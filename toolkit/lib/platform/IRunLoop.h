#pragma once

// The run-loop seam: timers (and, for a window, the display connection's
// file descriptor) are registered with the host's run loop. A plug-in
// installs a run loop backed by its host; tests and tools drive a
// ManualRunLoop.

#include <cstdint>
#include <memory>
#include <vector>

namespace VSTGUI {

class ITimerHandler {
public:
    virtual void onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

class IEventHandler {
public:
    virtual void onEvent() = 0;

protected:
    ~IEventHandler() = default;
};

class IRunLoop {
public:
    virtual ~IRunLoop() = default;
    virtual bool registerEventHandler(int fileDescriptor, IEventHandler* handler) = 0;
    virtual bool unregisterEventHandler(IEventHandler* handler) = 0;
    virtual bool registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler) = 0;
    virtual bool unregisterTimer(ITimerHandler* handler) = 0;
};

// The run loop timers register with; null until one is installed (timers
// then start but never fire).
void setRunLoop(std::shared_ptr<IRunLoop> runLoop);
IRunLoop* getRunLoop();

// A run loop whose time moves only when told: advance() fires every timer
// that falls due, in order of due time.
class ManualRunLoop : public IRunLoop {
public:
    bool registerEventHandler(int fileDescriptor, IEventHandler* handler) override;
    bool unregisterEventHandler(IEventHandler* handler) override;
    bool registerTimer(uint64_t intervalMilliseconds, ITimerHandler* handler) override;
    bool unregisterTimer(ITimerHandler* handler) override;

    void advance(uint64_t milliseconds);
    uint64_t now() const { return currentTime; }
    size_t timerCount() const { return timers.size(); }

private:
    struct Timer {
        ITimerHandler* handler;
        uint64_t interval;
        uint64_t due;
    };
    std::vector<Timer> timers;
    std::vector<std::pair<int, IEventHandler*>> eventHandlers;
    uint64_t currentTime = 0;
};

}  // namespace VSTGUI
