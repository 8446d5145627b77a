/*
 * Loads a bundle's binary, finds GetPluginFactory, enters the module and takes its factory; the
 * destructor undoes these steps in reverse, led by which members are set. The half-built module
 * sits in a unique_ptr, so each early return in load runs that destructor and unwinds only the
 * steps already taken.
 */
#include "PluginModule.h"

#include "ModulePlatform.h"

namespace TarrowHost {

namespace {
using GetFactoryFunction = Steinberg::IPluginFactory* (*)();
}  // namespace

std::string PluginModule::binaryPath(const std::string& bundlePath)
{
    return ModulePlatform::binaryPath(bundlePath);
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& bundlePath, std::string& error)
{
    std::unique_ptr<PluginModule> module(new PluginModule());
    module->libraryHandle = ModulePlatform::openLibrary(binaryPath(bundlePath), error);
    if (module->libraryHandle == nullptr) {
        return nullptr;
    }
    // Looked up before entering, so a library without the entry point is closed without
    // enterModule ever being called.
    auto getFactory = reinterpret_cast<GetFactoryFunction>(module->symbol("GetPluginFactory"));
    if (getFactory == nullptr) {
        error = "the module lacks GetPluginFactory";
        return nullptr;
    }
    if (!ModulePlatform::enterModule(module->libraryHandle, error)) {
        return nullptr;
    }
    // Set only after enterModule succeeds, so exitModule runs only for an entered module.
    module->entered = true;
    module->pluginFactory = getFactory();
    if (module->pluginFactory == nullptr) {
        error = "GetPluginFactory returned none";
        return nullptr;
    }
    return module;
}

void* PluginModule::symbol(const char* name) const
{
    return ModulePlatform::findSymbol(libraryHandle, name);
}

PluginModule::~PluginModule()
{
    // The factory reference is dropped while the module is still entered and loaded.
    if (pluginFactory != nullptr) {
        pluginFactory->release();
    }
    if (entered) {
        ModulePlatform::exitModule(libraryHandle);
    }
    if (libraryHandle != nullptr) {
        ModulePlatform::closeLibrary(libraryHandle);
    }
}

}  // namespace TarrowHost
