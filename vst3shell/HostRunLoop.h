#pragma once

// The toolkit's run loop backed by the host's: on Linux a plug-in has no
// event loop of its own, so the editor's timers (and the window's
// connection) are registered with the Steinberg::Linux::IRunLoop the host
// offers through its IPlugFrame. Each registration remembers the host loop
// it went to, so that an editor of another instance, attached to another
// loop meanwhile, cannot misroute an unregistration.
//
// Main thread only.

#include "lib/platform/IRunLoop.h"

#include "pluginterfaces/gui/iplugview.h"

#include <map>
#include <memory>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

class HostRunLoop final : public VSTGUI::IRunLoop {
public:
    // The one bridge of the module, installed as the toolkit's run loop.
    static HostRunLoop& install();

    // Registrations from now on go to `hostLoop` (none: they fail).
    void useHostLoop(Linux::IRunLoop* hostLoop);
    // Drops every registration still made with `hostLoop` (its editor is gone).
    void forgetHostLoop(Linux::IRunLoop* hostLoop);
    size_t registrationCount() const { return timers.size() + events.size(); }

    bool registerEventHandler(int fileDescriptor, VSTGUI::IEventHandler* handler) override;
    bool unregisterEventHandler(VSTGUI::IEventHandler* handler) override;
    bool registerTimer(uint64_t intervalMilliseconds, VSTGUI::ITimerHandler* handler) override;
    bool unregisterTimer(VSTGUI::ITimerHandler* handler) override;

private:
    template <class Forwarder>
    struct Registration {
        IPtr<Linux::IRunLoop> loop;
        IPtr<Forwarder> forwarder;
    };
    class TimerForwarder;
    class EventForwarder;

    IPtr<Linux::IRunLoop> currentLoop;
    std::map<VSTGUI::ITimerHandler*, Registration<TimerForwarder>> timers;
    std::map<VSTGUI::IEventHandler*, Registration<EventForwarder>> events;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
