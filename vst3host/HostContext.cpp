/*
 * Answers the plug-in's host queries: a fixed ASCII name written into the caller's 128-character
 * buffer, no objects created, and only IHostApplication offered.
 */
#include "HostContext.h"

#include "pluginterfaces/base/ustring.h"

using namespace Steinberg;

namespace TarrowHost {

tresult PLUGIN_API HostContext::getName(Vst::String128 name)
{
    if (name == nullptr) {
        return kInvalidArgument;
    }
    UString(name, 128).fromAscii("Tarrow Test Host");
    return kResultOk;
}

tresult PLUGIN_API HostContext::createInstance(TUID /*cid*/, TUID /*interfaceId*/, void** obj)
{
    // The out pointer is nulled so a caller reading it after the refusal sees no object.
    if (obj != nullptr) {
        *obj = nullptr;
    }
    return kResultFalse;
}

tresult PLUGIN_API HostContext::queryInterface(const TUID interfaceId, void** obj)
{
    return queryHostInterface<Vst::IHostApplication>(this, interfaceId, obj) ? kResultOk
                                                                             : kNoInterface;
}

}  // namespace TarrowHost
