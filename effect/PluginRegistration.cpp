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
        PluginCore::pluginName(),
        PluginCore::vendorName(),
        PluginCore::vendorWebAddress(),
        PluginCore::vendorContactAddress(),
        PluginCore::vst3ClassIdText(),
        "FX|Guitar",
        TARROW_VERSION,
        PluginCore::pluginType(),
        "Stereo Input",
        "Stereo Output",
        "AuxInput",
        "PluginGUI.uidesc",
        &createPluginCore,
    };
    return registration;
}
