#pragma once

// A single-producer, single-consumer queue without locks: a ring of blocks,
// each a ring buffer of a power-of-two number of slots (one slot stays free
// to tell full from empty). When every block is full the producer links in a
// block twice the largest size so far (up to kMaxBlockSize), so enqueue only
// fails when memory runs out and allocates at most once per doubling.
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
        if (slots > 2 * kMaxBlockSize) {
            const size_t blockCount =
                (requestedCapacity + kMaxBlockSize - 2) / (kMaxBlockSize - 1) + 1;
            Block* last = nullptr;
            for (size_t i = 0; i < blockCount; ++i) {
                Block* block = new Block(kMaxBlockSize);
                if (last)
                    last->next.store(block, std::memory_order_relaxed);
                else
                    first = block;
                last = block;
            }
            last->next.store(first, std::memory_order_relaxed);
            largestBlockSize = kMaxBlockSize;
        } else {
            first = new Block(slots);
            first->next.store(first, std::memory_order_relaxed);
            largestBlockSize = slots;
        }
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

    // Producer thread only. False only when a needed block cannot be allocated.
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
        const size_t size =
            largestBlockSize * 2 > kMaxBlockSize ? kMaxBlockSize : largestBlockSize * 2;
        Block* fresh = new (std::nothrow) Block(size);
        if (fresh == nullptr || !fresh->valid()) {
            delete fresh;
            return false;
        }
        largestBlockSize = size;
        fresh->tryPush(element);
        fresh->next.store(next, std::memory_order_relaxed);
        block->next.store(fresh, std::memory_order_release);
        writeBlock.store(fresh, std::memory_order_release);
        return true;
    }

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
        explicit Block(size_t size) : mask(size - 1), slots(new (std::nothrow) T[size]) {}
        ~Block() { delete[] slots; }
        bool valid() const { return slots != nullptr; }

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
    size_t largestBlockSize = 0;  // producer side
};
