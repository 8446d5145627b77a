#include "missing/modulecounter.h"
#include "missing/moduleinit.h"

#include "pluginterfaces/base/fplatform.h"

#include <windows.h>

void* moduleHandle = nullptr;

// The loader's call at process attach is the only moment the module learns its
// own handle for certain; the other attach and detach events need nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
    if (reason == DLL_PROCESS_ATTACH) {
        moduleHandle = instance;
    }
    return TRUE;
}

extern "C" {

SMTG_EXPORT_SYMBOL bool InitDll() { return ModuleCounter::enter(); }

SMTG_EXPORT_SYMBOL bool ExitDll() { return ModuleCounter::exit(); }

}  // extern "C"
