#pragma once

// Reference counting for host-side objects that a test or tool owns (on the
// stack or in a unique_ptr). The plug-in may add and release references, as
// VST 3 allows, but the owner decides when the object dies: release never
// deletes. `referenceCount()` lets a test check that the plug-in released
// everything it took.

#include "missing/iidequal.h"
#include "pluginterfaces/base/funknown.h"

#include <atomic>

namespace TarrowHost {

class HostReferenceCount {
public:
    Steinberg::uint32 add() { return ++count; }
    Steinberg::uint32 remove() { return --count; }
    Steinberg::uint32 value() const { return count.load(); }

private:
    std::atomic<Steinberg::uint32> count{1};  // the owner's
};

// Answers queryInterface for FUnknown and `Interface` only.
template <typename Interface>
bool queryHostInterface(Interface* self, const Steinberg::TUID interfaceId, void** obj)
{
    if (obj == nullptr) {
        return false;
    }
    if (Steinberg::iidEquals(interfaceId, Steinberg::FUnknown::iid) ||
        Steinberg::iidEquals(interfaceId, Interface::iid)) {
        self->addRef();
        *obj = self;
        return true;
    }
    *obj = nullptr;
    return false;
}

}  // namespace TarrowHost
