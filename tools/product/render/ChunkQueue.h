#pragma once

// Hands chunks of interleaved samples from one producer thread to one
// consumer thread, in order, through a bounded ring. Every chunk is allocated
// by the constructor; afterwards nothing is, and a side waits only when the
// ring is full (producer) or empty (consumer).
//
// A side that had to wait sleeps until the other has done half a ring's
// worth (filled or emptied), not one chunk: waking a thread costs more than
// a chunk's copying, and this way each side runs in bursts.
//
// Lifecycle: the producer takes a free chunk, fills it and publishes it; the
// consumer takes the oldest published chunk, uses it and releases it. The
// producer calls finish() after its last chunk. Either side may cancel(),
// after which neither gets another chunk; a thread blocked in either call
// wakes up.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class ChunkQueue {
public:
    struct Chunk {
        std::vector<float> samples;  // capacity: framesPerChunk * channels
        size_t frames = 0;           // frames filled
    };

    ChunkQueue(size_t chunkCount, size_t samplesPerChunk);
    ChunkQueue(const ChunkQueue&) = delete;
    ChunkQueue& operator=(const ChunkQueue&) = delete;

    // Producer: the next free chunk, or null once cancelled. Waits while every
    // chunk is published and not yet released.
    Chunk* acquireFree();
    // Producer: passes the chunk from acquireFree() to the consumer.
    void publish();
    // Producer: no chunk follows the ones published.
    void finish();

    // Consumer: the oldest published chunk; null once cancelled, or finished
    // and everything taken. Waits while nothing is published.
    Chunk* acquireFilled();
    // Consumer: gives the chunk from acquireFilled() back to the producer.
    void release();

    void cancel();

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Chunk> chunks;
    size_t oldest = 0;     // index of the oldest published chunk
    size_t published = 0;  // chunks published and not released
    // A waiting side resumes once `published` has come down (producer) or
    // up (consumer) to these; they never overlap, so both never wait.
    const size_t resumeProducerAt;
    const size_t resumeConsumerAt;
    bool producerWaits = false;
    bool consumerWaits = false;
    bool producerHolds = false;
    bool finished = false;
    bool cancelled = false;
};
