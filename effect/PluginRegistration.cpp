// Tarrowind as every format shell, tool and test sees it: its identity, stated
// here once, the editor's description, and how to make a PluginCore.

#include "PluginRegistration.h"

#include "PluginCore.h"

namespace {
std::unique_ptr<PluginBase> createPluginCore() { return std::make_unique<PluginCore>(); }
}  // namespace

const PluginRegistration& pluginRegistration()
{
    static const PluginRegistration registration{
        .pluginName = "Tarrowind",
        .shortName = "Tarrowind",
        .vendorName = TARROW_VENDOR_NAME,
        .vendorWebAddress = TARROW_VENDOR_URL,
        .vendorContactAddress = TARROW_VENDOR_EMAIL,
        // Hosts store this id in their projects: it must never change.
        .classIdText = "{fa5a8bc5-d972-4096-a815-c8273ad1b948}",
        .subCategories = "FX|Guitar",
        .lv2Class = "ReverbPlugin",
        .version = TARROW_VERSION,
        .pluginType = PluginTypes::kEffect,
        .inputBusName = "Stereo Input",
        .outputBusName = "Stereo Output",
        .sideChainBusName = "AuxInput",
        .uiDescriptionName = "PluginGUI.uidesc",
        .createKernel = &createPluginCore,
    };
    return registration;
}
