#pragma once

// The host context handed to `initialize`: the host's name, and no objects
// to create (the plug-in under test needs no host messages). Owned by the
// caller; the plug-in may hold references while initialised.

#include "HostObject.h"

#include "pluginterfaces/vst/ivsthostapplication.h"

namespace TarrowHost {

class HostContext final : public Steinberg::Vst::IHostApplication {
public:
    HostContext() = default;
    virtual ~HostContext() = default;
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID cid, Steinberg::TUID interfaceId,
                                                 void** obj) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID interfaceId,
                                                 void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return references.add(); }
    Steinberg::uint32 PLUGIN_API release() override { return references.remove(); }
    Steinberg::uint32 referenceCount() const { return references.value(); }

private:
    HostReferenceCount references;
};

}  // namespace TarrowHost
