#pragma once

// The host side of an open plug-in view: the IPlugFrame a view resizes
// through and, as Linux hosts do, the run loop it registers its timers and
// file descriptors with. Time moves only when the owner calls runFor or
// advance, so tests decide when timers fire; runFor also dispatches the
// registered file descriptors that are readable.
//
// Owned by the caller (see HostObject.h). Main thread only.

#include "HostObject.h"

#include "pluginterfaces/gui/iplugview.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace TarrowHost {

class PlugFrame final : public Steinberg::IPlugFrame, public Steinberg::Linux::IRunLoop {
public:
    PlugFrame() = default;
    virtual ~PlugFrame() = default;
    PlugFrame(const PlugFrame&) = delete;
    PlugFrame& operator=(const PlugFrame&) = delete;

    // IPlugFrame: records the size and answers with `resizeResult`; when
    // that grants it, resizes the host's window (onResize) and the view.
    Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view,
                                             Steinberg::ViewRect* newSize) override;

    // Linux::IRunLoop
    Steinberg::tresult PLUGIN_API registerEventHandler(
        Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API
    unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API
    registerTimer(Steinberg::Linux::ITimerHandler* handler,
                  Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API
    unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    // Fires every timer that falls due within `milliseconds`, in time order.
    void advance(uint64_t milliseconds);
    // Real time: waits on the registered descriptors and fires timers for
    // `milliseconds`, as a host's loop would.
    void runFor(uint64_t milliseconds);
    // When set, the time the owner spends between runFor calls counts too
    // (timers that fell due meanwhile fire at the next runFor), as in a host
    // whose loop keeps the wall clock: for measurements. Tests leave it off.
    bool followWallClock = false;

    size_t timerCount() const { return timers.size(); }
    size_t eventHandlerCount() const { return eventHandlers.size(); }
    const std::vector<Steinberg::ViewRect>& resizes() const { return resizeRequests; }
    Steinberg::tresult resizeResult = Steinberg::kResultTrue;
    // Called with each granted size before the view's onSize: a host's
    // window follows the request there.
    std::function<void(const Steinberg::ViewRect&)> onResize;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }
    Steinberg::uint32 referenceCount() const { return references.value(); }

private:
    struct Timer {
        Steinberg::Linux::ITimerHandler* handler;
        uint64_t interval;
        uint64_t due;
    };
    struct EventHandler {
        Steinberg::Linux::IEventHandler* handler;
        int fd;
    };
    void fireDueTimers();
    // The timer falling due first (end() when there is none).
    std::vector<Timer>::iterator nextTimer();

    std::vector<Timer> timers;
    std::vector<EventHandler> eventHandlers;
    std::vector<Steinberg::ViewRect> resizeRequests;
    uint64_t now = 0;
    // Wall-clock instant at which `now` was 0, once followWallClock is used.
    std::chrono::steady_clock::time_point wallClockZero;
    bool wallClockAnchored = false;
    HostReferenceCount references;
};

}  // namespace TarrowHost
