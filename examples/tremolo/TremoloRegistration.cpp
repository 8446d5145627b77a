// The tremolo as a format shell sees it: everything a shell tells a host
// about the plug-in, and the one way it makes a kernel. A new effect copies
// this file and changes the identity (in TremoloCore.h), the categories and,
// when it has an editor, the UI description's name.

#include "PluginRegistration.h"

#include "TremoloCore.h"

namespace {
std::unique_ptr<PluginBase> createTremolo() { return std::make_unique<TremoloCore>(); }
}  // namespace

const PluginRegistration& pluginRegistration()
{
    static const PluginRegistration registration{
        .pluginName = TremoloCore::kName,
        .vendorName = TremoloCore::kVendor,
        .vendorWebAddress = TremoloCore::kVendorWebAddress,
        .vendorContactAddress = TremoloCore::kVendorContactAddress,
        .classIdText = TremoloCore::kClassIdText,
        .subCategories = "Fx|Modulation",
        .version = TARROW_VERSION,
        .pluginType = TremoloCore::kPluginType,
        .inputBusName = "Stereo Input",
        .outputBusName = "Stereo Output",
        .sideChainBusName = "AuxInput",
        .uiDescriptionName = nullptr,  // no editor: hosts show their own controls
        .createKernel = &createTremolo,
    };
    return registration;
}
