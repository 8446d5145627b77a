#pragma once

// A single-producer, single-consumer queue without locks: a ring of blocks,
// each a ring buffer of a power-of-two number of slots (one slot stays free
// to tell full from empty). The whole ring is allocated when the queue is
// built: a first block for the requested capacity, then blocks of twice the
// size before, up to kMaxBlockSize. The producer therefore never allocates,
// so it may be a real-time audio thread; when every block is full it drops
// the element and counts it.
//
// Threads: exactly one thread calls enqueue and exactly one calls dequeue.
// Each side writes only its own index (release) and reads the other's
// (acquire), so an element is complete before its index becomes visible.

#include <atomic>
#include <bit>
#include <cstddef>
#include <new>
#include <utility>

template <class T, size_t kMaxBlockSize>
class LockFreeQueue {
    static_assert(std::has_single_bit(kMaxBlockSize), "block sizes are powers of two");

public:
    explicit LockFreeQueue(size_t requestedCapacity)
    {
        const size_t slots = std::bit_ceil(requestedCapacity + 1);
        Block* first = nullptr;
        Block* last = nullptr;
        auto append = [&](size_t size) {
            Block* block = new Block(size);
            if (last)
                last->next.store(block, std::memory_order_relaxed);
            else
                first = block;
            last = block;
        };
        if (slots > 2 * kMaxBlockSize) {
            const size_t blockCount =
                (requestedCapacity + kMaxBlockSize - 2) / (kMaxBlockSize - 1) + 1;
            for (size_t i = 0; i < blockCount; ++i) append(kMaxBlockSize);
        } else {
            append(slots);
            for (size_t size = slots; size < kMaxBlockSize;) {
                size = size * 2 > kMaxBlockSize ? kMaxBlockSize : size * 2;
                append(size);
            }
        }
        last->next.store(first, std::memory_order_relaxed);
        // Release stores (rather than a fence, which the thread sanitizer
        // cannot follow) publish the blocks to whichever thread starts using
        // the queue after receiving it.
        readBlock.store(first, std::memory_order_release);
        writeBlock.store(first, std::memory_order_release);
    }

    ~LockFreeQueue()
    {
        Block* first = readBlock.load(std::memory_order_acquire);
        writeBlock.load(std::memory_order_acquire);
        Block* block = first;
        do {
            Block* next = block->next.load(std::memory_order_relaxed);
            delete block;
            block = next;
        } while (block != first);
    }

    LockFreeQueue(const LockFreeQueue&) = delete;
    LockFreeQueue& operator=(const LockFreeQueue&) = delete;

    // Producer thread only; never allocates. False when every block is full:
    // the element is dropped and counted.
    bool enqueue(T element)
    {
        Block* block = writeBlock.load(std::memory_order_relaxed);
        if (block->tryPush(element)) return true;
        Block* next = block->next.load(std::memory_order_acquire);
        if (next != readBlock.load(std::memory_order_acquire)) {
            // The consumer has left `next`, so it is empty.
            next->tryPush(element);
            writeBlock.store(next, std::memory_order_release);
            return true;
        }
        droppedElements.fetch_add(1, std::memory_order_relaxed);
        return false;
    }

    // Any thread: how many elements enqueue has dropped so far.
    size_t dropped() const { return droppedElements.load(std::memory_order_relaxed); }

    // Consumer thread only. False when nothing is queued.
    bool dequeue(T& element)
    {
        Block* block = readBlock.load(std::memory_order_relaxed);
        if (block->tryPop(element)) return true;
        if (block == writeBlock.load(std::memory_order_acquire)) return false;
        // The producer has moved on; what it left in this block comes first.
        if (block->tryPop(element)) return true;
        Block* next = block->next.load(std::memory_order_acquire);
        readBlock.store(next, std::memory_order_release);
        return next->tryPop(element);
    }

private:
    struct Block {
        explicit Block(size_t size) : mask(size - 1), slots(new T[size]) {}
        ~Block() { delete[] slots; }

        bool tryPush(T& element)
        {
            const size_t write = writeIndex.load(std::memory_order_relaxed);
            const size_t after = (write + 1) & mask;
            if (after == cachedRead) {
                cachedRead = readIndex.load(std::memory_order_acquire);
                if (after == cachedRead) return false;
            }
            slots[write] = std::move(element);
            writeIndex.store(after, std::memory_order_release);
            return true;
        }

        bool tryPop(T& element)
        {
            const size_t read = readIndex.load(std::memory_order_relaxed);
            if (read == cachedWrite) {
                cachedWrite = writeIndex.load(std::memory_order_acquire);
                if (read == cachedWrite) return false;
            }
            element = std::move(slots[read]);
            readIndex.store((read + 1) & mask, std::memory_order_release);
            return true;
        }

        // Consumer side.
        std::atomic<size_t> readIndex{0};
        size_t cachedWrite = 0;
        // Producer side, on its own cache line.
        alignas(64) std::atomic<size_t> writeIndex{0};
        size_t cachedRead = 0;
        alignas(64) const size_t mask;
        T* slots;
        std::atomic<Block*> next{nullptr};
    };

    std::atomic<Block*> readBlock{nullptr};
    std::atomic<Block*> writeBlock{nullptr};
    std::atomic<size_t> droppedElements{0};
};
