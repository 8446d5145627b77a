/*
 * Linux entry points: ModuleEntry records the host's handle only on the first entry and counts it;
 * ModuleExit counts down and clears the handle once no entry remains.
 */
#include "missing/modulecounter.h"
#include "missing/moduleinit.h"

#include "pluginterfaces/base/fplatform.h"

void* moduleHandle = nullptr;

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
{
    if (ModuleCounter::count() == 0) {
        moduleHandle = sharedLibraryHandle;
    }
    return ModuleCounter::enter();
}

SMTG_EXPORT_SYMBOL bool ModuleExit()
{
    const bool result = ModuleCounter::exit();
    if (ModuleCounter::count() <= 0) {
        moduleHandle = nullptr;
    }
    return result;
}

}  // extern "C"
