// The tremolo as a format shell sees it.

#include "PluginRegistration.h"

#include "TremoloCore.h"

namespace {
std::unique_ptr<PluginBase> createTremolo() { return std::make_unique<TremoloCore>(); }
}  // namespace

const PluginRegistration& pluginRegistration()
{
    static const PluginRegistration registration{
        TremoloCore::kName,
        TremoloCore::kVendor,
        "https://www.brightmosslabs.com",
        "mailto:support@brightmosslabs.com",
        // Hosts store this id in their projects: it must never change.
        "{5a19bc3d-a192-4d33-a45d-bdeb7bcbdb76}",
        "Fx|Modulation",
        TARROW_VERSION,
        PluginTypes::kEffect,
        "Stereo Input",
        "Stereo Output",
        "AuxInput",
        nullptr,  // no editor: hosts show their own controls
        &createTremolo,
    };
    return registration;
}
