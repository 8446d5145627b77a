/*
 * One unsynchronised count of entries minus exits, calling InitModule as it reaches one and
 * DeinitModule as it returns to zero.
 */
#include "missing/modulecounter.h"

#include "missing/moduleinit.h"

namespace ModuleCounter {

namespace {
int32_t counter = 0;
}  // namespace

bool enter()
{
    ++counter;
    return counter == 1 ? InitModule() : true;
}

bool exit()
{
    --counter;
    if (counter == 0) {
        return DeinitModule();
    }
    return counter > 0;
}

int32_t count() { return counter; }

}  // namespace ModuleCounter
