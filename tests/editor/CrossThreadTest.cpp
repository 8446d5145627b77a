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
    // The ring holds 46 elements; a producer that outruns the consumer sees
    // enqueue refuse and tries again, so nothing is lost or reordered.
    LockFreeQueue<double, 32> queue(15);
    constexpr int kCount = 200000;
    size_t refusals = 0;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i) {
            while (!queue.enqueue(i)) {
                ++refusals;
                std::this_thread::yield();
            }
        }
    });
    int expected = 0;
    double value = 0;
    while (expected < kCount) {
        if (queue.dequeue(value)) {
            ASSERT_EQ(value, expected++);
        }
    }
    producer.join();
    EXPECT_EQ(queue.dropped(), refusals);
}

TEST(CustomViewThreadsTest, TheAudioThreadFeedsViewsWhileTheGuiThreadRefreshesThem)
{
    auto wave = makeOwned<WaveView>(CRect(0, 0, 64, 20), nullptr, -1);
    auto knob =
        makeOwned<CustomKnobView>(CRect(0, 0, 10, 10), nullptr, 1, 1, 10., nullptr, CPoint());
    constexpr int kBlocks = 20000;
    constexpr int kBatch = 16;  // well inside the message queue's ring
    std::atomic<bool> audioDone{false};
    std::atomic<long> refreshes{0};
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
            if (i % kBatch == 0) {
                // A full queue drops; pace the batches so none is dropped.
                // The second refresh after this point began after the batch
                // was queued, so it has taken all of it.
                const long seen = refreshes.load();
                while (refreshes.load() < seen + 2) std::this_thread::yield();
            }
        }
        audioDone = true;
    });
    while (!audioDone) {
        wave->refreshView();
        knob->refreshView();
        ++refreshes;
    }
    audio.join();
    wave->refreshView();
    knob->refreshView();
    EXPECT_EQ(wave->historyEntry(0), 1.0);
    EXPECT_EQ(knob->getAlphaValue(), 1.f);
}

}  // namespace
