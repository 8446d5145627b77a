// Delivery of the host's note events to the kernel, frame by frame.

#include "VSTMIDIEventQueue.h"

#include "EventList.h"
#include "PluginBase.h"
#include "PluginRunner.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace Steinberg::Vst::PluginShell;

// The smallest kernel that records the events it is handed.
class RecordingKernel final : public PluginBase {
public:
    // Every callback except handleMidiEvent reports success and does nothing, so only delivered
    // events leave a trace.
    bool processFrame(AudioFrameInfo&) override { return true; }
    bool setParameterValue(int32_t, double, ParameterChangeInfo&) override { return true; }
    bool setNormalizedParameterValue(int32_t, double, ParameterChangeInfo&) override
    {
        return true;
    }
    bool parameterUpdated(int32_t, double, ParameterChangeInfo&) override { return true; }
    bool beginBlock(AudioBlockInfo&) override { return true; }
    bool endBlock(AudioBlockInfo&) override { return true; }
    bool handleMidiEvent(MidiMessage& event) override
    {
        received.push_back(event);
        return true;
    }
    std::vector<MidiMessage> received;
};

// Members are built in declaration order: recording must exist before the runner takes ownership
// of it, and the queue is built on the runner.
class MidiEventQueueTest : public ::testing::Test {
protected:
    // Owned by the runner, as in a plug-in instance.
    RecordingKernel* recording = new RecordingKernel;
    PluginRunner runner{std::unique_ptr<PluginBase>(recording)};
    RecordingKernel& kernel = *recording;
    VSTMIDIEventQueue queue{runner};
    TarrowHost::EventList events;
};

TEST_F(MidiEventQueueTest, DeliversNotesAtTheirFrames)
{
    // The fourth argument is the channel, as the check on received[0].channel shows.
    events.addNoteOn(0, 60, 1.0f, 2);
    events.addNoteOn(0, 64, 0.5f);
    events.addNoteOff(10, 60, 0.0f, 2);
    Event pressure{};
    pressure.type = Event::kPolyPressureEvent;
    pressure.sampleOffset = 12;
    pressure.polyPressure.pitch = 64;
    pressure.polyPressure.pressure = 0.25f;
    events.addEvent(pressure);
    queue.attachEventList(&events);
    EXPECT_EQ(queue.eventCount(), 4u);

    // Both note-ons at frame 0 arrive in one call, which answers true because something was
    // delivered.
    EXPECT_TRUE(queue.deliverEventsAt(0));
    ASSERT_EQ(kernel.received.size(), 2u);
    EXPECT_EQ(kernel.received[0].status, 0x90u);
    EXPECT_EQ(kernel.received[0].channel, 2u);
    EXPECT_EQ(kernel.received[0].data1, 60u);
    EXPECT_EQ(kernel.received[0].data2, 127u);
    // Velocity 0.5 gives 63: 0.5 × 127 = 63.5, and the fraction is dropped, not rounded up.
    EXPECT_EQ(kernel.received[1].data2, 63u);
    // Frames with no event answer false.
    for (uint32_t frame = 1; frame < 10; ++frame) {
        EXPECT_FALSE(queue.deliverEventsAt(frame));
    }
    EXPECT_TRUE(queue.deliverEventsAt(10));
    EXPECT_EQ(kernel.received[2].status, 0x80u);
    // The event's own frame travels with the message.
    EXPECT_EQ(kernel.received[2].sampleOffset, 10u);
    EXPECT_FALSE(queue.deliverEventsAt(11));
    EXPECT_TRUE(queue.deliverEventsAt(12));
    EXPECT_EQ(kernel.received[3].status, 0xA0u);
    // Pressure 0.25 gives 31 the same way: 0.25 × 127 = 31.75, dropped to 31.
    EXPECT_EQ(kernel.received[3].data2, 31u);
}

TEST_F(MidiEventQueueTest, PassesOverOtherEventTypesAndBadValues)
{
    Event data{};
    data.type = Event::kDataEvent;
    // A data event is not a note, so it is passed over and only the three note-ons below arrive.
    events.addEvent(data);
    events.addNoteOn(0, 60, -4.0f);
    events.addNoteOn(0, 61, std::nanf(""));
    events.addNoteOn(0, 62, 9.0f);
    queue.attachEventList(&events);
    EXPECT_TRUE(queue.deliverEventsAt(0));
    ASSERT_EQ(kernel.received.size(), 3u);
    // -4 and NaN both end at 0, and 9 is held at 127, so a velocity always lands in 0 to 127.
    EXPECT_EQ(kernel.received[0].data2, 0u);
    EXPECT_EQ(kernel.received[1].data2, 0u);
    EXPECT_EQ(kernel.received[2].data2, 127u);
}

TEST_F(MidiEventQueueTest, WithoutAListNothingIsDelivered)
{
    queue.attachEventList(nullptr);
    // A null list counts zero events, and no frame delivers anything.
    EXPECT_EQ(queue.eventCount(), 0u);
    EXPECT_FALSE(queue.deliverEventsAt(0));
}

}  // namespace
