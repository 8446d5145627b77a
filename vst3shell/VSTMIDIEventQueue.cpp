/*
 * Converts the host's VST 3 event list for one block into the kernel's MIDI messages on demand.
 * attachEventList stores the list and rewinds a cursor; the kernel's frame loop then calls
 * deliverEventsAt frame by frame. Each call forwards the events at that frame to the runner and
 * moves the cursor past them. Only note-on, note-off and poly-pressure become messages, and other
 * event types are passed over.
 */
#include "VSTMIDIEventQueue.h"

#include "PluginRunner.h"

#include <cmath>

namespace Steinberg {
namespace Vst {
namespace PluginShell {

namespace {

constexpr uint32_t kNoteOnStatus = 0x90;
constexpr uint32_t kNoteOffStatus = 0x80;
constexpr uint32_t kPolyPressureStatus = 0xA0;

// A 0..1 amount as a 7-bit MIDI value, truncated. Out-of-range and NaN host
// values are pinned first so the conversion is always defined.
uint32_t midiAmount(float amount)
{
    // For example, 0.5 scales to 63.5 and truncates to 63, 1.0 gives 127, and 2.0 is pinned to 1.0
    // and gives 127.
    if (!(amount > 0.0f)) {
        return 0;
    }
    const float scaled = std::fmin(amount, 1.0f) * 127.0f;
    return static_cast<uint32_t>(scaled);
}

// Going through uint16 keeps a negative value from being sign-extended: -1 becomes 65535, not a
// 32-bit all-ones value.
uint32_t midiNumber(int16 value) { return static_cast<uint32_t>(static_cast<uint16>(value)); }

// Fills `message` for the event types the kernel understands; false for others.
bool toMidiMessage(const Event& event, MidiMessage& message)
{
    switch (event.type) {
        case Event::kNoteOnEvent:
            message.status = kNoteOnStatus;
            message.channel = midiNumber(event.noteOn.channel);
            message.data1 = midiNumber(event.noteOn.pitch);
            message.data2 = midiAmount(event.noteOn.velocity);
            return true;
        case Event::kNoteOffEvent:
            message.status = kNoteOffStatus;
            message.channel = midiNumber(event.noteOff.channel);
            message.data1 = midiNumber(event.noteOff.pitch);
            message.data2 = midiAmount(event.noteOff.velocity);
            return true;
        case Event::kPolyPressureEvent:
            message.status = kPolyPressureStatus;
            message.channel = midiNumber(event.polyPressure.channel);
            message.data1 = midiNumber(event.polyPressure.pitch);
            message.data2 = midiAmount(event.polyPressure.pressure);
            return true;
        default:
            return false;
    }
}

}  // namespace

void VSTMIDIEventQueue::attachEventList(IEventList* list)
{
    eventList = list;
    currentIndex = 0;
}

uint32_t VSTMIDIEventQueue::eventCount()
{
    if (eventList == nullptr) {
        return 0;
    }
    const int32 count = eventList->getEventCount();
    // A negative count from the host is treated as an empty list.
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

bool VSTMIDIEventQueue::deliverEventsAt(uint32_t frame)
{
    if (eventList == nullptr) {
        return false;
    }
    bool delivered = false;
    Event event{};
    while (eventList->getEvent(currentIndex, event) == kResultOk) {
        // Events are taken in list order, and delivery stops at the first one whose offset differs
        // from this frame, leaving it for a later call; a negative offset never matches any frame.
        if (event.sampleOffset < 0 || static_cast<uint32_t>(event.sampleOffset) != frame) {
            break;
        }
        MidiMessage message;
        if (toMidiMessage(event, message)) {
            message.sampleOffset = frame;
            runner.deliverMidiEvent(message);
            delivered = true;
        }
        // The cursor also moves past event types that are not converted, so they never stall
        // delivery for the events after them.
        ++currentIndex;
    }
    return delivered;
}

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
