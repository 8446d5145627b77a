// The audio thread must never allocate: this test host counts every heap
// allocation made while `process` runs, in every path a DAW exercises.

#include "AllocationCounter.h"
#include "LoadedPlugin.h"

#if defined(_WIN32)
#include "ImportHooksWindows.h"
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
        ASSERT_TRUE(countModuleAllocations(module->handle(), &AllocationCounter::note));
    }
#endif

    long allocationsDuringProcess(TarrowHost::ProcessBlock& block)
    {
        AllocationCounter::start();
        const tresult result = processBlock(block);
        const long allocations = AllocationCounter::stop();
        EXPECT_EQ(result, kResultOk);
        return allocations;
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
    AllocationCounter::start();
    // Through a volatile pointer, so the compiler cannot drop the pair.
    int* volatile probe = new int(3);
    const long allocations = AllocationCounter::stop();
    delete probe;
    EXPECT_GE(allocations, 1);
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
    AllocationCounter::start();
    const tresult created =
        module->factory()->createInstance(info.cid, IComponent::iid, &component);
    const long allocations = AllocationCounter::stop();
    ASSERT_EQ(created, kResultOk);
    static_cast<IComponent*>(component)->release();
    EXPECT_GE(allocations, 1);
}

}  // namespace
}  // namespace TarrowTest
