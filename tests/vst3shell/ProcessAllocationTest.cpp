// The audio thread must never allocate: this test host counts every heap
// allocation made while `process` runs, in every path a DAW exercises.

#include "LoadedPlugin.h"

#if defined(_WIN32)
#include "ImportHooksWindows.h"

#include <malloc.h>
#endif

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void noteAllocation()
{
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
}
}  // namespace

// operator new, in every form, for C++ allocations anywhere in the process
// (the plug-in's libstdc++ calls resolve to these).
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
// C allocations too, in builds where no sanitizer owns malloc.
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

namespace TarrowTest {
namespace {

class ProcessAllocationTest : public PluginTest {
protected:
#if defined(_WIN32)
    void SetUp() override
    {
        PluginTest::SetUp();
        // The Windows module carries its own C++ runtime: count what it asks
        // of the C runtime and the system instead.
        ASSERT_TRUE(countModuleAllocations(module->handle(), &noteAllocation));
    }
#endif

    long allocationsDuringProcess(TarrowHost::ProcessBlock& block)
    {
        allocations.store(0);
        counting.store(true);
        const tresult result = processBlock(block);
        counting.store(false);
        EXPECT_EQ(result, kResultOk);
        return allocations.load();
    }
};

TEST_F(ProcessAllocationTest, NoPathThroughProcessAllocates)
{
    TarrowHost::ProcessBlock block(std::vector<int32>{2, 2}, std::vector<int32>{2}, kBlockSize);
    long total = 0;
    for (int i = 0; i < 64; ++i) {
        block.prepare(i % 7 == 0 ? 0 : kBlockSize);
        block.fillInput(0, i % 3 == 0 ? 0.5f : 0.0f);
        // Every fourth block the kernel re-reads its parameters; vary them all.
        block.inputChanges().addChange(Ids::offOn, 1.0);
        block.inputChanges().addChange(Ids::revTime, (i % 5) / 4.0);
        block.inputChanges().addChange(Ids::wideMode, (i / 8) % 2);
        block.inputChanges().addChange(Ids::inputChannel, (i % 4) / 3.0);
        block.inputChanges().addChange(Ids::volume, 0.9, 3);
        block.inputChanges().addChange(Ids::bypass, i > 48 ? 1.0 : 0.0);
        block.inputChanges().addChange(Ids::program, 0.0);
        block.events().addNoteOn(0, 60, 1.0f);
        block.events().addNoteOff(10, 60, 0.5f);
        total += allocationsDuringProcess(block);
    }
    EXPECT_EQ(total, 0);
}

TEST_F(ProcessAllocationTest, TheCounterSeesAllocations)
{
    // Guards the test itself: an allocation inside the window is counted.
    allocations.store(0);
    counting.store(true);
    auto* probe = new int(3);
    counting.store(false);
    delete probe;
    EXPECT_GE(allocations.load(), 1);
}

TEST_F(ProcessAllocationTest, TheCounterSeesTheModulesAllocations)
{
    // Guards the test itself: the module's own allocations are seen too
    // (creating an instance allocates the shell object inside the module).
    // The factory is called directly, so that nothing on the host's side
    // allocates in the window.
    PClassInfo info;
    ASSERT_EQ(module->factory()->getClassInfo(0, &info), kResultOk);
    void* component = nullptr;
    allocations.store(0);
    counting.store(true);
    const tresult created =
        module->factory()->createInstance(info.cid, IComponent::iid, &component);
    counting.store(false);
    ASSERT_EQ(created, kResultOk);
    static_cast<IComponent*>(component)->release();
    EXPECT_GE(allocations.load(), 1);
}

}  // namespace
}  // namespace TarrowTest
