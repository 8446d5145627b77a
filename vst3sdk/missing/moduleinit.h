#pragma once

// Module entry as Linux VST 3 hosts drive it: ModuleEntry after dlopen, then
// GetPluginFactory, and ModuleExit before dlclose. The module itself supplies
// the two hooks below; the entry code calls InitModule on the first
// ModuleEntry and DeinitModule on the ModuleExit that balances it.

// One-time set-up of the module; false makes ModuleEntry fail.
bool InitModule();
// Undoes InitModule; its result is ModuleExit's.
bool DeinitModule();

// The handle the host passed to the first ModuleEntry (its dlopen handle), or
// none outside ModuleEntry/ModuleExit. Not owned.
extern void* moduleHandle;
