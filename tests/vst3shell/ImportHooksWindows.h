#pragma once

// Counting a Windows module's heap allocations. The module links its C++
// runtime statically, so replacing operator new in the test program does not
// reach it; every allocation it makes still ends in a function it imports
// from the C runtime or the system (malloc, HeapAlloc, ...). These hooks
// rewrite the module's import address table so that those calls go through a
// counter first.

namespace TarrowTest {

// Hooks the allocation imports of the loaded module `module` (an HMODULE);
// each hooked call runs `onAllocation`, then the real function. False when
// the module's import table cannot be read. The hooks last as long as that
// load of the module; main thread only.
bool countModuleAllocations(void* module, void (*onAllocation)());

}  // namespace TarrowTest
