// Every form of operator new, and in builds where no sanitizer owns malloc the
// C allocation functions too, so that allocations inside the standard library
// and inside a loaded plug-in are seen. The counters are thread-local: a test
// watches one thread (the audio thread, a queue's producer) while others may
// allocate freely.

#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h>
#endif

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;

void noteAllocation()
{
    if (counting) ++allocations;
}
}  // namespace

namespace TarrowTest {

void AllocationCounter::start()
{
    allocations = 0;
    counting = true;
}

long AllocationCounter::stop()
{
    counting = false;
    return allocations;
}

void AllocationCounter::note() { noteAllocation(); }

}  // namespace TarrowTest

void* operator new(std::size_t size)
{
    noteAllocation();
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
namespace {
// The C runtime's aligned pair: Windows' cannot free aligned memory with free.
#if defined(_WIN32)
void* alignedAllocate(std::size_t align, std::size_t size) { return _aligned_malloc(size, align); }
void alignedFree(void* memory) { _aligned_free(memory); }
#else
void* alignedAllocate(std::size_t align, std::size_t size)
{
    return std::aligned_alloc(align, size);
}
void alignedFree(void* memory) { std::free(memory); }
#endif
}  // namespace

void* operator new(std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = static_cast<std::size_t>(alignment);
    if (void* memory = alignedAllocate(align, (size + align - 1) / align * align)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { alignedFree(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { alignedFree(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { alignedFree(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept
{
    alignedFree(memory);
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t size)
{
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size)
{
    noteAllocation();
    return __libc_realloc(memory, size);
}
}
#endif
