/*
 * A fixed ring of equal-sized sample chunks passed between a producer and a consumer under one
 * mutex and condition variable. `oldest` indexes the next chunk the consumer reads and `published`
 * counts the filled ones from there; the producer pairs acquireFree with publish, the consumer
 * pairs acquireFilled with release. finish lets the consumer drain what was published, while
 * cancel makes both sides' waits return null.
 */
#include "ChunkQueue.h"

ChunkQueue::ChunkQueue(size_t chunkCount, size_t samplesPerChunk) : chunks(chunkCount)
{
    for (Chunk& chunk : chunks) chunk.samples.resize(samplesPerChunk);
}

// The chunk being filled is the one after the published ones; holding it
// counts against the ring, so it is never handed out twice.
ChunkQueue::Chunk* ChunkQueue::acquireFree()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Blocks only while every chunk is published and none is free.
    changed.wait(lock, [this] { return cancelled || published < chunks.size(); });
    if (cancelled) return nullptr;
    producerHolds = true;
    Chunk& chunk = chunks[(oldest + published) % chunks.size()];
    chunk.frames = 0;
    return &chunk;
}

void ChunkQueue::publish()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!producerHolds) return;
        producerHolds = false;
        ++published;
    }
    changed.notify_all();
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
    changed.wait(lock, [this] { return cancelled || published > 0 || finished; });
    // After finish with nothing published, null tells the consumer the stream has ended.
    if (cancelled || published == 0) return nullptr;
    return &chunks[oldest];
}

void ChunkQueue::release()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (published == 0) return;
        oldest = (oldest + 1) % chunks.size();
        --published;
    }
    changed.notify_all();
}

void ChunkQueue::cancel()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        cancelled = true;
    }
    changed.notify_all();
}
