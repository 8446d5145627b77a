/*
 * Implements the module platform calls with the Win32 loader. UTF-8 paths are widened for
 * LoadLibraryExW, the binary sits under Contents/x86_64-win with a .vst3 extension, and entry and
 * exit use the exported InitDll and ExitDll.
 */
#include "ModulePlatform.h"

#include "WidePath.h"

#include <windows.h>

namespace TarrowHost::ModulePlatform {

namespace {
using InitDllFunction = bool (*)();
using ExitDllFunction = bool (*)();

// Both slash kinds count as separators: "C:\X\Tarrow.vst3\" gives "Tarrow".
std::string stem(const std::string& bundlePath)
{
    std::string path = bundlePath;
    while (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        path.pop_back();
    }
    const size_t separator = path.find_last_of("/\\");
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const size_t dot = name.rfind(".vst3");
    return dot == std::string::npos ? name : name.substr(0, dot);
}
}  // namespace

std::string binaryPath(const std::string& bundlePath)
{
    return bundlePath + "/Contents/x86_64-win/" + stem(bundlePath) + ".vst3";
}

void* openLibrary(const std::string& path, std::string& error)
{
    const std::wstring widePath = WidePath::fromUtf8(path);
    // An empty wide path is taken as a failed conversion and stops here.
    if (widePath.empty()) {
        error = "the module path is empty or not UTF-8";
        return nullptr;
    }
    // The module's own folder is searched for whatever it imports, as hosts
    // load plug-ins. No error dialog: a test or a tool must not hang on one.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE library = LoadLibraryExW(widePath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // The code is read before the error mode is restored, so no later call can replace the load's
    // error code.
    const DWORD reason = GetLastError();
    // The mode is process-wide, so restoring it limits the suppression to this one load.
    SetErrorMode(previousMode);
    if (library == nullptr) {
        // The numeric Win32 error code is reported, not its message text.
        error = "LoadLibraryExW failed with error " + std::to_string(reason);
    }
    return library;
}

void closeLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

void* findSymbol(void* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool enterModule(void* library, std::string& error)
{
    auto initDll = reinterpret_cast<InitDllFunction>(findSymbol(library, "InitDll"));
    if (initDll == nullptr) {
        error = "the module lacks InitDll";
        return false;
    }
    if (!initDll()) {
        error = "InitDll failed";
        return false;
    }
    return true;
}

void exitModule(void* library)
{
    if (auto exitDll = reinterpret_cast<ExitDllFunction>(findSymbol(library, "ExitDll"))) {
        exitDll();
    }
}

}  // namespace TarrowHost::ModulePlatform
