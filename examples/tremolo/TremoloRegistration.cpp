// The plug-in as every format shell, tool and test sees it: its identity,
// stated here once, and the one way to make its kernel. A copy for a new
// effect keeps the vendor and version (the build's) and states its own name,
// class id, categories and LV2 class, and, when it has an editor, the UI
// description's name.

#include "PluginRegistration.h"

#include "TremoloCore.h"

namespace {
std::unique_ptr<PluginBase> createTremolo() { return std::make_unique<TremoloCore>(); }
}  // namespace

const PluginRegistration& pluginRegistration()
{
    static const PluginRegistration registration{
        .pluginName = "Tarrow Tremolo",
        .shortName = "Tremolo",
        .vendorName = TARROW_VENDOR_NAME,
        .vendorWebAddress = TARROW_VENDOR_URL,
        .vendorContactAddress = TARROW_VENDOR_EMAIL,
        // Hosts store this id in their projects: it must never change.
        .classIdText = "{5a19bc3d-a192-4d33-a45d-bdeb7bcbdb76}",
        .subCategories = "Fx|Modulation",
        .lv2Class = "ModulatorPlugin",
        .version = TARROW_VERSION,
        .pluginType = PluginTypes::kEffect,
        .inputBusName = "Stereo Input",
        .outputBusName = "Stereo Output",
        .sideChainBusName = "AuxInput",
        .uiDescriptionName = nullptr,  // no editor: hosts show their own controls
        .createKernel = &createTremolo,
    };
    return registration;
}
