#pragma once

// The kernel's way to set parameter values on the host side. A request with
// code 0 goes through the controller's setParamNormalized for every entry, in
// order: the parameter object and the kernel follow, the host is not told
// (no performEdit), so nothing is recorded as automation.
//
// Main thread only: the kernel must never post from the audio thread.
// Created by VST3Plugin::initialize, deleted by its terminate.

#include "KernelInterfaces.h"

namespace Steinberg {
namespace Vst {

class IEditController;

namespace PluginShell {

class PluginHostConnector final : public IPluginHostConnector {
public:
    // `controller` is the owning plug-in (not owned); may be none.
    explicit PluginHostConnector(IEditController* owner) : controller(owner) {}
    virtual ~PluginHostConnector() = default;
    PluginHostConnector(const PluginHostConnector&) = delete;
    PluginHostConnector& operator=(const PluginHostConnector&) = delete;

    // Codes other than HostRequest::kSetParameterValues are ignored.
    void postHostRequest(const HostRequest& request) override;

private:
    IEditController* controller;
};

}  // namespace PluginShell
}  // namespace Vst
}  // namespace Steinberg
