#pragma once

// A VST 3 bundle loaded the way a host of this platform loads it. Linux:
// dlopen of <bundle>/Contents/x86_64-linux/<name>.so, ModuleEntry with the
// library handle, GetPluginFactory; destruction releases the factory
// reference, calls ModuleExit and dlclose, in that order. Windows: the same
// with LoadLibraryExW of <bundle>/Contents/x86_64-win/<name>.vst3 (the UTF-8
// path converted to UTF-16), InitDll, ExitDll and FreeLibrary.
//
// Main thread only. Objects created from the factory must be released before
// the module is destroyed.

#include "pluginterfaces/base/ipluginbase.h"

#include <memory>
#include <string>

namespace TarrowHost {

class PluginModule {
public:
    // None, with `error` set, when the bundle cannot be loaded or lacks an entry point.
    static std::unique_ptr<PluginModule> load(const std::string& bundlePath, std::string& error);
    // The module binary inside a bundle, e.g. "Tarrow.vst3" ->
    // "Tarrow.vst3/Contents/x86_64-linux/Tarrow.so" (see ModulePlatform.h).
    static std::string binaryPath(const std::string& bundlePath);

    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // The module's factory (this object holds one reference).
    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    // The dlopen handle, or the HMODULE on Windows.
    void* handle() const { return libraryHandle; }
    // Looks up any symbol the module exports; none when it does not.
    void* symbol(const char* name) const;

private:
    PluginModule() = default;

    void* libraryHandle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    bool entered = false;
};

}  // namespace TarrowHost
