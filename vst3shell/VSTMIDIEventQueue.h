#pragma once

// Lets the kernel read the block's MIDI notes without knowing VST 3: the shell
// hands it the host's event list at the start of every block, and the kernel's
// frame loop asks for the events due at each frame.
//
// Audio thread only, between the shell's attach and the end of the process
// call; the host's list is valid only during that call. Allocates nothing.

#include "KernelInterfaces.h"

#include "pluginterfaces/vst/ivstevents.h"

class PluginRunner;

namespace Steinberg {
namespace Vst {
namespace PluginShell {

class VSTMIDIEventQueue final : public IMidiEventQueue {
public:
    // The runner's kernel receives the events; not owned, outlives the queue.
    explicit VSTMIDIEventQueue(PluginRunner& receiver) : runner(receiver) {}
    virtual ~VSTMIDIEventQueue() = default;
    VSTMIDIEventQueue(const VSTMIDIEventQueue&) = delete;
    VSTMIDIEventQueue& operator=(const VSTMIDIEventQueue&) = delete;

    // The block's list (may be none); delivery restarts at its first event.
    void attachEventList(IEventList* list);

    uint32_t eventCount() override;
    // Hands every note-on, note-off and poly-pressure event at `frame` to the
    // kernel, in list order; stops at the first event with another offset.
    // True when at least one was delivered.
    bool deliverEventsAt(uint32_t frame) override;

private:
    PluginRunner& runner;
    IEventList* eventList = nullptr;  // the host's, valid during one process call
    int32 currentIndex = 0;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
