// A kernel feeds the custom views from the audio thread, which must never
// allocate: the views' queues reserve their whole ring up front and drop what
// does not fit. This binary replaces the allocation functions to count them.

#include "AllocationCounter.h"
#include "CustomViews.h"
#include "LockFreeQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace VSTGUI;
using TarrowTest::AllocationCounter;

TEST(LockFreeQueueProducerTest, NeverAllocatesAndCountsWhatItDrops)
{
    // Blocks of 16 and 32 slots: 15 + 31 elements fit.
    LockFreeQueue<double, 32> queue(15);
    long allocations = -1;
    int accepted = 0;
    std::thread producer([&] {
        AllocationCounter::start();
        for (int i = 0; i < 50; ++i) accepted += queue.enqueue(i) ? 1 : 0;
        allocations = AllocationCounter::stop();
    });
    producer.join();
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(accepted, 46);
    EXPECT_EQ(queue.dropped(), 4u);
    double value = -1;
    for (int i = 0; i < 46; ++i) {
        ASSERT_TRUE(queue.dequeue(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(queue.dequeue(value));
    // Room made by the consumer is used again.
    EXPECT_TRUE(queue.enqueue(99));
    EXPECT_TRUE(queue.dequeue(value));
    EXPECT_EQ(value, 99);
}

TEST(LockFreeQueueProducerTest, TheViewsAudioThreadCallsDoNotAllocate)
{
    auto wave = makeOwned<WaveView>(CRect(0, 0, 64, 20), nullptr, -1);
    auto knob =
        makeOwned<CustomKnobView>(CRect(0, 0, 10, 10), nullptr, 1, 1, 10., nullptr, CPoint());
    long allocations = -1;
    std::thread audio([&] {
        ViewMessage fade;
        fade.kind = ViewMessage::SetTransparency;
        fade.text = "fade";  // a short text: copying it allocates nothing
        AllocationCounter::start();
        // Far more than either ring holds before the GUI thread drains it.
        for (int i = 0; i < 20000; ++i) {
            wave->queueDataValue(i * 1e-4);
            fade.value = 0.5;
            knob->deliverMessage(&fade);
        }
        allocations = AllocationCounter::stop();
    });
    audio.join();
    EXPECT_EQ(allocations, 0);
    wave->refreshView();
    knob->refreshView();
    EXPECT_GT(wave->historyEntry(0), 0.0);
    EXPECT_EQ(knob->getAlphaValue(), 0.5f);
}

}  // namespace
