#pragma once

// How this platform's hosts find, open and enter a VST 3 module. PluginModule
// is written once on top of these; ModulePlatformLinux.cpp (dlopen,
// ModuleEntry/ModuleExit) and ModulePlatformWindows.cpp (LoadLibraryW,
// InitDll/ExitDll, UTF-16 paths) implement them.

#include <string>

namespace TarrowHost::ModulePlatform {

// The binary inside a bundle, e.g. "X/Tarrow.vst3" ->
// "X/Tarrow.vst3/Contents/x86_64-linux/Tarrow.so" on Linux,
// "X/Tarrow.vst3/Contents/x86_64-win/Tarrow.vst3" on Windows. Paths are UTF-8.
std::string binaryPath(const std::string& bundlePath);

// The loaded library, or none with `error` set.
void* openLibrary(const std::string& binaryPath, std::string& error);
void closeLibrary(void* library);
// An exported function or object, or none.
void* findSymbol(void* library, const char* name);

// The platform's module entry call (ModuleEntry with the library handle, or
// InitDll); false with `error` set when it is missing or fails.
bool enterModule(void* library, std::string& error);
// The balancing exit call (ModuleExit or ExitDll), when the module has one.
void exitModule(void* library);

}  // namespace TarrowHost::ModulePlatform
