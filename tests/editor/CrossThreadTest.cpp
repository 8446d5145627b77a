// What the editor takes from the audio thread: the lock-free queue and the
// custom views a kernel feeds through it while the GUI thread drains them.
// The thread-sanitizer build runs these (label "concurrency"): an element
// read before its slot index was published, or a slot overwritten before
// the reader let it go, is a race it reports.

#include "CustomViews.h"
#include "LockFreeQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using namespace VSTGUI;

TEST(LockFreeQueueTest, OneProducerAndOneConsumerLoseNothing)
{
    // Small blocks, so that the producer both links in new blocks and reuses
    // the ones the consumer has emptied.
    LockFreeQueue<double, 32> queue(15);
    constexpr int kCount = 200000;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i) queue.enqueue(i);
    });
    int expected = 0;
    double value = 0;
    while (expected < kCount) {
        if (queue.dequeue(value)) {
            ASSERT_EQ(value, expected++);
        }
    }
    producer.join();
}

TEST(CustomViewThreadsTest, TheAudioThreadFeedsViewsWhileTheGuiThreadRefreshesThem)
{
    auto wave = makeOwned<WaveView>(CRect(0, 0, 64, 20), nullptr, -1);
    auto knob =
        makeOwned<CustomKnobView>(CRect(0, 0, 10, 10), nullptr, 1, 1, 10., nullptr, CPoint());
    constexpr int kBlocks = 20000;
    std::atomic<bool> audioDone{false};
    std::thread audio([&] {
        ViewMessage fade;
        fade.kind = ViewMessage::SetTransparency;
        fade.text = "a text too long to be kept inside the string object";
        // Rising values: the last one delivered is the largest.
        for (int i = 1; i <= kBlocks; ++i) {
            const double level = static_cast<double>(i) / kBlocks;
            wave->queueDataValue(level);
            fade.value = level;
            knob->deliverMessage(&fade);
        }
        audioDone = true;
    });
    while (!audioDone) {
        wave->refreshView();
        knob->refreshView();
    }
    audio.join();
    wave->refreshView();
    knob->refreshView();
    EXPECT_EQ(wave->historyEntry(0), 1.0);
    EXPECT_EQ(knob->getAlphaValue(), 1.f);
}

}  // namespace
