/*
 * Keeps one block's events in storage sized once at construction: addEvent fills slots in order
 * until the capacity is reached, getEvent copies an event out by index below the current count,
 * and the note helpers build a note event and go through addEvent, so they share its capacity
 * check.
 */
#include "EventList.h"

using namespace Steinberg;

namespace TarrowHost {

// A capacity of zero or less still gets one slot, so EventList(0) holds one event.
EventList::EventList(int32 capacity) : events(static_cast<size_t>(capacity > 0 ? capacity : 1)) {}

tresult PLUGIN_API EventList::getEvent(int32 index, Vst::Event& e)
{
    // Slots at or past eventCount may hold events from before a clear, so only indices below the
    // count are readable.
    if (index < 0 || index >= eventCount) {
        return kResultFalse;
    }
    e = events[static_cast<size_t>(index)];
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent(Vst::Event& e)
{
    // When full, the event is refused rather than the vector grown, so adding never allocates.
    if (static_cast<size_t>(eventCount) >= events.size()) {
        return kResultFalse;
    }
    events[static_cast<size_t>(eventCount)] = e;
    ++eventCount;
    return kResultOk;
}

bool EventList::addNoteOn(int32 sampleOffset, int16 pitch, float velocity, int16 channel)
{
    Vst::Event event{};
    event.type = Vst::Event::kNoteOnEvent;
    event.sampleOffset = sampleOffset;
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    event.noteOn.noteId = -1;
    return addEvent(event) == kResultOk;
}

bool EventList::addNoteOff(int32 sampleOffset, int16 pitch, float velocity, int16 channel)
{
    Vst::Event event{};
    event.type = Vst::Event::kNoteOffEvent;
    event.sampleOffset = sampleOffset;
    event.noteOff.channel = channel;
    event.noteOff.pitch = pitch;
    event.noteOff.velocity = velocity;
    event.noteOff.noteId = -1;
    return addEvent(event) == kResultOk;
}

tresult PLUGIN_API EventList::queryInterface(const TUID interfaceId, void** obj)
{
    return queryHostInterface<Vst::IEventList>(this, interfaceId, obj) ? kResultOk : kNoInterface;
}

}  // namespace TarrowHost
