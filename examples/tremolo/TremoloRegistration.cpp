// The tremolo as a format shell sees it.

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
