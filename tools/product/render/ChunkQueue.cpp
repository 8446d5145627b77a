/*
 * Implements the ring hand-off under one mutex and one condition variable shared by both sides.
 * acquireFree and publish move the producer forward; acquireFilled and release move the consumer.
 * The producer's chunk is the slot just past the published ones, and the consumer's is the one at
 * `oldest`. A sleeping side is notified only when `published` crosses its resume threshold, not on
 * every chunk.
 */
#include "ChunkQueue.h"

#include <algorithm>

ChunkQueue::ChunkQueue(size_t chunkCount, size_t samplesPerChunk)
    : chunks(chunkCount),
      resumeProducerAt(std::min(chunkCount - 1, chunkCount / 2)),
      resumeConsumerAt(std::max<size_t>(1, chunkCount / 2))
{
    for (Chunk& chunk : chunks) chunk.samples.resize(samplesPerChunk);
}

// The chunk being filled is the one after the published ones; holding it
// counts against the ring, so it is never handed out twice.
ChunkQueue::Chunk* ChunkQueue::acquireFree()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (published == chunks.size()) {
        producerWaits = true;
        // Reached only when the ring is full, and then the producer sleeps through releases until
        // half the ring is free again.
        changed.wait(lock, [this] { return cancelled || published <= resumeProducerAt; });
        producerWaits = false;
    }
    // Checked even when no wait happened, so a cancelled queue hands out nothing more.
    if (cancelled) return nullptr;
    producerHolds = true;
    Chunk& chunk = chunks[(oldest + published) % chunks.size()];
    chunk.frames = 0;
    return &chunk;
}

void ChunkQueue::publish()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A publish without an acquired chunk does nothing, so one chunk is never counted twice.
        if (!producerHolds) return;
        producerHolds = false;
        ++published;
        // The consumer is woken only if it sleeps and its threshold is met; notifying after the
        // lock is dropped lets it take the mutex at once.
        wake = consumerWaits && published >= resumeConsumerAt;
    }
    if (wake) changed.notify_all();
}

void ChunkQueue::finish()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
    }
    changed.notify_all();
}

ChunkQueue::Chunk* ChunkQueue::acquireFilled()
{
    std::unique_lock<std::mutex> lock(mutex);
    if (published == 0) {
        consumerWaits = true;
        // `finished` wakes the consumer below its threshold, so the last few chunks still drain.
        changed.wait(lock,
                     [this] { return cancelled || finished || published >= resumeConsumerAt; });
        consumerWaits = false;
    }
    // Finished with nothing left published means the end of the stream.
    if (cancelled || published == 0) return nullptr;
    return &chunks[oldest];
}

void ChunkQueue::release()
{
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A release with nothing published is ignored.
        if (published == 0) return;
        oldest = (oldest + 1) % chunks.size();
        --published;
        wake = producerWaits && published <= resumeProducerAt;
    }
    if (wake) changed.notify_all();
}

void ChunkQueue::cancel()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        cancelled = true;
    }
    changed.notify_all();
}
