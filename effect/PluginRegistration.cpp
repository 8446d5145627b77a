// Tarrowind as a format shell sees it: the identity the kernel's static
// queries give, the editor's description, and how to make a PluginCore.

#include "PluginRegistration.h"

#include "PluginCore.h"

namespace {
std::unique_ptr<PluginBase> createPluginCore() { return std::make_unique<PluginCore>(); }
}  // namespace

const PluginRegistration& pluginRegistration()
{
    static const PluginRegistration registration{
        .pluginName = PluginCore::pluginName(),
        .vendorName = PluginCore::vendorName(),
        .vendorWebAddress = PluginCore::vendorWebAddress(),
        .vendorContactAddress = PluginCore::vendorContactAddress(),
        .classIdText = PluginCore::vst3ClassIdText(),
        .subCategories = "FX|Guitar",
        .version = TARROW_VERSION,
        .pluginType = PluginCore::pluginType(),
        .inputBusName = "Stereo Input",
        .outputBusName = "Stereo Output",
        .sideChainBusName = "AuxInput",
        .uiDescriptionName = "PluginGUI.uidesc",
        .createKernel = &createPluginCore,
    };
    return registration;
}
