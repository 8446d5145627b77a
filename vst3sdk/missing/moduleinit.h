#pragma once

// Module entry as VST 3 hosts drive it. Linux: ModuleEntry after dlopen, then
// GetPluginFactory, and ModuleExit before dlclose (linuxmain.cpp). Windows:
// InitDll after LoadLibrary, then GetPluginFactory, and ExitDll before
// FreeLibrary (windowsmain.cpp). The module itself supplies the two hooks
// below; the entry code calls InitModule on the first entry and DeinitModule
// on the exit that balances it.

// One-time set-up of the module; false makes the entry call fail.
bool InitModule();
// Undoes InitModule; its result is the balancing exit call's.
bool DeinitModule();

// This module's handle, not owned. Linux: the handle the host passed to the
// first ModuleEntry (its dlopen handle), none outside ModuleEntry/ModuleExit.
// Windows: the module's HINSTANCE, recorded by DllMain at process attach and
// valid for as long as the module is loaded (resources are read through it).
extern void* moduleHandle;
