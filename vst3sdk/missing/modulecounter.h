#pragma once

// The module counter behind both platforms' entry points: entry calls not yet
// balanced by exit calls. Hosts call the entry points from one thread, so a
// plain counter does.

#include <cstdint>

namespace ModuleCounter {

// Counts one entry; InitModule's result on the first, else true.
bool enter();
// Counts one exit; DeinitModule's result on the exit that balances the first
// entry, true while entries remain, false for every exit without an entry.
bool exit();
// Entries not yet balanced (negative after unmatched exits).
int32_t count();

}  // namespace ModuleCounter
