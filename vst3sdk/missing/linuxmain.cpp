#include "missing/moduleinit.h"

#include "pluginterfaces/base/fplatform.h"

#include <cstdint>

void* moduleHandle = nullptr;

namespace {
// ModuleEntry calls not yet balanced by ModuleExit. Hosts call the entry
// points from one thread, so a plain counter does.
int32_t moduleCounter = 0;
}  // namespace

extern "C" {

SMTG_EXPORT_SYMBOL bool ModuleEntry(void* sharedLibraryHandle)
{
    ++moduleCounter;
    if (moduleCounter == 1) {
        moduleHandle = sharedLibraryHandle;
        return InitModule();
    }
    return true;
}

SMTG_EXPORT_SYMBOL bool ModuleExit()
{
    --moduleCounter;
    if (moduleCounter == 0) {
        moduleHandle = nullptr;
        return DeinitModule();
    }
    return moduleCounter > 0;
}

}  // extern "C"
