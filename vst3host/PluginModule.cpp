#include "PluginModule.h"

#include <dlfcn.h>

namespace TarrowHost {

namespace {
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();
using GetFactoryFunction = Steinberg::IPluginFactory* (*)();

template <typename Function>
Function lookUp(void* handle, const char* name)
{
    return reinterpret_cast<Function>(dlsym(handle, name));
}

std::string stem(const std::string& bundlePath)
{
    std::string path = bundlePath;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind(".vst3");
    return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

std::string PluginModule::binaryPath(const std::string& bundlePath)
{
    return bundlePath + "/Contents/x86_64-linux/" + stem(bundlePath) + ".so";
}

std::unique_ptr<PluginModule> PluginModule::load(const std::string& bundlePath, std::string& error)
{
    std::unique_ptr<PluginModule> module(new PluginModule());
    module->libraryHandle = dlopen(binaryPath(bundlePath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->libraryHandle == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
        return nullptr;
    }
    auto entry = lookUp<ModuleEntryFunction>(module->libraryHandle, "ModuleEntry");
    auto getFactory = lookUp<GetFactoryFunction>(module->libraryHandle, "GetPluginFactory");
    if (entry == nullptr || getFactory == nullptr) {
        error = "the module lacks ModuleEntry or GetPluginFactory";
        return nullptr;
    }
    if (!entry(module->libraryHandle)) {
        error = "ModuleEntry failed";
        return nullptr;
    }
    module->entered = true;
    module->pluginFactory = getFactory();
    if (module->pluginFactory == nullptr) {
        error = "GetPluginFactory returned none";
        return nullptr;
    }
    return module;
}

void* PluginModule::symbol(const char* name) const { return dlsym(libraryHandle, name); }

PluginModule::~PluginModule()
{
    if (pluginFactory != nullptr) {
        pluginFactory->release();
    }
    if (entered) {
        if (auto exit = lookUp<ModuleExitFunction>(libraryHandle, "ModuleExit")) {
            exit();
        }
    }
    if (libraryHandle != nullptr) {
        dlclose(libraryHandle);
    }
}

}  // namespace TarrowHost
