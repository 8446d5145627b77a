/*
 * Implements the module platform calls with the dynamic loader: the binary is the .so under
 * Contents/x86_64-linux, and entry and exit go through the exported ModuleEntry and ModuleExit.
 */
#include "ModulePlatform.h"

#include <dlfcn.h>

namespace TarrowHost::ModulePlatform {

namespace {
using ModuleEntryFunction = bool (*)(void*);
using ModuleExitFunction = bool (*)();

// Drops trailing slashes and the directory, then cuts at the last ".vst3": "X/Tarrow.vst3/" gives
// "Tarrow", and a name without ".vst3" is kept whole.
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

std::string binaryPath(const std::string& bundlePath)
{
    return bundlePath + "/Contents/x86_64-linux/" + stem(bundlePath) + ".so";
}

void* openLibrary(const std::string& path, std::string& error)
{
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // on a later call. RTLD_LOCAL keeps the module's symbols out of symbol resolution for
    // libraries loaded later.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        error = reason != nullptr ? reason : "dlopen failed";
    }
    return library;
}

void closeLibrary(void* library) { dlclose(library); }

void* findSymbol(void* library, const char* name) { return dlsym(library, name); }

bool enterModule(void* library, std::string& error)
{
    auto entry = reinterpret_cast<ModuleEntryFunction>(findSymbol(library, "ModuleEntry"));
    if (entry == nullptr) {
        error = "the module lacks ModuleEntry";
        return false;
    }
    if (!entry(library)) {
        error = "ModuleEntry failed";
        return false;
    }
    return true;
}

void exitModule(void* library)
{
    if (auto exit = reinterpret_cast<ModuleExitFunction>(findSymbol(library, "ModuleExit"))) {
        exit();
    }
}

}  // namespace TarrowHost::ModulePlatform
