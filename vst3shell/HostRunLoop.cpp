/*
 * Makes the toolkit's run loop run on the host's Linux::IRunLoop: each toolkit timer or event
 * handler is wrapped in a reference-counted forwarder the host can call, and the registration is
 * keyed by the toolkit handler. install makes the single module-wide bridge the toolkit's run
 * loop. useHostLoop picks the loop new registrations go to. forgetHostLoop unregisters whatever is
 * still registered with one loop and stops using it. Each Registration holds references to both
 * its loop and its forwarder, so unregistering reaches the loop the handler was registered with,
 * even after currentLoop has changed.
 */
#include "HostRunLoop.h"

#include "base/source/fobject.h"
#include "missing/iidequal.h"

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

// Answers for `Interface`, and hands anything else to FObject with the id
// copied to an aligned place (FObject compares ids word-wise).
template <typename Interface, typename Forwarder>
tresult queryForwarder(Forwarder* self, const TUID iid, void** obj)
{
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    if (iidEquals(iid, Interface::iid)) {
        self->addRef();
        *obj = static_cast<Interface*>(self);
        return kResultOk;
    }
    const AlignedIid aligned(iid);
    return self->FObject::queryInterface(aligned.id, obj);
}

}  // namespace

class HostRunLoop::TimerForwarder : public FObject, public Linux::ITimerHandler {
public:
    explicit TimerForwarder(VSTGUI::ITimerHandler* handler) : target(handler) {}
    void PLUGIN_API onTimer() override
    {
        // A one-shot handler unregisters itself here, which may drop the
        // last reference to this forwarder.
        IPtr<TimerForwarder> alive(this);
        target->onTimer();
    }

    OBJ_METHODS(TimerForwarder, FObject)
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        return queryForwarder<Linux::ITimerHandler>(this, iid, obj);
    }
    REFCOUNT_METHODS(FObject)

private:
    VSTGUI::ITimerHandler* target;
};

class HostRunLoop::EventForwarder : public FObject, public Linux::IEventHandler {
public:
    explicit EventForwarder(VSTGUI::IEventHandler* handler) : target(handler) {}
    void PLUGIN_API onFDIsSet(Linux::FileDescriptor) override { target->onEvent(); }

    OBJ_METHODS(EventForwarder, FObject)
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        return queryForwarder<Linux::IEventHandler>(this, iid, obj);
    }
    REFCOUNT_METHODS(FObject)

private:
    VSTGUI::IEventHandler* target;
};

HostRunLoop& HostRunLoop::install()
{
    // Built on the first call and kept for the module's lifetime; the check skips setRunLoop when
    // the toolkit already runs on this bridge.
    static std::shared_ptr<HostRunLoop> bridge = std::make_shared<HostRunLoop>();
    if (VSTGUI::getRunLoop() != bridge.get()) VSTGUI::setRunLoop(bridge);
    return *bridge;
}

void HostRunLoop::useHostLoop(Linux::IRunLoop* hostLoop) { currentLoop = hostLoop; }

void HostRunLoop::forgetHostLoop(Linux::IRunLoop* hostLoop)
{
    // Erasing through the returned iterator keeps the walk valid; entries registered with other
    // loops stay.
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.loop.get() != hostLoop) {
            ++it;
            continue;
        }
        // The host drops the forwarder before the entry and its references to loop and forwarder
        // are erased.
        hostLoop->unregisterTimer(it->second.forwarder);
        it = timers.erase(it);
    }
    for (auto it = events.begin(); it != events.end();) {
        if (it->second.loop.get() != hostLoop) {
            ++it;
            continue;
        }
        hostLoop->unregisterEventHandler(it->second.forwarder);
        it = events.erase(it);
    }
    // From here on registrations fail until useHostLoop names another loop.
    if (currentLoop.get() == hostLoop) currentLoop = nullptr;
}

bool HostRunLoop::registerEventHandler(int fileDescriptor, VSTGUI::IEventHandler* handler)
{
    // Refused without a host loop, for a null handler, and for a handler already registered: one
    // registration per handler.
    if (!currentLoop || handler == nullptr || events.count(handler)) return false;
    // owned adopts the new forwarder's only reference, so if the host refuses it below, the
    // forwarder is freed and nothing is recorded.
    auto forwarder = owned(new EventForwarder(handler));
    if (currentLoop->registerEventHandler(forwarder, fileDescriptor) != kResultOk) return false;
    // The loop is remembered with the forwarder, so unregistration goes to this loop even after
    // useHostLoop switched.
    events[handler] = {currentLoop, forwarder};
    return true;
}

bool HostRunLoop::unregisterEventHandler(VSTGUI::IEventHandler* handler)
{
    auto found = events.find(handler);
    if (found == events.end()) return false;
    // Sent to the loop recorded at registration, not to currentLoop.
    found->second.loop->unregisterEventHandler(found->second.forwarder);
    events.erase(found);
    return true;
}

bool HostRunLoop::registerTimer(uint64_t intervalMilliseconds, VSTGUI::ITimerHandler* handler)
{
    // Same rules as for event handlers: one timer per handler, none without a host loop.
    if (!currentLoop || handler == nullptr || timers.count(handler)) return false;
    auto forwarder = owned(new TimerForwarder(handler));
    if (currentLoop->registerTimer(forwarder, intervalMilliseconds) != kResultOk) return false;
    timers[handler] = {currentLoop, forwarder};
    return true;
}

bool HostRunLoop::unregisterTimer(VSTGUI::ITimerHandler* handler)
{
    auto found = timers.find(handler);
    if (found == timers.end()) return false;
    found->second.loop->unregisterTimer(found->second.forwarder);
    timers.erase(found);
    return true;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
