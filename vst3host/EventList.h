#pragma once

// The host's input events for one block, with a fixed capacity so that reads
// and writes during process never allocate. Owned by the caller.

#include "HostObject.h"

#include "pluginterfaces/vst/ivstevents.h"

#include <vector>

namespace TarrowHost {

class EventList final : public Steinberg::Vst::IEventList {
public:
    explicit EventList(Steinberg::int32 capacity = 128);
    virtual ~EventList() = default;
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void clear() { eventCount = 0; }
    // Test conveniences; false when full.
    bool addNoteOn(Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity,
                   Steinberg::int16 channel = 0);
    bool addNoteOff(Steinberg::int32 sampleOffset, Steinberg::int16 pitch, float velocity,
                    Steinberg::int16 channel = 0);

    Steinberg::int32 PLUGIN_API getEventCount() override { return eventCount; }
    Steinberg::tresult PLUGIN_API getEvent(Steinberg::int32 index,
                                           Steinberg::Vst::Event& e) override;
    Steinberg::tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }

private:
    HostReferenceCount references;
    std::vector<Steinberg::Vst::Event> events;  // sized to the capacity once
    Steinberg::int32 eventCount = 0;
};

}  // namespace TarrowHost
